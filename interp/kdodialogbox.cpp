// DIALOG, DIALOGBOX and TEST.
// - DIALOG suspends the procedure of the -i command file so the user can work
//   until RETURN continues it; only there and only on its first level.
// - DIALOGBOX kind,title,directory,name,#S<a>[,#S<b>,#I<c> | ,#I<c>] shows the
//   file-open (open, openmulti) or file-save dialog (save) and stores the names
//   chosen: the path in #S<a>; for openmulti the directory in #S<a>, the names
//   in #S<b> (each ended by a NUL, the list by a second one) and their number in
//   #I<c>, or with #I<c> alone every path as a line of the list file #S<a> names.
// - TEST writes a fixed line to the standard output.
#include "core/arbhilf.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/puffertab.h"
#include "interp/arbfenster.h"
#include "interp/dateihilfen.h"
#include "interp/kdohandler.h"
#include "interp/textoperand.h"
#include "interp/variablen.h"
#include "platform/datei.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "platform/uihost.h"
#include "interp/kdodatei.h"
#include "interp/kdoziel.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The -i command file runs in its work area as a procedure.
bool IDatei_Laeuft() {
    const CKalDoc* arb = doktab[ARB_KDODATEI];
    return arb && arb->m_proz.alsproz;
}

int DialogBox_Fehler() {
    Meld_ERRNr(MELD_3021);
    return 1;
}

// A text operand followed by ','; false when it does not evaluate.
bool Lies_TextKomma(const char16_t*& p, CKalDoc* doc, std::u16string& text) {
    std::vector<char16_t> puf(static_cast<size_t>(maxsatzlen) + 2);
    short len = 0;
    const char16_t* ende = nullptr;
    if (Ausw_TextOperand(p, puf.data(), &len, &ende, doc, 1, 0) < 0 || !ende || *ende != u',') return false;
    text.assign(puf.data(), static_cast<size_t>(len));
    p = ende + 1;
    return true;
}

// A variable #S<n> or #I<n> (the configured sign, either case of the letter) at
// p; -1 when there is none or the number is outside 0..99.
int DialogBox_Variable(const char16_t*& p, char16_t art) {
    if (p[0] != variablesign[0] || Gross_Ascii(p[1]) != art) return -1;
    const char16_t* q = p + 2;
    int n = 0, ziffern = 0;
    while (Ist_Ziffer(*q) && ziffern < 3) {
        n = n * 10 + (*q++ - u'0');
        ++ziffern;
    }
    if (ziffern == 0 || n >= VARI_ANZ || Ist_Ziffer(*q)) return -1;
    p = q;
    return n;
}

void Setze_Text(int n, std::u16string_view text) {
    Set_VarS(n, text.data(), static_cast<int>(text.size()));
}

// The list file of openmulti with #I<c> alone: one full path a line. 0, or 1
// after 3050 when the file cannot be written.
int Schreib_Liste(std::u16string_view listenname, const std::vector<std::u16string>& namen) {
    kalw::Datei datei;
    int rc = listenname.empty()
                 ? ENOENT
                 : datei.Open(listenname, kalw::DM_SCHREIBEN | kalw::DM_ANLEGEN | kalw::DM_LEEREN);
    for (size_t i = 0; rc == 0 && i < namen.size(); ++i) {
        const std::string zeile = kalw::NameToNative(namen[i]) + "\n";
        rc = datei.Write(zeile.data(), zeile.size());
    }
    if (datei.IsOpen() && datei.Close() != 0 && rc == 0) rc = EIO;
    if (rc == 0) return 0;
    Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3050), listenname));
    dmsflag = 1;
    return 1;
}

} // namespace

int Ausf_Dialog(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    if (dialogmodus) {
        Meld_ERRNr(MELD_3174);
        return 1;
    }
    const bool imodus = batchmodus == 1 || (batchmodus == 2 && inputstufe == 1 && IDatei_Laeuft());
    if (!imodus) {
        Meld_ERR(u"Command DIALOG only allowed in input-procedure started with -i\n");
        Meld_Stelle(nullptr);
        return 1;
    }
    if (prozstufe > 1 || (batchmodus == 1 && inputstufe > 1)) {
        Meld_ERR(u"Command DIALOG only allowed in first procedure-level\nbut not in nested procedures\n");
        Meld_Stelle(nullptr);
        return 1;
    }
    CKalDoc* daten = datastufe >= 0 && datastufe <= DATASTUFE_MAX ? dataarbtab[datastufe] : nullptr;
    const std::u16string arg(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    Box_Info(kalw::Str_Format(Get_ResString(MELD_3375), arg, daten ? static_cast<int>(daten->m_doknum) : 0));
    dialogmodus = 1;
    dialogunterbr = 1;
    if (daten) Zeige_ArbFenster(daten);
    return 0;
}

int Kdo_Dialog(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    return Kdo_Aufruf(Ausf_Dialog, doc, view, kdowort, text, laenge);
}

int Kdo_DialogBox(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    const std::u16string arg(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    const size_t komma = arg.find(u',');
    if (komma == std::u16string::npos) return DialogBox_Fehler();
    std::u16string art = arg.substr(0, komma);
    for (char16_t& c : art)
        c = Gross_Ascii(c);
    const bool oeffnen = art == u"OPEN", mehrere = art == u"OPENMULTI", sichern = art == u"SAVE";
    if (!oeffnen && !mehrere && !sichern) return DialogBox_Fehler();

    kalw::FileDialogRequest anfrage;
    const char16_t* p = arg.c_str() + komma + 1;
    if (!Lies_TextKomma(p, doc, anfrage.title) || !Lies_TextKomma(p, doc, anfrage.initialDir) ||
        !Lies_TextKomma(p, doc, anfrage.initialName))
        return DialogBox_Fehler();
    const int a = DialogBox_Variable(p, u'S');
    int b = -1, c = -1;
    if (a < 0) return DialogBox_Fehler();
    if (mehrere) {
        if (*p++ != u',') return DialogBox_Fehler();
        if ((b = DialogBox_Variable(p, u'S')) >= 0) {
            if (b == a || *p++ != u',') return DialogBox_Fehler();
        }
        if ((c = DialogBox_Variable(p, u'I')) < 0) return DialogBox_Fehler();
    }
    if (*p) return DialogBox_Fehler();

    anfrage.save = sichern;
    anfrage.multiSelect = mehrere;
    if (dateifilter) anfrage.filter = dateifilter;
    const std::vector<std::u16string> namen = FileDialog_DoModal(anfrage);

    int rc = 0;
    if (!mehrere) {
        Setze_Text(a, namen.empty() ? std::u16string() : namen.front());
    } else if (b >= 0) {
        if (namen.size() == 1) {
            const size_t strich = namen[0].rfind(u'/');
            const bool geteilt = strich != std::u16string::npos;
            Setze_Text(a, geteilt ? namen[0].substr(0, strich) : std::u16string());
            Setze_Text(b, geteilt ? namen[0].substr(strich + 1) : namen[0]);
            Set_VarI(c, geteilt ? 1 : 0);
        } else if (!namen.empty()) {
            // The names of one directory: the directory, then each name ended by a NUL.
            const size_t strich = namen[0].rfind(u'/');
            Setze_Text(a, strich == std::u16string::npos ? std::u16string() : namen[0].substr(0, strich));
            std::u16string liste;
            for (const std::u16string& n : namen) {
                const size_t s = n.rfind(u'/');
                liste += s == std::u16string::npos ? n : n.substr(s + 1);
                liste += u'\0';
            }
            liste += u'\0';
            Setze_Text(b, liste);
            Set_VarI(c, static_cast<int64_t>(namen.size()));
        } else {
            Set_VarI(c, 0);
        }
    } else if (!namen.empty()) {
        std::vector<char16_t> puf(static_cast<size_t>(maxsatzlen) + 1);
        const int n = Get_VarS(a, puf.data(), false);
        rc = Schreib_Liste(std::u16string_view(puf.data(), static_cast<size_t>(n)), namen);
        if (rc == 0) Set_VarI(c, static_cast<int64_t>(namen.size()));
    } else {
        Set_VarI(c, 0);
    }
    kalw::CViewBase* fokus = view ? view->Basis_View() : nullptr;
    Set_FocusView(fokus);
    return rc;
}

int Kdo_Test(KdoZiel&, const char16_t*, char16_t*, int) {
    const std::string text = "abcdefghijklmnopq";
    std::printf("**%s**%s**%s**", text.c_str(), text.substr(0, 4).c_str(), text.substr(3, 4).c_str());
    std::fflush(stdout);
    return 0;
}
