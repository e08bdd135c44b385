// SDFTEST [P=profile]: has the SDF procedure of the area checked on a host
// through the command procedure "sdftest.zub.proc", which fills in MARK lines;
// then the local structure check adds its own marks and the view goes to the
// first mark.
//
// The profile name and the block texts end up inside the @INPUT call's
// parameter list, so a profile name may only hold the characters of a profile
// name, and quotes inside the sdftest='...' literal are doubled: a quote, comma
// or parenthesis from outside could otherwise rewrite the call. Refusals show a
// status-line text and run nothing.
#include "dialogs/kdosdftest.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/sondersetz.h"
#include "dialogs/ftprofdialog.h"
#include "fileio/dateimenue.h"
#include "interp/kdoausf.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"
#include "lang/sdfparam.h"
#include "lang/sdfstruktur.h"
#include "lang/syhilidaten.h"
#include "platform/format.h"
#include "transfer/ftprofil.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

unsigned char sdftestlaeuft = 0;

namespace {

// An entry of the program-block list: name at 0, first and last line number at
// 35 and 47, 59 characters with the terminator.
constexpr size_t BLOCK_EINTRAG = 59;
constexpr size_t BLOCK_NAME = 0, BLOCK_NAMELEN = 34;
constexpr size_t BLOCK_ERSTE = 35, BLOCK_LETZTE = 47, BLOCK_NUMLEN = 11;

// The answers of Get_FtProfil.
constexpr int PROFIL_OPENFT = 1, PROFIL_FTP = 2;

std::u16string_view Ohne_Blanks(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == 0))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == 0))
        s.remove_suffix(1);
    return s;
}

// The text inside a quoted literal: every quote doubled.
std::u16string Im_Literal(std::u16string_view text) {
    std::u16string s;
    s.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'\'') s += u'\'';
        s += c;
    }
    return s;
}

bool Ist_NamensZeichen(char16_t c) {
    const char16_t g = Gross_Ascii(c);
    if ((g >= u'A' && g <= u'Z') || (c >= u'0' && c <= u'9')) return true;
    // Latin-1 letters, without the multiplication and division signs
    if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) return true;
    return c == u'-' || c == u'_' || c == u'$' || c == u'.';
}

void Status(int id) {
    Show_StatusText(Get_ResString(id));
}

void Status(int id, std::u16string_view name) {
    Show_StatusText(kalw::Str_Format(Get_ResString(id), name));
}

// The profile to use: P= (checked), else the area's remote profile when it is
// a complete openFT profile (checked), else the default. False after 3479.
bool Waehle_Profil(CKalDoc* doc, std::u16string_view arg, std::u16string& profil) {
    if (arg.size() >= 2 && (arg[0] == u'P' || arg[0] == u'p') && arg[1] == u'=') {
        profil.assign(arg.substr(2));
    } else {
        std::u16string fern = u"!rprofil";
        const bool ersetzt = String_SondErsetz(fern, doc, 0) != 0;
        profil = SDFTEST_STDPROFIL;
        if (!ersetzt || fern.empty() || Get_FtProfil(fern, nullptr) != PROFIL_OPENFT) return true;
        profil = fern;
    }
    if (SdfTest_ProfilNameOk(profil)) return true;
    Status(MELD_3479, profil);
    return false;
}

// A missing default profile outside procedures: the profile dialog, prefilled
// for the usual host connection. True when the user wrote the profile (the
// dialog's OK also brings the profile tree up to date).
bool Profil_Anlegen() {
    Meld_MSGNr(MELD_3473);
    CFtProfDlg dlg;
    dlg.m_modus = FTPROF_NEU;
    dlg.m_ebene = 2;
    // The check runs over openFT: a profile of another type would be refused
    // with 3481 by the next SDFTEST.
    dlg.Typ_Waehlen(FTTYP_OPENFT_BS2);
    dlg.m_profilname = SDFTEST_STDPROFIL;
    dlg.m_ftname = u"PCSYSTEM";
    dlg.m_ftpartner = u"$FJAM";
    dlg.m_stdcode = codeebcdic8;
    return dlg.DoModal() == kalw::ID_OK;
}

// The end after the calls: the outcome in the status line, the local check's
// marks, and the view on the first mark.
int Abschluss(KdoZiel& ziel, CKalDoc* doc) {
    if (!sdffehler) Status(MELD_3475);
    int rc = 0;
    if (shlok) rc = Check_SDFNeu(doc, ziel.Sicht(), nullref, 0, 1, 1, 0);
    if (sdffehler) {
        Ausf_KdoZeile(ziel, u"--", KDOMODUS_INTERN, nullptr);
        // Shift+F4, the view's key for the next marked record, as S replays it.
        Ausf_KdoZeile(ziel, u"S --", KDOMODUS_INTERN, nullptr);
    }
    return rc;
}

} // namespace

bool SdfTest_ProfilNameOk(std::u16string_view name) {
    if (name.empty() || name.size() > SDFTEST_PROFILMAX) return false;
    for (char16_t c : name)
        if (!Ist_NamensZeichen(c)) return false;
    return true;
}

std::vector<std::u16string> SdfTest_Aufrufe(std::u16string_view profil,
                                            const std::vector<SdfTestBlock>& bloecke, unsigned char stmt) {
    const std::u16string kopf =
        u"@input'sdftest.zub.proc'(" + std::u16string(profil) + u",!Datanum,!Pid,!Date,!Time";
    if (!stmt || bloecke.empty()) return {kopf + u",Y,KALU,N,sdftest='@SDFTEST')"};

    // A text reads ";@SDF" first "-" last "," first "-" last "PROG=" name ";@SDF" ...
    std::array<std::u16string, 3> texte;
    size_t akt = 0;
    bool offen = false; // a ";@SDF" group of the current text waits for its "PROG="
    bool voll = false;  // all texts are full; the remaining blocks are not sent
    for (size_t i = 0; i < bloecke.size() && !voll; ++i) {
        const SdfTestBlock& b = bloecke[i];
        if (i > 0 && b.programm != bloecke[i - 1].programm) {
            texte[akt] += u"PROG=" + bloecke[i - 1].programm;
            offen = false;
        }
        if (texte[akt].size() > SDFTEST_TEXTMAX) {
            texte[akt] += u"PROG=" + b.programm;
            offen = false;
            if (akt + 1 == texte.size()) {
                voll = true;
                break;
            }
            ++akt;
        }
        texte[akt] += offen ? u"," : u";@SDF";
        offen = true;
        texte[akt] += b.erste + u"-" + b.letzte;
    }
    if (!voll) texte[akt] += u"PROG=" + bloecke.back().programm;

    std::vector<std::u16string> aufrufe;
    aufrufe.push_back(kopf + u",Y,KALU" + (texte[1].empty() ? u",N" : u",Y") + u",sdftest='@SDFTEST" +
                      Im_Literal(texte[0]) + u"')");
    if (!texte[1].empty())
        aufrufe.push_back(kopf + u",N,KALU" + (texte[2].empty() ? u",N" : u",Y") + u",sdftest='" +
                          Im_Literal(texte[1]) + u"')");
    if (!texte[2].empty()) aufrufe.push_back(kopf + u",N,KALU,N,sdftest='" + Im_Literal(texte[2]) + u"')");
    return aufrufe;
}

bool SdfTest_Bloecke(CKalDoc* doc, std::vector<SdfTestBlock>& bloecke) {
    bloecke.clear();
    std::vector<char16_t> puf(BLOCK_EINTRAG * SDFTEST_BLOECKEMAX, u' ');
    int anzahl = 0;
    if (Syhili_SdfProgBloecke(doc, puf.data(), SDFTEST_BLOECKEMAX, &anzahl) != 0) return false;
    for (int i = 0; i < anzahl && i < SDFTEST_BLOECKEMAX; ++i) {
        const std::u16string_view e(puf.data() + static_cast<size_t>(i) * BLOCK_EINTRAG, BLOCK_EINTRAG);
        bloecke.push_back({std::u16string(Ohne_Blanks(e.substr(BLOCK_NAME, BLOCK_NAMELEN))),
                           std::u16string(Ohne_Blanks(e.substr(BLOCK_ERSTE, BLOCK_NUMLEN))),
                           std::u16string(Ohne_Blanks(e.substr(BLOCK_LETZTE, BLOCK_NUMLEN)))});
    }
    return true;
}

int Kdo_SdfTest(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    if (!doc) return 0;
    // A copy: text is the view's command buffer, which the commands run below reuse.
    const std::u16string argument(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    const std::u16string_view arg = Ohne_Blanks(argument);
    if (doc->m_liste.satzanz <= 0) {
        Status(MELD_3476);
        return 0;
    }
    if (shlok) {
        if (doc->m_sprache == 0 && Ausf_KdoZeile(ziel, u"@SHL SDF", KDOMODUS_INTERN, nullptr) != 0) return 1;
        if (doc->m_sprache < 1 || doc->m_sprache > SHL_SPRACHEN ||
            Syhili_SprachTab[doc->m_sprache - 1].kind != SHLART_SDF) {
            Status(MELD_3478);
            return 0;
        }
    }

    std::u16string profil;
    if (!Waehle_Profil(doc, arg, profil)) return 0;
    switch (Get_FtProfil(profil, nullptr)) {
    case PROFIL_OPENFT:
        break;
    case PROFIL_FTP:
        Status(MELD_3481, profil);
        return 0;
    default:
        if (prozstufe == 0 && inputstufe == 0 && Syhili_GleichOhneFall(profil, SDFTEST_STDPROFIL)) {
            if (!Profil_Anlegen()) {
                Status(MELD_3473);
                return 0;
            }
            break;
        }
        Status(MELD_3479, profil);
        return 0;
    }

    std::vector<SdfTestBlock> bloecke;
    if (sdfteststmt) SdfTest_Bloecke(doc, bloecke);
    const std::vector<std::u16string> aufrufe = SdfTest_Aufrufe(profil, bloecke, sdfteststmt);

    // Marks count from the first call on: a later call without findings must
    // not hide those of an earlier one.
    sdffehler = 0;
    const int doknum = doc->m_doknum;
    for (std::u16string aufruf : aufrufe) {
        String_SondErsetz(aufruf, doc, 0);
        sdftestlaeuft = 1;
        const short rc = Ausf_KdoZeile(ziel, aufruf.c_str(), KDOMODUS_INTERN, nullptr);
        sdftestlaeuft = 0;
        if (rc != 0) return 1; // the call has reported its failure
        // The procedure pumps messages: the area may have been closed meanwhile.
        if (doknum < 0 || doknum >= DOKTAB_SLOTS || doktab[doknum] != doc) return 0;
        // The cancel entry stopped the procedure, or it ended every level.
        if (prozabbruch || dateiabbruch) {
            Status(MELD_3480, profil);
            return 0;
        }
    }
    return Abschluss(ziel, doc);
}
