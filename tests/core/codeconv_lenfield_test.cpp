// The length-field marker record after READ.
// - Letter form (20 characters): 'U'/E4 UNICODE, 'E'/C5 EBCDIC8, in the UTF-16
//   and the EBCDIC form of the marker; the record goes, the rest stays.
// - Named form (28 characters): the name padded with blanks, or in EBCDIC8
//   padded with 0x40; the padding goes, whatever the name's length.
// - 'A' names "ASCII", which the shipped table lacks: the record goes, the code
//   stays and nothing is said; a blank selector in the letter form likewise.
// - Not a marker (other selector, other length, other text, empty area): the
//   area stays as it is.
#include "codeconv_fixture.h"

#include <source_location>

namespace {

std::u16string Ebcdic(std::u16string_view ascii) {
    std::u16string e;
    for (char16_t c : ascii) {
        if (c >= u'A' && c <= u'I')
            e.push_back(static_cast<char16_t>(0xC1 + (c - u'A')));
        else if (c >= u'J' && c <= u'R')
            e.push_back(static_cast<char16_t>(0xD1 + (c - u'J')));
        else if (c >= u'S' && c <= u'Z')
            e.push_back(static_cast<char16_t>(0xE2 + (c - u'S')));
        else if (c >= u'0' && c <= u'9')
            e.push_back(static_cast<char16_t>(0xF0 + (c - u'0')));
        else if (c == u'-')
            e.push_back(0x60);
        else
            e.push_back(0x40); // blank
    }
    return e;
}

const std::u16string MARKE = u"KALWFILELENGTHFIELD";

struct Kopf {
    const char* bild;
    std::u16string satz;
    const char16_t* code; // nullptr: the area's code stays
    bool weg;             // the record is removed
    std::source_location wo = std::source_location::current();
};

class LenField : public CodeconvTest {};

TEST_F(LenField, MarkerRecordNamesTheCodeAndGoes) {
    const std::vector<Kopf> faelle = {
        {"letter U", MARKE + u"U", u"UNICODE", true},
        {"EBCDIC marker, E4", Ebcdic(MARKE) + u"\u00E4", u"UNICODE", true},
        {"letter E", MARKE + u"E", u"EBCDIC8", true},
        {"EBCDIC marker, C5", Ebcdic(MARKE) + u"\u00C5", u"EBCDIC8", true},
        {"named DOS, blanks", MARKE + u" DOS     ", u"DOS", true},
        {"named, 8 characters", MARKE + u" ISO88591", u"ISO8859-1", true},
        {"named in EBCDIC8, 0x40", Ebcdic(MARKE) + u"@" + Ebcdic(u"UNIX    "), u"UNIX", true},
        {"EBCDIC name, ASCII marker", MARKE + u"@" + Ebcdic(u"EBCDIC8") + u"@", u"EBCDIC8", true},
        {"letter A: no code of that name", MARKE + u"A", nullptr, true},
        {"unknown name", MARKE + u" NOSUCH  ", nullptr, true},
        {"blank selector without a name", MARKE + u" ", nullptr, true},
        {"other selector", MARKE + u"X", nullptr, false},
        {"length 21", MARKE + u"UU", nullptr, false},
        {"other text", u"KALWFILELENGTHFIELX" + std::u16string(u"U"), nullptr, false},
        {"lower-case marker", u"kalwfilelengthfield" + std::u16string(u"U"), nullptr, false},
    };
    for (const Kopf& f : faelle) {
        SCOPED_TRACE(testing::Message() << "line " << f.wo.line() << ": " << f.bild);
        host.boxesShown.clear();
        CKalDoc* d = Arb(DATENORT_M, codedos, {f.satz, u"data"});
        d->m_format.code = codeansi;
        CKalView view;
        EXPECT_EQ(0, Ausw_LenFieldHeader(d, &view));
        EXPECT_EQ(f.code ? Get_CodeIndex(f.code) : codeansi, d->m_format.code);
        const std::vector<std::u16string> rest = {u"data"}, beide = {f.satz, u"data"};
        EXPECT_EQ(f.weg ? rest : beide, Texte(d));
        EXPECT_EQ(f.weg ? 1 : 2, d->m_liste.satzanz);
        EXPECT_FALSE(d->IsModified());
        EXPECT_EQ("", Boxen());
        areas.clear();
    }
}

TEST_F(LenField, EmptyAreaAndPlaceholderFirstAreLeftAlone) {
    CKalDoc* leer = Neue_Arb(DATENORT_M);
    EXPECT_EQ(0, Ausw_LenFieldHeader(leer, nullptr));
    EXPECT_EQ(0, leer->m_liste.satzanz);

    CKalDoc* d = Neue_Arb(DATENORT_M);
    SatzKopf* k = nullptr;
    const FarRef platz = Mem_AllocSatz(d, &k);
    k->laenge = LAENGE_OHNETEXT;
    k->text = nullref;
    Einf_Satz(d, 5, platz, nullref);
    EXPECT_EQ(0, Ausw_LenFieldHeader(d, nullptr));
    EXPECT_EQ(platz, d->m_liste.erstsatz);
}

} // namespace
