// The commands of the plug-in host: one function per command id, run on the
// host's work area. Arguments carry up to three fields separated by 0x1A: field
// 1 before the first, field 2 between the first and the second, field 3 the
// rest. MARK and DEBUG run as the command handlers on the area's first view,
// with an argument composed from the fields; a field that would change what
// that argument says (more options, a cut text) is refused with a protocol
// line, never cut.
#include "shell/pluginbefehl.h"

#include "core/arbhilf.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/shelldienste.h"
#include "dialogs/filetrans.h"
#include "dialogs/optneu.h"
#include "dialogs/progtast.h"
#include "dialogs/syhilidialog.h"
#include "interp/arbfenster.h"
#include "interp/kdohandler.h"
#include "interp/kdopuffer.h"
#include "interp/kdoziel.h"
#include "lang/outline.h"
#include "platform/format.h"
#include "shell/hauptfenster.h"
#include "shell/menue.h"
#include "shell/programminfo.h"
#include "view/kalview.h"
#include "view/pluginpos.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char16_t PLUG_TRENNER = 0x1A;
// The longest argument composed for MARK or DEBUG: what a command line holds.
constexpr size_t PLUG_ARGMAX = KDOFELD_LEN;

struct PlugFelder {
    std::u16string_view f1, f2, f3;
};

PlugFelder Plug_Zerlege(std::u16string_view arg) {
    PlugFelder f;
    const size_t a = arg.find(PLUG_TRENNER);
    f.f1 = arg.substr(0, a);
    if (a == std::u16string_view::npos) return f;
    const size_t b = arg.find(PLUG_TRENNER, a + 1);
    f.f2 = arg.substr(a + 1, b == std::u16string_view::npos ? std::u16string_view::npos : b - a - 1);
    if (b != std::u16string_view::npos) f.f3 = arg.substr(b + 1);
    return f;
}

// A decimal integer with optional blanks around it and an optional sign; false
// for anything else or a value outside 32 bits.
bool Plug_LiesZahl(std::u16string_view t, int32_t& wert) {
    while (!t.empty() && t.front() == u' ')
        t.remove_prefix(1);
    while (!t.empty() && t.back() == u' ')
        t.remove_suffix(1);
    bool minus = false;
    if (!t.empty() && (t.front() == u'-' || t.front() == u'+')) {
        minus = t.front() == u'-';
        t.remove_prefix(1);
    }
    if (t.empty() || t.size() > 10) return false;
    int64_t n = 0;
    for (char16_t c : t) {
        if (c < u'0' || c > u'9') return false;
        n = n * 10 + (c - u'0');
    }
    if (minus) n = -n;
    if (n < INT32_MIN || n > INT32_MAX) return false;
    wert = static_cast<int32_t>(n);
    return true;
}

void Plug_Protokoll(const std::u16string& zeile) {
    Prot_Text(zeile.c_str(), 0, 1);
}

// A field passed as an operand of the composed argument: it may say what the
// operand says (its own syntax is the command's), but never end the operand
// and add further ones, open a text or end the command.
bool Plug_FeldErlaubt(int id, std::u16string_view feld, int nr) {
    auto verboten = [](char16_t c) {
        return c == 0 || c == u',' || c == u'\'' || c == u'"' || (quotezeichen && c == quotezeichen[0]) ||
               (quotezeichen2 && c == quotezeichen2[0]) || (cmdsplit && c == cmdsplit[0]);
    };
    if (std::none_of(feld.begin(), feld.end(), verboten)) return true;
    Plug_Protokoll(kalw::Str_Format(Get_ResString(MELD_3793), id, nr));
    return false;
}

// Runs handler f on the area's first view with the composed argument; the
// views are updated afterwards. An argument longer than a command line is
// refused.
void Plug_Kdo(int id, KdoFunktion f, CKalDoc* doc, const char16_t* wort, const std::u16string& arg) {
    if (arg.size() > PLUG_ARGMAX) {
        Plug_Protokoll(kalw::Str_Format(Get_ResString(MELD_3792), id, static_cast<int>(arg.size()),
                                        static_cast<int>(PLUG_ARGMAX)));
        return;
    }
    // The handler may work in the buffer as in a view's command buffer.
    std::vector<char16_t> puf(std::max<size_t>(KDOTEXT_LEN, static_cast<size_t>(std::max(satzpuflen, 0)) + 1),
                              0);
    std::copy(arg.begin(), arg.end(), puf.begin());
    if (f == Kdo_Mark) markvonplugin = 1;
    Kdo_Aufruf(f, doc, Get_ErstesZiel(doc), wort, puf.data(), static_cast<int>(arg.size()));
    markvonplugin = 0;
    doc->UpdateViews();
}

// 1011, 1013, 1017: a marker of kind 0 (N), 1 (W) or 2 (E) with a note on the range.
void Plug_SetzeMarker(int id, CKalDoc* doc, const PlugFelder& f) {
    if (f.f3.empty()) return;
    static constexpr std::u16string_view ARTEN[] = {u"0", u"1", u"2"};
    const auto art = std::find(std::begin(ARTEN), std::end(ARTEN), f.f2);
    if (art == std::end(ARTEN)) {
        Plug_Protokoll(kalw::Str_Format(Get_ResString(MELD_3791), id));
        return;
    }
    if (!Plug_FeldErlaubt(id, f.f1, 1)) return;
    if (f.f3.find(char16_t{0}) != std::u16string_view::npos) {
        Plug_Protokoll(kalw::Str_Format(Get_ResString(MELD_3793), id, 3));
        return;
    }
    const char16_t quote = quotezeichen && quotezeichen[0] ? quotezeichen[0] : u'\'';
    std::u16string text(1, quote);
    for (char16_t c : f.f3) {
        text += c;
        if (c == quote) text += c;
    }
    text += quote;
    const char16_t buchstabe = u"NWE"[art - std::begin(ARTEN)];
    Plug_Kdo(id, Kdo_Mark, doc, u"MARK",
             kalw::Str_Format(u"R=%s,%c,%s,E=Y", f.f1, static_cast<int>(buchstabe), text));
}

void Plug_Debug(int id, CKalDoc* doc, std::u16string_view bereich, std::u16string_view rest) {
    if (!Plug_FeldErlaubt(id, bereich, 1)) return;
    Plug_Kdo(id, Kdo_Debug, doc, u"DEBUG", kalw::Str_Format(u"R=%s,%s", bereich, rest));
}

PluginAntwort Plug_Text(std::u16string text) {
    PluginAntwort a;
    a.null = false;
    a.text = std::move(text);
    return a;
}

PluginAntwort Plug_Holen(CKalDoc* doc, int nr) {
    std::u16string text;
    if (!doc->Plugin_Holen(nr, text)) return {};
    return Plug_Text(std::move(text));
}

// The view the dialogs act for: the active one, else the area's first.
CKalView* Plug_AktiveView(CKalDoc* doc) {
    if (CKalView* v = Fokus_View()) return v;
    return Get_ErsteView(doc);
}

void Plug_FokusZurueck(CKalDoc* doc) {
    if (CKalView* v = Plug_AktiveView(doc))
        Set_FocusView(v);
    else
        Set_FocusView(nullptr);
}

PluginAntwort Plug_Outline(CKalDoc* doc) {
    doc->m_outlinealt = 0;
    doc->m_outline.m_outlinegemeldet = 0;
    doc->m_outline.m_refoffen = 0;
    if (doc->m_sprache == 0) return {};
    if (Outline_Aufbau(doc, OUTLINE_PLUGINNEU) == OUTLINE_ABGEBROCHEN) {
        std::u16string weg;
        doc->Plugin_Holen(1, weg);
        return Plug_Text(u"-1\x1A-1\x1A"
                         u"0\x1A"
                         u"0\x1A*Abortion*\x1A\x1A");
    }
    return Plug_Holen(doc, 1);
}

} // namespace

PluginAntwort Plugin_Befehl(CKalDoc* doc, int id, std::u16string_view argument) {
    const PlugFelder f = Plug_Zerlege(argument);
    int32_t zahl = 0;
    switch (id) {
    case 1001:
        if (doc && !f.f1.empty() && Frage_ArbUeberschreib(doc) == kalw::ID_YES) {
            const std::u16string name(f.f1);
            doc->DeleteContents();
            if (doc->OnOpenDocument(name.c_str())) doc->SetPathName(doc->m_dateiname, true);
            doc->m_neumessen = 1;
            doc->UpdateViews();
        }
        break;
    case 1002:
        Plugin_GeheBereich(f.f1);
        break;
    case 1003:
        if (doc && Plug_LiesZahl(f.f1, zahl)) {
            Plugin_GeheZeile(doc, zahl);
            Plugin_SetMarker(doc, 0);
        }
        break;
    case 1004:
        // The main window closes as the user's close does, with the save
        // questions; the request is carried out after this reply.
        Dienst_ProgEnde();
        break;
    case 1005:
        if (!doc) break;
        if (CKalView* v = Plug_AktiveView(doc)) OnOptionen(v);
        Plug_FokusZurueck(doc);
        break;
    case 1006:
        if (!doc) break;
        Syhili_Dialog();
        Plug_FokusZurueck(doc);
        break;
    case 1007:
        if (!doc) break;
        FileTrans_Einstellungen();
        Plug_FokusZurueck(doc);
        break;
    case 1008:
        if (!doc) break;
        ProgTast_Dialog();
        Plug_FokusZurueck(doc);
        break;
    case 1009:
        if (!doc) break;
        if (CKalView* v = Plug_AktiveView(doc)) v->OnCmdMemShow();
        Plug_FokusZurueck(doc);
        break;
    case 1010:
        return doc ? Plug_Outline(doc) : PluginAntwort{};
    case 1011:
    case 1013:
    case 1017:
        if (doc) Plug_SetzeMarker(id, doc, f);
        break;
    case 1012:
        if (!doc || !Plug_FeldErlaubt(id, f.f1, 1)) break;
        Plug_Kdo(id, Kdo_Mark, doc, u"MARK", kalw::Str_Format(u"R=%s,C", f.f1));
        Set_FocusView(static_cast<kalw::CDocBase*>(doc));
        break;
    case 1014:
        if (doc && Plug_LiesZahl(f.f1, zahl)) Plugin_GeheMarker(doc, zahl);
        break;
    case 1016:
        if (doc && Plug_LiesZahl(f.f1, zahl)) {
            const int32_t n = zahl >= 0 ? Plugin_OffsetZeile(doc, zahl) : 0;
            if (n > 0)
                Plugin_GeheMarker(doc, n);
            else
                Plugin_SetMarker(doc, 0);
        }
        break;
    case 1015:
        if (!doc) break;
        if (auto* ziel = dynamic_cast<MenueZiel*>(hauptfenster))
            ziel->Menue_Fenster(MenueHandlung::Info, ID_INFO);
        Plug_FokusZurueck(doc);
        break;
    case 1018:
        return Plug_Text(kalw::Str_Format(u"%s\x1A%d\x1A",
                                          CKalDoc::Plugin_Maskiere(fensterschrift.aktbildname),
                                          fensterschrift.bildgroesse / 10));
    case 1019:
    case 1100:
    case 1101:
    case 1102:
    case 1202:
    case 1204:
    // The reply frame hands each text over: there is nothing to free.
    case 1020:
    case 1021:
    case 1022:
    case 1023:
    case 1024:
        break;
    case 1025:
    case 1026:
        if (doc && f.f1 != u"0" && Plug_FeldErlaubt(id, f.f2, 2))
            Plug_Debug(id, doc, f.f1, u"B" + std::u16string(f.f2));
        break;
    case 1027:
    case 1028:
        if (doc && Plug_FeldErlaubt(id, f.f2, 2)) Plug_Debug(id, doc, f.f1, u"B" + std::u16string(f.f2));
        break;
    case 1200:
        if (!doc || !Plug_LiesZahl(f.f1, zahl) || zahl == 0) break;
        Plugin_SetMarker(doc, zahl);
        Plug_Debug(id, doc, kalw::Str_Format(u"%d", zahl), u"C2");
        break;
    case 1201:
        if (doc) Plug_Debug(id, doc, u"0", u"C1");
        break;
    case 1203:
        if (doc) Plug_Debug(id, doc, u"0", u"C0");
        break;
    case 2000:
        if (pluginversion.empty()) pluginversion = std::u16string(argument);
        return doc ? Plug_Holen(doc, 0) : PluginAntwort{};
    case 2001:
    case 2002:
    case 2003:
        return doc ? Plug_Holen(doc, id - 2000) : PluginAntwort{};
    default: {
        PluginAntwort a;
        a.status = PLUGIN_UNBEKANNT;
        return a;
    }
    }
    return {};
}
