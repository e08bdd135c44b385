// INPUT: reads a procedure file into the hidden area of its nesting level and
// runs it through DO. The lines of a coded file are decoded byte by byte while
// they are read and never reach the output protocol (m_kodiert), so a coded
// procedure is only ever in memory in clear. File names keep their case: they
// are evaluated as raw text operands, because names on this system are
// case-sensitive.
#include "interp/kdoinput.h"

#include "core/shelldienste.h"
#include "core/meldnr.h"
#include "core/optionen.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/satzliste.h"
#include "core/strhilf.h"
#include "interp/satzhilf.h"
#include "interp/arbfenster.h"
#include "interp/kdohandler.h"
#include "interp/kdoausf.h"
#include "interp/kdotext.h"
#include "interp/kdowindef.h"
#include "interp/prozedur.h"
#include "interp/textoperand.h"
#include "interp/variablen.h"
#include "interp/zeilenhilfen.h"
#include "kalcode/kodedatei.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "transfer/ftvariablen.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

std::u16string inputpfadtab[INPUT_STUFENMAX];

namespace {

constexpr size_t LESEBLOCK = 65536;
constexpr int INPUT_PARAMMAX = 16;      // parameters the form can show
constexpr size_t INPUT_BREITEMAX = 800; // widest column of the form, in characters

// The argument of INPUT cut into its three parts.
struct InputArgument {
    std::u16string datei;    // the file operand, as written
    std::u16string params;   // "(" ... ")" or empty
    std::u16string optionen; // upper-cased
};

// Index of the first unquoted c in text from ab, npos when there is none.
size_t Such_Ungequotet(std::u16string_view text, char16_t c, size_t ab) {
    bool inquote = false;
    for (size_t i = ab; i < text.size(); ++i) {
        if (text[i] == quotezeichen[0])
            inquote = !inquote;
        else if (!inquote && text[i] == c)
            return i;
    }
    return std::u16string_view::npos;
}

std::u16string Gross(std::u16string_view text) {
    std::u16string g(text);
    for (char16_t& c : g)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return g;
}

// Splits the argument; a quoted file name may hold parentheses. False when the
// file operand does not evaluate; name then stays empty.
bool Zerlege_Argument(std::u16string_view arg, CKalDoc* doc, InputArgument& teile, std::u16string& name) {
    const size_t auf = Such_Ungequotet(arg, u'(', 0);
    teile.datei.assign(arg.substr(0, auf));
    std::vector<char16_t> puf(static_cast<size_t>(maxsatzlen) + 1);
    short len = 0;
    const char16_t* ende = nullptr;
    if (Ausw_TextOperand(teile.datei.c_str(), puf.data(), &len, &ende, doc, 1, 0) < 0 || len <= 0)
        return false;
    name.assign(puf.data(), static_cast<size_t>(len));
    if (auf == std::u16string_view::npos) {
        teile.optionen = Gross(std::u16string_view(ende));
        return true;
    }
    const size_t zu = Such_Ungequotet(arg, u')', auf);
    const size_t listende = zu == std::u16string_view::npos ? arg.size() : zu + 1;
    teile.params.assign(arg.substr(auf, listende - auf));
    teile.optionen = Gross(arg.substr(listende));
    return true;
}

// Appends one line as the next record; false when it could not be stored.
bool Neue_Zeile(std::u16string& zeile, bool kodiert, CKalDoc* doc, int32_t& zeilnum) {
    zeile.push_back(0);
    if (!kodiert) Entf_CrLf(zeile.data());
    Entf_Kommentar(zeile.data());
    const int laenge = static_cast<int>(std::char_traits<char16_t>::length(zeile.c_str()));
    zeilnum += INPUT_ZEILSCHRITT;
    const int rc = Einf_SatzMitNummer(zeilnum, zeile.c_str(), laenge, doc, SATZEND_AREA, nullptr, 0, nullptr);
    zeile.clear();
    return rc == 0;
}

// The first record of the area is a command line (the PROMPT form needs one).
bool Erste_IstKdo(CKalDoc* doc) {
    const FarRef erst = Get_ErsterSatz(doc);
    SatzKopf* k = Get_Satz(erst, doc);
    if (!k || k->laenge <= 0) return false;
    std::u16string text(static_cast<size_t>(k->laenge), u' ');
    if (Get_SatzText(erst, doc, text.data()) != 0) return false;
    const char16_t* p = Skip_Blanks(text.c_str(), static_cast<int>(text.size()));
    return p && Is_KdoPrefix(*p);
}

// Whether the procedure prints its lines: PRINT given, or a nested level whose
// next lower INPUT area prints. Coded procedures never print.
bool Druckt(int arbnr, bool printoption) {
    if (printoption) return true;
    return arbnr > ARB_INPUTERST && doktab[arbnr - 1] && doktab[arbnr - 1]->m_proz.prozdruck;
}

// What every INPUT does at its end, whether the procedure ran or not.
void Ende_Input() {
    if (lastfocusdoc) Aktiv_Arb(lastfocusdoc->m_doknum);
    for (int n = 0; n <= ARB_PROTOKOLL; ++n)
        if (CKalDoc* d = doktab[n]) d->m_proz.alsdaten = d->m_proz.alsproz = 0;
    alleupdate = 1;
    Update_AlleArb();
    if (endeanford) Dienst_ProgEnde();
}

} // namespace

int Lese_ProzDatei(kalw::Datei& datei, CKalDoc* doc) {
    std::vector<uint8_t> block(LESEBLOCK);
    size_t anzahl = 0;
    int rc = datei.Read(block.data(), block.size(), anzahl);
    char16_t modus = 0; // 0 plain, else the decoding mode
    size_t ab = 0;
    KodKopf kopf;
    switch (Kod_LeseKopf(block.data(), anzahl, kopf)) {
    case 0:
        modus = Kod_Modus(kopf.art, false);
        ab = kopf.datenab;
        break;
    case 2: // a header cut short: nothing behind it to decode
        modus = Kod_Modus(block[0], false);
        ab = anzahl;
        break;
    default:
        break;
    }
    doc->m_kodiert = modus != 0;
    char16_t zeichen = 0;
    Kodier_Zeichen(zeichen, u'0');
    std::u16string zeile;
    int32_t zeilnum = 0;
    while (rc == 0 && anzahl > 0) {
        for (size_t i = ab; i < anzahl; ++i) {
            zeichen = block[i];
            if (modus) {
                Kodier_Zeichen(zeichen, modus);
                if (zeichen == u'\r') continue;
            }
            // A plain line's CR may stand behind the longest text: it goes with
            // the line end, and splitting before it would add an empty record.
            if (zeichen != u'\n' && zeichen != u'\r' && zeile.size() >= static_cast<size_t>(maxsatzlen) &&
                !Neue_Zeile(zeile, modus != 0, doc, zeilnum))
                return ENOMEM;
            if (zeichen != u'\n')
                zeile.push_back(zeichen);
            else if (!Neue_Zeile(zeile, modus != 0, doc, zeilnum))
                return ENOMEM;
        }
        ab = 0;
        rc = datei.Read(block.data(), block.size(), anzahl);
    }
    if (!zeile.empty() && !Neue_Zeile(zeile, modus != 0, doc, zeilnum)) return ENOMEM;
    return rc;
}

short Zeige_InputFenster(std::u16string& aus, KdoZiel* view, std::u16string_view pfad) {
    aus.clear();
    if (!view) return -1;
    const auto kdo = [view](const std::u16string& zeile) {
        return Ausf_KdoZeile(*view, zeile.c_str(), KDOMODUS_INTERN, nullptr) == 0;
    };
    windefinput = 1;
    if (!kdo(u"VAR S M='*inputprompt'")) {
        windefinput = 0;
        return -1;
    }
    const ProzParamTab* tab = view->Eigen_Dok() ? view->Eigen_Dok()->m_proz.hilfspuf.get() : nullptr;
    const int anz = tab ? tab->anz : 0;
    short ergebnis = 0;
    if (anz > INPUT_PARAMMAX) {
        Box_Fehler(u"More than 16 Parameters");
        ergebnis = -1;
    } else if (anz > 0) {
        const size_t strich = pfad.rfind(u'/');
        std::u16string zeile = u"WINDEF T=";
        String_Quote(zeile, pfad.substr(strich == std::u16string_view::npos ? 0 : strich + 1));
        kdo(u"WINDEF CLEAR");
        kdo(zeile);
        size_t namebreite = 8, wertbreite = 40;
        for (int i = 0; i < anz; ++i) {
            const ProzParam& p = tab->eintraege[i];
            Set_VarS(i, p.wert ? p.wert : u"", p.wert ? p.wertlen : 0);
            zeile = kalw::Str_Format(u"WINDEF #s%d=", i);
            String_Quote(zeile, std::u16string_view(p.name, static_cast<size_t>(p.namelen)));
            kdo(zeile);
            namebreite = std::max(namebreite, static_cast<size_t>(p.namelen));
            wertbreite = std::max(wertbreite, static_cast<size_t>(p.wert ? p.wertlen : 0));
        }
        // The form takes at most 800 characters a column; a longer value scrolls.
        namebreite = std::min<size_t>(namebreite, INPUT_BREITEMAX);
        wertbreite = std::min<size_t>(wertbreite, INPUT_BREITEMAX);
        Set_VarI(99, 1);
        kdo(kalw::Str_Format(u"WINOUT %d/%d", static_cast<int>(namebreite), static_cast<int>(wertbreite)));
        // Read before the live variables come back, which brings #I99 back too.
        ergebnis = static_cast<short>(Get_VarI(99));
        if (ergebnis == 0) {
            // Every value quoted, the quote character doubled inside, so a quote the
            // user typed cannot end the value early.
            std::vector<char16_t> wert(static_cast<size_t>(maxsatzlen) + 1);
            aus = u"(";
            for (int i = 0; i < anz; ++i) {
                const ProzParam& p = tab->eintraege[i];
                if (i) aus += u',';
                if (p.schluessel) {
                    aus.append(p.name + 1, static_cast<size_t>(p.namelen - 1));
                    aus += u'=';
                }
                const int n = Get_VarS(i, wert.data(), false);
                String_Quote(aus, std::u16string_view(wert.data(), static_cast<size_t>(n)));
            }
            aus += u')';
        }
        kdo(u"WINDEF CLEAR");
    }
    if (!kdo(u"VAR L M='*inputprompt'")) ergebnis = -1;
    windefinput = 0;
    if (ergebnis != 0) aus.clear();
    return ergebnis;
}

int Kdo_Input(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    return Kdo_Aufruf(Kdo_InputNew, doc, view, kdowort, text, laenge);
}

int Kdo_InputNew(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    const std::u16string_view arg(text, static_cast<size_t>(laenge > 0 ? laenge : 0));
    InputArgument teile;
    std::u16string name;
    if (arg.empty() || arg == u"6" || arg == u"8" || !Zerlege_Argument(arg, doc, teile, name))
        return Kdo_Aufruf(Kdo_Index, doc, view, kdowort, text, laenge);
    if (folgeaktion) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3399), kdowort ? kdowort : u""));
        return 1;
    }
    std::u16string pfad;
    kalw::Datei datei;
    if (!SuchDateiPfad(name, &pfad, nullptr) || datei.Open(pfad, kalw::DM_LESEN) != 0) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3050), name));
        dmsflag = 1;
        return 1;
    }
    if (dialogmodus) {
        Meld_ERRNr(MELD_3173);
        return 1;
    }
    if (inputstufe >= INPUT_STUFENMAX) {
        Meld_ERR(u"Too many nested input-commands");
        return 1;
    }
    const int arbnr = ARB_INPUTERST + inputstufe;
    // The area of this level may hold the running procedure itself (the command
    // file of -i lives in area 34): emptying it would silently end that procedure.
    if (CKalDoc* belegt = doktab[arbnr]; belegt && (belegt->m_proz.alsproz || belegt->m_proz.alsdaten)) {
        Meld_ArbBelegt(belegt);
        return 1;
    }
    aktdataarb = doc;
    dataarbtab[datastufe] = doc;
    doc->m_proz.alsdaten = 1;
    Create_Arb(arbnr);
    CKalDoc* inarb = doktab[arbnr];
    if (!inarb) {
        doc->m_proz.alsdaten = 0;
        Ende_Input();
        return 1;
    }
    Hide_ArbFenster(inarb, 1);
    Clear_Arb(inarb);
    const short batchalt = batchmodus;
    batchmodus = 2;

    dateiabbruch = 0;
    const int leserc = Lese_ProzDatei(datei, inarb);
    doc->m_proz.alsdaten = 0;
    dateiabbruch = 0;
    datei.Close();
    // Part of a procedure must never run as if it were all of it.
    if (leserc != 0) {
        batchmodus = batchalt; // reported where the caller reports
        if (leserc != ENOMEM) {
            std::u16string systext;
            Get_SysFehlerText(leserc, systext);
            Meld_ERR(kalw::Str_Format(u"%s\n%s\n\n%s", Get_ResString(MELD_3062), Kuerz_Pfad(pfad), systext));
            dmsflag = 1;
        }
        Clear_Arb(inarb);
        inarb->m_kodiert = 0;
        Ende_Input();
        return 1;
    }

    const bool print = teile.optionen.find(u"PRINT") != std::u16string::npos;
    if (teile.optionen.find(u"PROMPT") != std::u16string::npos) {
        // The declaration of the first line and the values given fill the form.
        const char16_t* ende = nullptr;
        const bool kdo = Erste_IstKdo(inarb);
        const bool params_ok =
            kdo && Ausw_ProzParams(teile.params.empty() ? nullptr : teile.params.c_str(), &ende, inarb) == 0;
        if (kdo && !params_ok) Meld_ERRNr(MELD_3021);
        std::u16string formular;
        if (!params_ok || Zeige_InputFenster(formular, Get_ErstesZiel(inarb), pfad) != 0) {
            inarb->m_kodiert = 0;
            batchmodus = batchalt;
            Ende_Input();
            return kdo && !params_ok ? 1 : 0;
        }
        teile.params = formular;
    }
    const bool drucken = !inarb->m_kodiert && Druckt(arbnr, print);
    std::u16string dotext = kalw::Str_Format(drucken ? u"%d%sP" : u"%d%s", arbnr, teile.params);
    inputpfadtab[inputstufe] = pfad;
    ++inputstufe;
    Kdo_Aufruf(Kdo_Do, doc, view, u"DO", dotext.data(), static_cast<int>(dotext.size()));

    Free_VariDataStufe();
    if (!dialogmodus) {
        --inputstufe;
        dialogfortsetz = 0;
        // The procedure may have closed its own area.
        if ((inarb = doktab[arbnr])) {
            inarb->m_kodiert = 0;
            if (inputsilentmode <= 1) {
                inarb->m_schliessen = 1;
                Clear_Arb(inarb);
            }
        }
        batchmodus = batchalt;
        // TODO(language support, when highlighting is built): outside an -i file,
        // load the keyword files whose loading procedures postponed.
    }
    Ende_Input();
    return 0;
}
