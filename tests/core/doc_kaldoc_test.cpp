// Work areas (CKalDoc) made through the program's document list.
// - Numbers: 32 user areas, the 33rd refused with 3008; freed numbers reused
//   lowest first; preselected numbers 32..70, and the ones that are refused.
// - A document releases only its own slot of doktab; lastfocusdoc only its own.
// - Titles in every form, the " *" mark of Set_Modif / Reset_Modif, the
//   modified flag while the main window closes; a title too long is cut.
// - View numbers; UpdateViews and its hints; DeleteContents.
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/satz.h"
#include "core/dateidienst.h"
#include "shell/kalapp.h"
#include "interp/satzhilf.h"
#include "interp/kdotext.h"
#include "core/undo.h"
#include "core/optionen.h"
#include "interp/kdomem.h"
#include "doc_kontext.h"
#include "fileio/datei.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "tempverz.h"
#include "view/kalview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace kalw;

namespace {

// Spelled out instead of read from the resources, so a change to the message text fails the tests
// that compare it.
constexpr char16_t TEXT_3008[] =
    u"Kein freie Arbeitsbereichs-Nummer verfügbar\nZur Zeit sind alle Arbeitsbereichs-Nummern belegt";

// A view that keeps the hints it receives.
struct MerkView : CKalView {
    std::vector<intptr_t> hints;
    // The hint is noted before the base class handles it, so the list keeps the order of arrival
    // and the view still behaves like an ordinary one.
    void OnUpdate(CViewBase* sender, intptr_t hint, void* obj) override {
        hints.push_back(hint);
        CKalView::OnUpdate(sender, hint, obj);
    }
};

class Arbeitsbereich : public SaubererKontext {
  protected:
    // Counts the program's document list, not doktab. A refused document that stayed in the list
    // would show here even though no slot holds it.
    static size_t Anzahl() { return Prog_Objekte().dokumente.GetDocuments().size(); }
    // Treat the pointer as gone after this call; the tests only look at doktab, lastfocusdoc and
    // the list afterwards.
    static void Schliesse(CKalDoc* doc) { doc->OnCloseDocument(); }
};

// ---- Numbers ----

TEST_F(Arbeitsbereich, ThirtyTwoUserAreasAndTheThirtyThirdIsRefused) {
    std::vector<CKalDoc*> docs;
    for (int n = 0; n < ARB_USERANZ; ++n) {
        CKalDoc* doc = Neu();
        ASSERT_NE(nullptr, doc) << n;
        EXPECT_EQ(n, doc->m_doknum);
        EXPECT_EQ(doc, doktab[n]);
        docs.push_back(doc);
    }
    EXPECT_TRUE(host.boxesShown.empty());

    // Numbers 0 to 31 are taken now. The refusal must come from the end of the user range, not
    // from the end of the table, which goes on with the protocol area.
    EXPECT_EQ(nullptr, Neu());
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(TEXT_3008, host.boxesShown[0].text);
    EXPECT_EQ(BoxIcon::Error, host.boxesShown[0].icon);
    EXPECT_EQ(32u, Anzahl());
    for (int n = 0; n < ARB_USERANZ; ++n)
        EXPECT_EQ(docs[n], doktab[n]) << n;
    // Slot 32 comes right after the user areas and must not serve as an overflow for them.
    EXPECT_EQ(nullptr, doktab[ARB_PROTOKOLL]);

    // Closing any one frees its number for the next area.
    Schliesse(docs[17]);
    EXPECT_EQ(nullptr, doktab[17]);
    CKalDoc* neu = Neu();
    ASSERT_NE(nullptr, neu);
    // 17 is the only free user number, so the new area has to get exactly this one.
    EXPECT_EQ(17, neu->m_doknum);
}

TEST_F(Arbeitsbereich, FreedNumbersAreReusedLowestFirst) {
    std::vector<CKalDoc*> docs;
    for (int n = 0; n < 6; ++n)
        docs.push_back(Neu());
    // Closed in the order 4, 1, 3 and handed out again as 1, 3, 4: neither the first nor the last
    // freed number is preferred. With the gaps filled, the next area continues at 6.
    Schliesse(docs[4]);
    Schliesse(docs[1]);
    Schliesse(docs[3]);
    EXPECT_EQ(3u, Anzahl());
    EXPECT_EQ(1, Neu()->m_doknum);
    EXPECT_EQ(3, Neu()->m_doknum);
    EXPECT_EQ(4, Neu()->m_doknum);
    EXPECT_EQ(6, Neu()->m_doknum);
}

TEST_F(Arbeitsbereich, PreselectedNumbers) {
    struct Fall {
        short vorwahl;
        // The value protarbanlegen has while the area is made; with 0 the number 32 is refused,
        // with 1 it is granted.
        unsigned char protarb;
        int erwartet; // -1: refused with 3008
    } faelle[] = {
        {33, 0, 33}, {34, 0, 34}, {49, 0, 49}, {50, 0, 50},  {70, 0, 70},
        {5, 0, 5},   {32, 0, -1}, // the protocol area only while the protocol writer makes it
        {32, 1, 32}, {71, 0, -1}, {73, 0, -1}, {888, 0, -1}, {-2, 0, -1},
    };
    for (const Fall& f : faelle) {
        // Frees the slots of the previous case. Without it the second case for 32 and the list
        // count of 0 would depend on what ran before.
        Reset_ProgKontext();
        host.boxesShown.clear();
        protarbanlegen = f.protarb;
        CKalDoc* doc = Neu(f.vorwahl);
        // The flag is global, so it goes back before the first ASSERT, which would leave the test
        // at once on failure.
        protarbanlegen = 0;
        if (f.erwartet < 0) {
            EXPECT_EQ(nullptr, doc) << f.vorwahl;
            ASSERT_EQ(1u, host.boxesShown.size()) << f.vorwahl;
            EXPECT_EQ(TEXT_3008, host.boxesShown[0].text);
            EXPECT_EQ(0u, Anzahl());
        } else {
            ASSERT_NE(nullptr, doc) << f.vorwahl;
            EXPECT_EQ(f.erwartet, doc->m_doknum);
            EXPECT_EQ(doc, doktab[f.erwartet]);
            EXPECT_TRUE(host.boxesShown.empty()) << f.vorwahl;
        }
        // The preselection is used up by one attempt, granted or refused. If it stayed, the next
        // ordinary area would ask for the same number again.
        EXPECT_EQ(-1, vorwahldoknum);
    }
}

// Two areas under one number would leave one of them outside doktab.
TEST_F(Arbeitsbereich, PreselectedNumberOfAnotherAreaIsRefused) {
    CKalDoc* erster = Neu(40);
    ASSERT_NE(nullptr, erster);
    EXPECT_EQ(nullptr, Neu(40));
    EXPECT_EQ(erster, doktab[40]);
    // The refused document must also be gone from the list, or it would live on without a slot.
    EXPECT_EQ(1u, Anzahl());
    protarbanlegen = 1;
    CKalDoc* prot = Neu(ARB_PROTOKOLL);
    protarbanlegen = 0;
    EXPECT_EQ(nullptr, Neu(ARB_PROTOKOLL));
    EXPECT_EQ(prot, doktab[ARB_PROTOKOLL]); // the refused one does not release the protocol's slot
}

TEST_F(Arbeitsbereich, ADocumentReleasesOnlyItsOwnSlot) {
    CKalDoc* drei = nullptr;
    // The loop leaves drei on the fourth area, which has number 3.
    for (int n = 0; n < 4; ++n)
        drei = Neu();
    ASSERT_EQ(3, drei->m_doknum);
    lastfocusdoc = drei;
    {
        // Its destructor runs at the closing brace. The slot may only be cleared if it holds this
        // very document; comparing the number alone would throw out drei and also reset
        // lastfocusdoc.
        CKalDoc fremd; // made directly, numbered by hand, never entered in doktab
        fremd.m_doknum = 3;
    }
    EXPECT_EQ(drei, doktab[3]);
    EXPECT_EQ(drei, lastfocusdoc);
    {
        CKalDoc ohneNummer; // 888, beyond the table
        EXPECT_EQ(DOKNUM_NONE, ohneNummer.m_doknum);
    }
    Schliesse(drei);
    EXPECT_EQ(nullptr, doktab[3]);
    EXPECT_EQ(nullptr, lastfocusdoc);
}

TEST_F(Arbeitsbereich, ConstructionGivesTheStartValues) {
    CKalDoc doc;
    EXPECT_EQ(DOKNUM_NONE, doc.m_doknum);
    EXPECT_EQ(1, doc.m_sichtbar);
    EXPECT_EQ(1, doc.m_herkunft);
    EXPECT_EQ(1, doc.m_format.satzformat);
    EXPECT_EQ(u"\r\n", std::u16string(doc.m_format.satztrenner, doc.m_format.satztrennerlen));
    EXPECT_EQ(0x40, doc.m_rdwfueller[0]);
    EXPECT_EQ(0x40, doc.m_rdwfueller[1]);
    EXPECT_EQ(-1, doc.m_maxsatzlen);
    ASSERT_NE(nullptr, doc.m_ferninfo);
    EXPECT_EQ(u'\0', doc.m_ferninfo->archiv[0]);
    // Room for a record of the greatest length and one more character.
    EXPECT_GE(doc.m_satzpuf.size(), static_cast<size_t>(maxsatzlen) + 1);
    // View numbers start at 1, because 0 is the answer when none is free.
    EXPECT_EQ(1, doc.Get_FreeViewNum());
}

TEST_F(Arbeitsbereich, NewAreaTakesTheStandardCodeAndItsBlank) {
    codepagefile = NameFromNative(KALW_BINARY_DIR + "/codepage.txt");
    // The code tables have to be loaded before areas are made with a chosen code; if that fails
    // the test ends here.
    ASSERT_EQ(0, Get_CodePageFile());
    stdcode = codeebcdic8;
    CKalDoc* ebcdic = Neu();
    EXPECT_EQ(codeebcdic8, ebcdic->m_format.code);
    EXPECT_EQ(0x40, ebcdic->m_format.fuellzeichen);

    stdcode = anzcodes; // "Auto": the ANSI code
    // The marker is resolved when the area is made: the area holds codeansi, not anzcodes.
    CKalDoc* autom = Neu();
    EXPECT_EQ(codeansi, autom->m_format.code);
    EXPECT_EQ(0x20, autom->m_format.fuellzeichen);

    ebcdic->m_format.code = anzcodes; // the standard marker has no table
    // Here the marker is put into the area directly, past that resolution. Set_CodeBlank must not
    // look it up as a code and falls back to the blank 0x20.
    ebcdic->Set_CodeBlank();
    EXPECT_EQ(0x20, ebcdic->m_format.fuellzeichen);

    autom->m_format.code = codeebcdic8;
    autom->m_format.subcode = 1;
    // stdcode is still the marker, so emptying the area resolves it again and gives the ANSI code,
    // with the subcode back at 0.
    autom->DeleteContents(); // back to the standard code
    EXPECT_EQ(codeansi, autom->m_format.code);
    EXPECT_EQ(0, autom->m_format.subcode);
}

// ---- Titles and the modified mark ----

struct TitelFall {
    const char* name;
    short nummer;
    // Runs on the finished document, after its first title was built. A step that only sets fields
    // must therefore call SetPathName or Doknum_Filename at the end, or the title stays the old
    // one.
    std::function<void(CKalDoc&)> vorbereiten;
    std::u16string titel;
};

TEST_F(Arbeitsbereich, TitlesInEveryForm) {
    // copy writes no terminator. The limit ZIPNAME_LEN - 1 leaves the last character of each field
    // untouched.
    const auto ZipSetzen = [](CKalDoc& d, const char16_t* archiv, const char16_t* element) {
        std::u16string(archiv).copy(d.m_ferninfo->archiv, ZIPNAME_LEN - 1);
        std::u16string(element).copy(d.m_ferninfo->element, ZIPNAME_LEN - 1);
    };
    const TitelFall faelle[] = {
        {"new area", 5, [](CKalDoc&) {}, u"<5> DATEI.005"},
        {"file, full path", 5, [](CKalDoc& d) { d.SetPathName(u"/home/u/a.txt", false); },
         u"<5> /home/u/a.txt"},
        {"file, name only", 5,
         [](CKalDoc& d) {
             d.SetPathName(u"/home/u/a.txt", false);
             // false asks for the name without its directory, true for the full form.
             d.Doknum_Filename(false);
         },
         u"<5> a.txt"},
        {"read-only", 12,
         [](CKalDoc& d) {
             // The state is set first, because SetPathName builds the title from it.
             d.m_dateistand.nurlesen = 1;
             d.SetPathName(u"/x/b.dat", false);
         },
         u"<12-R> /x/b.dat"},
        {"modified", 5,
         [](CKalDoc& d) {
             // Set_Modif ignores an area without records, so the count has to be above zero for
             // the mark to appear.
             d.m_liste.satzanz = 3;
             d.Set_Modif();
             d.SetPathName(u"/x/c", false);
         },
         u"<5> /x/c *"},
        {"remote", 7,
         [](CKalDoc& d) {
             d.m_fernname = u"$USER.LIB(ELEM)";
             d.m_fernprofil = u"BS2";
             d.m_fernatt.fernparam = u"TYP=S";
             d.m_dateiname = u"/tmp/elem";
             d.Doknum_Filename(true);
         },
         u"<7> $USER.LIB(ELEM) R=BS2 TYP=S L=/tmp/elem"},
        {"remote, read-only", 7,
         [](CKalDoc& d) {
             d.m_dateistand.nurlesen = 1;
             // With no parameter text its place stays empty between two blanks, which is why the
             // expected title has two of them before "L=". The local name is empty as well, so
             // nothing follows.
             d.m_fernname = u"F";
             d.m_fernprofil = u"P";
             d.Doknum_Filename(true);
         },
         u"<7-R> F R=P  L="},
        {"remote needs name and profile", 7,
         [](CKalDoc& d) {
             // A remote name without a profile is not enough for the remote form; the title falls
             // back to the path name, here DATEI.007.
             d.m_fernname = u"F";
             d.Doknum_Filename(true);
         },
         u"<7> DATEI.007"},
        {"ZIP element", 2,
         [&](CKalDoc& d) {
             ZipSetzen(d, u"/d/a.zip", u"doc/x.txt");
             d.Doknum_Filename(true);
         },
         u"<2> /d/a.zip(doc/x.txt)"},
        {"ZIP archive part without terminator is read to its end only", 2,
         [&](CKalDoc& d) {
             ZipSetzen(d, u"", u"e");
             // Fills the field to its very last character, so no terminator is left. Reading has
             // to stop at ZIPNAME_LEN instead of running on into what follows in memory.
             std::fill(d.m_ferninfo->archiv, d.m_ferninfo->archiv + ZIPNAME_LEN, u'a');
             d.Doknum_Filename(true);
         },
         u"<2> " + std::u16string(ZIPNAME_LEN, u'a') + u"(e)"},
        {"ZIP element read-only keeps the plain prefix", 2,
         [&](CKalDoc& d) {
             d.m_dateistand.nurlesen = 1;
             ZipSetzen(d, u"/d/a.zip", u"x");
             d.Doknum_Filename(true);
         },
         u"<2> /d/a.zip(x)"},
        {"ZIP element with named open headers", 2,
         [&](CKalDoc& d) {
             // With m_zipkopf set the ZIP names are passed over, although both are filled, and the
             // path name is shown.
             d.m_zipkopf = 1;
             ZipSetzen(d, u"/d/a.zip", u"x");
             d.Doknum_Filename(true);
         },
         u"<2> DATEI.002"},
        {"protocol", ARB_PROTOKOLL, [](CKalDoc&) {}, u"<32> Ausgabe-Protokoll"},
        {"preparing data", ARB_DATENVORB, [](CKalDoc&) {}, u"<33> preparing data ..."},
        {"first INPUT level", ARB_INPUTERST, [](CKalDoc&) {}, u"<34> input-procedure ..."},
        {"last INPUT level", ARB_INPUTLETZT, [](CKalDoc&) {}, u"<49> input-procedure ..."},
        {"first internal", ARB_INTERNERST, [](CKalDoc&) {}, u"<50> internal-workarea ..."},
        {"last internal, modified: no mark", ARB_INTERNLETZT,
         [](CKalDoc& d) {
             // The flag is set directly because Set_Modif does nothing for internal areas. The
             // title must stay without the mark even so.
             d.SetModifiedFlag(true);
             d.Doknum_Filename(true);
         },
         u"<70> internal-workarea ..."},
    };
    for (const TitelFall& f : faelle) {
        Reset_ProgKontext();
        // Only the protocol case needs this. It is set for all cases, and the other numbers are
        // granted just the same.
        protarbanlegen = 1;
        CKalDoc* doc = Neu(f.nummer);
        protarbanlegen = 0;
        ASSERT_NE(nullptr, doc) << f.name;
        f.vorbereiten(*doc);
        EXPECT_EQ(f.titel, doc->GetTitle()) << f.name;
    }
}

TEST_F(Arbeitsbereich, NewAreaIsNamedAfterItsNumber) {
    for (int n = 0; n < 6; ++n)
        Neu();
    CKalDoc* doc = doktab[5];
    // The number is padded to three digits in the name, but not in the title's prefix: 5 gives
    // DATEI.005 and <5>.
    EXPECT_EQ(u"DATEI.005", doc->GetPathName());
    EXPECT_EQ(u"<5> DATEI.005", doc->GetTitle());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Arbeitsbereich, ModifiedMarkComesAndGoes) {
    CKalDoc* doc = Neu();
    const std::u16string titel = doc->GetTitle();
    doc->m_liste.satzanz = 1;
    doc->Set_Modif();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(titel + u" *", doc->GetTitle());
    EXPECT_EQ(1, doc->m_geaendert);
    EXPECT_EQ(1, doc->m_arbstand.updatefaellig);
    EXPECT_EQ(1, doc->m_syhilineu);
    EXPECT_EQ(1, doc->m_outlinealt);
    doc->Set_Modif(); // no second mark
    EXPECT_EQ(titel + u" *", doc->GetTitle());
    // Cleared so that the check after Reset_Modif can see it being set again: losing the mark
    // needs a new display just like gaining it.
    doc->m_arbstand.updatefaellig = 0;
    doc->Reset_Modif();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(titel, doc->GetTitle());
    EXPECT_EQ(0, doc->m_geaendert);
    EXPECT_EQ(1, doc->m_arbstand.updatefaellig);
}

TEST_F(Arbeitsbereich, SetModifChangesNothingForEmptyProtocolAndInternalAreas) {
    struct Fall {
        const char* name;
        short nummer;
        int satzanz;
        // Decides on its own whether an area counts as protocol. The third case has the ordinary
        // number 4 and is still left alone.
        short arbart;
    } faelle[] = {
        {"empty user area", 3, 0, 0},
        {"protocol kind", ARB_PROTOKOLL, 10, ARBART_PROTOKOLL},
        {"protocol kind in a user area", 4, 10, ARBART_PROTOKOLL},
        {"internal area", ARB_INTERNERST, 10, 0},
    };
    for (const Fall& f : faelle) {
        Reset_ProgKontext();
        protarbanlegen = 1;
        CKalDoc* doc = Neu(f.nummer);
        protarbanlegen = 0;
        ASSERT_NE(nullptr, doc);
        // Ten records in all cases but the first, so that emptiness cannot be the reason why
        // nothing changes there.
        doc->m_liste.satzanz = f.satzanz;
        doc->m_arbstand.arbart = f.arbart;
        const std::u16string titel = doc->GetTitle();
        doc->Set_Modif();
        EXPECT_FALSE(doc->IsModified()) << f.name;
        EXPECT_EQ(titel, doc->GetTitle()) << f.name;
        EXPECT_EQ(0, doc->m_geaendert) << f.name;
    }
}

TEST_F(Arbeitsbereich, ClosingTheMainWindowNeverMarksAnAreaModified) {
    CKalDoc* doc = Neu();
    doc->m_liste.satzanz = 2;
    const std::u16string titel = doc->GetTitle();
    beendenlaeuft = 1;
    doc->m_formstand.formatkdo = 1;
    // The request is ignored altogether while closing. Turning it into SetModifiedFlag(false)
    // would not do, since that would also reset formatkdo and lose the pending question.
    doc->SetModifiedFlag(true);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(1, doc->m_formstand.formatkdo); // the save question about the format stays due
    doc->Set_Modif();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(titel, doc->GetTitle()); // no mark for an area that is not modified
    beendenlaeuft = 0;
    // Once closing is called off, the same call works again.
    doc->Set_Modif();
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(Arbeitsbereich, ClearingTheModifiedFlagForgetsFormatChanges) {
    CKalDoc* doc = Neu();
    doc->m_formstand.formatkdo = 2;
    doc->m_formstand.rangedaten = 1;
    doc->SetModifiedFlag(true);
    // Only clearing the flag resets the two format fields; setting it leaves them as they are.
    EXPECT_EQ(2, doc->m_formstand.formatkdo);
    doc->SetModifiedFlag(false);
    EXPECT_EQ(0, doc->m_formstand.formatkdo);
    EXPECT_EQ(0, doc->m_formstand.rangedaten);
}

TEST_F(Arbeitsbereich, ProtocolKindKeepsItsModifiedStateOnReset) {
    CKalDoc* doc = Neu();
    // The modified state is set up while the area is still an ordinary one; the kind is changed to
    // protocol afterwards.
    doc->SetModifiedFlag(true);
    doc->m_arbstand.arbart = ARBART_PROTOKOLL;
    doc->m_geaendert = 1;
    doc->Reset_Modif();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(1, doc->m_geaendert);
    // Although flag and counter stay, a new display is still requested.
    EXPECT_EQ(1, doc->m_arbstand.updatefaellig);
}

// A file name may end in '*' on Linux: the mark is still added, and Reset_Modif
// takes away the mark only, not the end of the name.
TEST_F(Arbeitsbereich, FileNameEndingInAsteriskKeepsItsName) {
    CKalDoc* doc = Neu();
    doc->SetPathName(u"/tmp/stern*", false);
    const std::u16string titel = doc->GetTitle();
    ASSERT_TRUE(titel.ends_with(u"stern*"));
    doc->m_liste.satzanz = 1;
    doc->Set_Modif();
    EXPECT_EQ(titel + u" *", doc->GetTitle());
    doc->Reset_Modif();
    EXPECT_EQ(titel, doc->GetTitle());
    // The area is marked modified, but its title has no mark. Cutting two characters without
    // looking would turn "<0> a" into "<0>".
    doc->SetTitle(u"<0> a");
    doc->SetModifiedFlag(true);
    doc->Reset_Modif(); // a title without the mark stays whole
    EXPECT_EQ(u"<0> a", doc->GetTitle());
}

TEST_F(Arbeitsbereich, TitleLongerThanItsBufferIsCut) {
    CKalDoc* doc = Neu();
    const std::u16string lang = u"/" + std::u16string(700, u'n');
    doc->SetPathName(lang, false);
    EXPECT_EQ(TITEL_MAX, doc->GetTitle().size());
    EXPECT_EQ((u"<0> " + lang).substr(0, TITEL_MAX), doc->GetTitle());

    doc->m_liste.satzanz = 1;
    doc->SetModifiedFlag(true);
    doc->Doknum_Filename(true);
    EXPECT_EQ(TITEL_MAX, doc->GetTitle().size());
    // The name gives way to the mark: it is cut two characters earlier so that " *" still fits
    // within TITEL_MAX.
    EXPECT_TRUE(doc->GetTitle().ends_with(u"n *")); // the mark survives the cut
    doc->Reset_Modif();
    // Reset_Modif only takes the mark off and does not build the title anew, so the two characters
    // of the name do not come back.
    EXPECT_EQ(TITEL_MAX - 2, doc->GetTitle().size());

    doc->m_fernname = std::u16string(2009, u'f');
    doc->m_fernprofil = u"P";
    doc->Doknum_Filename(true);
    EXPECT_EQ(TITEL_MAX, doc->GetTitle().size());

    // A pair of surrogates on the cut is not split.
    doc->m_fernname = std::u16string(TITEL_MAX - 5, u'f') + u"\U0001F600" + u"zz";
    // The prefix "<0> " takes 4 units and the letters TITEL_MAX - 5, so TITEL_MAX - 1 are used
    // when the pair begins. Its first half would just fit and the second would not; both are
    // dropped, and the title ends one unit short.
    doc->Doknum_Filename(true);
    EXPECT_EQ(TITEL_MAX - 1, doc->GetTitle().size());
    EXPECT_EQ(u'f', doc->GetTitle().back());
}

// ---- Views ----

TEST_F(Arbeitsbereich, ViewNumbers) {
    CKalDoc* doc = Neu();
    EXPECT_EQ(1, doc->Get_FreeViewNum());
    MerkView views[VIEWNUM_ANZ];
    for (int i = 0; i < VIEWNUM_ANZ; ++i) {
        const unsigned char nr = doc->Get_FreeViewNum();
        ASSERT_EQ(i + 1, nr);
        // Get_FreeViewNum only looks for a number and does not reserve it. Without this line the
        // next call would return the same one.
        doc->m_viewnum[nr - 1] = 1;
        views[i].m_viewnr = nr;
        views[i].AttachDocument(doc);
    }
    EXPECT_EQ(0, doc->Get_FreeViewNum()); // all eight taken

    // View 3 goes: the numbers above move down, and slot 8 becomes free.
    views[2].DetachDocument();
    // The view is detached before its number is freed, because the renumbering goes through the
    // attached views. That is why views[2] keeps its old 3 below, while 4 to 8 become 3 to 7.
    doc->Free_ViewNum(3);
    const unsigned char erwartet[VIEWNUM_ANZ] = {1, 2, 3, 3, 4, 5, 6, 7};
    for (int i = 0; i < VIEWNUM_ANZ; ++i)
        EXPECT_EQ(erwartet[i], views[i].m_viewnr) << i;
    EXPECT_EQ(8, doc->Get_FreeViewNum());

    // The view numbered 8 frees its slot like any other.
    doc->m_viewnum[7] = 1;
    views[2].m_viewnr = 8;
    views[2].AttachDocument(doc);
    views[2].DetachDocument();
    doc->Free_ViewNum(8);
    EXPECT_EQ(8, doc->Get_FreeViewNum());
    // This view has 7, below the freed 8, so it must not move.
    EXPECT_EQ(7, views[7].m_viewnr);

    doc->Free_ViewNum(0); // outside 1..8: nothing
    doc->Free_ViewNum(9);
    EXPECT_EQ(8, doc->Get_FreeViewNum());
    EXPECT_EQ(1, views[0].m_viewnr);
}

TEST_F(Arbeitsbereich, UpdateViewsMeasuresFirstAndSkipsHiddenAreas) {
    CKalDoc* doc = Neu();
    MerkView a, b;
    a.AttachDocument(doc);
    b.AttachDocument(doc);
    doc->m_neumessen = 1;
    doc->UpdateViews(&a, 7, nullptr);
    // As the sender, a is left out of hint 7, since it made the change itself. Re-measuring goes
    // to both views and comes first, so b handles 7 with the new measures.
    EXPECT_EQ((std::vector<intptr_t>{HINT_NEUMESSEN}), a.hints); // the sender re-measures too
    EXPECT_EQ((std::vector<intptr_t>{HINT_NEUMESSEN, 7}), b.hints);
    EXPECT_EQ(0, doc->m_neumessen);

    a.hints.clear();
    b.hints.clear();
    doc->m_sichtbar = 0;
    doc->m_neumessen = 1;
    doc->UpdateViews(nullptr, 7, nullptr);
    EXPECT_TRUE(a.hints.empty());
    // The request stays noted while the area is hidden, so it is not lost for a later update.
    EXPECT_EQ(1, doc->m_neumessen);
}

// ---- Contents ----

TEST_F(Arbeitsbereich, DeleteContentsEmptiesTheAreaUnlessClosingOrAppending) {
    CKalDoc* doc = Neu();
    CKalView v;
    v.AttachDocument(doc);
    // Gives the area one record and moves every checked field away from its start value, so that a
    // reset can be told from a field that was never touched. An ASSERT that fails in here leaves
    // only the lambda, not the test.
    const auto Fuellen = [doc, &v] {
        FarRef ref{};
        ASSERT_EQ(0, Einf_SatzMitNummer(10000, u"abc", 3, doc, 0, &ref, 0, nullptr));
        v.Set_TopSatz(ref, 0);
        v.m_cursor.satz = ref;
        std::u16string(u"/a.zip").copy(doc->m_ferninfo->archiv, ZIPNAME_LEN - 1);
        std::u16string(u"e").copy(doc->m_ferninfo->element, ZIPNAME_LEN - 1);
        doc->m_herkunft = 2;
        doc->m_formstand.satzueberlauf = 1;
        doc->m_format.subcode = 3;
        doc->m_rdwfueller[0] = 0;
    };
    // The first turn sets beendenlaeuft, the second m_anhaengen. Either one alone has to keep
    // records, origin, ZIP names and the view's position.
    for (int sperre = 0; sperre < 2; ++sperre) {
        Fuellen();
        (sperre ? doc->m_anhaengen : beendenlaeuft) = 1;
        doc->DeleteContents();
        EXPECT_EQ(1, doc->m_liste.satzanz) << sperre;
        EXPECT_EQ(2, doc->m_herkunft) << sperre;
        EXPECT_EQ(u'/', doc->m_ferninfo->archiv[0]) << sperre;
        EXPECT_FALSE(Ref_Null(v.m_topsatz)) << sperre;
        doc->m_anhaengen = 0;
        beendenlaeuft = 0;
        // With both locks off this really empties the area. The next Fuellen needs that, or the
        // count of 1 would not hold in the second turn.
        doc->DeleteContents();
    }
    Fuellen();
    doc->DeleteContents();
    EXPECT_EQ(0, doc->m_liste.satzanz);
    EXPECT_TRUE(Ref_Null(doc->m_liste.erstsatz));
    // The views hold references to records of the area. They have to be cleared together with the
    // records, or they would point to records that no longer exist.
    EXPECT_TRUE(Ref_Null(v.m_topsatz));
    EXPECT_TRUE(Ref_Null(v.m_cursor.satz));
    EXPECT_EQ(1, doc->m_herkunft);
    EXPECT_EQ(0, doc->m_formstand.satzueberlauf);
    EXPECT_EQ(0, doc->m_format.subcode);
    EXPECT_EQ(0x40, doc->m_rdwfueller[0]);
    EXPECT_EQ(u'\0', doc->m_ferninfo->archiv[0]);
    EXPECT_EQ(u'\0', doc->m_ferninfo->element[0]);
}

// A file kept open for its record texts is given back when the area is emptied
// or destroyed: another area can then read it exclusively.
TEST_F(Arbeitsbereich, EmptyingOrDestroyingGivesTheFileBack) {
    TempVerz tmp;
    const std::u16string pfad = NameFromNative(tmp / "daten.txt");
    SchreibDatei(tmp / "daten.txt", "abc\n");
    // Tries to open the file exclusively through a second object. It counts as free only if
    // opening returns 0 and the exclusive handle is really there. The probe is local, so its own
    // hold ends with the call and does not block the next opening.
    const auto ExklusivFrei = [&pfad] {
        CDatei probe;
        probe.m_att.m_encoding = ENCODING_CHAR;
        return Open_File(DATEI_LESEN_EXKL, pfad, probe, 0) == 0 && probe.m_exklhandle >= 0;
    };

    CKalDoc* doc = Neu();
    // Both encodings are set to something other than ENCODING_NONE, so that the reset by
    // DeleteContents can be seen.
    doc->m_dateiatt.m_encoding = ENCODING_UTF;
    doc->m_datei.m_att.m_encoding = ENCODING_CHAR;
    ASSERT_EQ(0, Open_File(DATEI_LESEN_EXKL, pfad, doc->m_datei, 0));
    ASSERT_GE(doc->m_datei.m_exklhandle, 0);
    doc->m_exklusiv = 1;
    // Proves that the hold works at all; otherwise the later checks would succeed without anything
    // being given back.
    EXPECT_FALSE(ExklusivFrei());
    doc->DeleteContents();
    EXPECT_EQ(DATEI_KEINHANDLE, doc->m_datei.m_exklhandle);
    EXPECT_EQ(0, doc->m_exklusiv);
    EXPECT_EQ(ENCODING_NONE, doc->m_dateiatt.m_encoding);
    EXPECT_EQ(ENCODING_NONE, doc->m_datei.m_att.m_encoding);
    EXPECT_TRUE(ExklusivFrei());

    // DeleteContents has reset the encoding, so it is set again before the second opening.
    doc->m_datei.m_att.m_encoding = ENCODING_CHAR;
    ASSERT_EQ(0, Open_File(DATEI_LESEN_EXKL, pfad, doc->m_datei, 0));
    doc->m_exklusiv = 1;
    doc->OnCloseDocument();
    // Only the file is checked from here on; the document must not be touched after it was closed.
    EXPECT_TRUE(ExklusivFrei());
}

} // namespace
