// Deleting the last record of an area read from a file, by each way a user has:
// the D line command of the Enter pass, DELETE, ON ... DELETE and DMR. The area
// stays the user's file (name, record separator, code, exclusive hold), is
// marked modified, and UNDO brings back the record with its line number and
// the state before, the earlier undo entries included. Each way runs on an area
// in memory, in OPEN mode (texts left in the file) and in the page file, with a
// painted window (whose rows below the end stay in the list) and without.
// Seen by hand: the tab showed "DATEI.000" without " *" and UNDO brought the
// record back as line 0.0100.
#include "ansicht_fixture.h"

#include "core/undo.h"

#include <fstream>
#include <string>

namespace {

using ansichttest::AnsichtTest;
using ansichttest::U8;

class LetzterSatz : public AnsichtTest {
  protected:
    // What a save and the tab depend on besides the records.
    std::string Zustand(int n) {
        CKalDoc* d = doktab[n];
        return U8(d->GetPathName()) + "|" + U8(d->GetTitle()) + "|modif " + std::to_string(d->IsModified()) +
               "|code " + std::to_string(d->m_format.code) + "|trenner " +
               U8(std::u16string(d->m_format.satztrenner, static_cast<size_t>(d->m_format.satztrennerlen))) +
               "|exkl " + std::to_string(d->m_exklusiv);
    }
    // The area's one record deleted the way named.
    void Loesche(const std::string& weg) {
        CKalDoc* d = doktab[1];
        CKalView* v = View(1);
        if (weg == "line command D") {
            Get_Satz(d->m_liste.erstsatz, d)->markzeichen = u'D'; // as typed into the mark column
            v->OnKeyDown(0x0D, 1, 0);
            Male(1);
            v->OnChar(13, 1, 0);
            Male(1);
            v->OnKeyUp(0x0D, 1, 0);
        } else if (weg == "DMR") {
            SatzKopf* k = Get_Satz(d->m_liste.erstsatz, d);
            k->markbits = static_cast<uint8_t>(k->markbits | v->m_viewbit);
            EXPECT_EQ(0, Kdo(1, u"DMR"));
        } else {
            EXPECT_EQ(0, Kdo(1, weg == "DELETE" ? u"DELETE &" : u"ON & FIND 'E' DELETE")) << weg << Boxen();
        }
    }
    std::u16string Datei(const std::string& name, const std::string& inhalt) {
        const std::string pfad = verz + "/" + name;
        std::ofstream(pfad, std::ios::binary) << inhalt;
        return kalw::Utf8ToU16(pfad);
    }
};

TEST_F(LetzterSatz, DeletingTheLastRecordKeepsTheFileAndUndoBringsItBack) {
    const char* wege[] = {"line command D", "DELETE", "ON DELETE", "DMR"};
    // Memory, OPEN mode (the text stays in the file), the page file.
    const char16_t* lesearten[] = {u"", u",O", u",P"};
    // A painted window appends rows below the end, so the list keeps entries;
    // without a paint (a command file) the record is the list's last entry.
    for (const bool gemalt : {true, false})
        for (const char16_t* art : lesearten)
            for (const char* weg : wege) {
                if (!gemalt && std::string(weg) == "line command D") continue; // typed into a window
                Neu();
                const std::string wo = std::string(weg) + " READ" + U8(art) + (gemalt ? " painted" : "");
                const std::u16string pfad = Datei("one.txt", "eins\n");
                ASSERT_EQ(0, Kdo(1, u"READ '" + pfad + u"'" + art)) << wo << Boxen();
                if (gemalt) Zeige(1, 40, 10);
                EXPECT_EQ(0, Kdo(1, u"UPPER")); // an earlier entry that must stay
                CKalDoc* d = doktab[1];
                d->Reset_Modif(); // as a save leaves it: the deletion must mark it again
                const std::string vorher = Zustand(1);
                ASSERT_EQ("10000:EINS", Bild(1, true)) << wo;
                ASSERT_NE(std::string::npos, vorher.find("one.txt|")) << wo << " " << vorher;
                ASSERT_NE(std::string::npos, vorher.find("|modif 0|")) << wo << " " << vorher;
                // The same file, now with the modified mark in the tab and the flag.
                std::string zustand = vorher;
                zustand.replace(zustand.find("|modif 0|"), 9, " *|modif 1|");

                Loesche(weg);
                if (gemalt) Male(1);
                EXPECT_EQ("", Bild(1)) << wo;
                EXPECT_EQ(0, d->m_liste.satzanz) << wo;
                if (!gemalt) {
                    EXPECT_TRUE(Ref_Null(d->m_liste.erstsatz)) << wo;
                }
                EXPECT_EQ(zustand, Zustand(1)) << wo;

                EXPECT_EQ(0, Kdo(1, u"UNDO")) << wo << Boxen();
                if (gemalt) Male(1);
                EXPECT_EQ("10000:EINS", Bild(1, true)) << wo;
                EXPECT_EQ(zustand, Zustand(1)) << wo;
                EXPECT_EQ(0, Kdo(1, u"UNDO")) << wo << Boxen();
                EXPECT_EQ("10000:eins", Bild(1, true)) << wo;
            }
}

} // namespace
