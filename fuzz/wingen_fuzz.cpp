// Fuzz target for the WINGEN statement language: each line of an input (UTF-8)
// runs as "WINGEN <line>" through the command line of a work area without a
// window, as a procedure of a batch run would (so errors also report their
// position). Afterwards every definition and slot must keep its bounds: at most
// 256 entries, texts of at most 500 characters, labels of at most 8, face names
// of at most 32, control ids from their counters.
//
// Built with -fsanitize=fuzzer it is a libFuzzer target; otherwise main() runs
// the same check over the files named as arguments.
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "interp/arbfenster.h"
#include "interp/eigdial.h"
#include "interp/kdoausf.h"
#include "interp/variablen.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "view/kalview.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

kalw::HeadlessUiHost wingen_host;

void Pruefe_Tabellen() {
    for (const EigDialDef& d : eigdialtab) {
        if (!d.controls.empty() && d.controls.size() != static_cast<size_t>(EIGDIAL_EINTRAEGE)) std::abort();
        if (d.count < 0 || d.count > EIGDIAL_EINTRAEGE || (d.count > 0 && d.controls.empty())) std::abort();
        if (d.groups < 0 || d.groups > d.count) std::abort();
        if (d.title && (d.title->empty() || d.title->size() > static_cast<size_t>(EIGDIAL_TEXTMAX)))
            std::abort();
        if (d.stdfont < 0 || d.stdfont >= EIGDIAL_SLOTANZ || d.stdcolour < 0 ||
            d.stdcolour >= EIGDIAL_SLOTANZ || d.stdbackground < 0 || d.stdbackground >= EIGDIAL_SLOTANZ)
            std::abort();
        if (d.nextid > EIGDIAL_ERSTEID + EIGDIAL_EINTRAEGE ||
            d.nextbutton > EIGDIAL_ERSTERKNOPF + EIGDIAL_EINTRAEGE)
            std::abort();
        for (int i = 0; i < d.count; ++i) {
            const EigDialCtrl& e = d.controls[static_cast<size_t>(i)];
            if (e.kind < EIGART_KNOPF || e.kind > EIGART_PASSWORT) std::abort();
            if ((e.id == 0) != (e.kind == EIGART_RADIOGRUPPE)) std::abort();
            if (e.text && e.text->size() > static_cast<size_t>(EIGDIAL_TEXTMAX)) std::abort();
            if (e.label.size() > static_cast<size_t>(EIGDIAL_LABELMAX)) std::abort();
            if (e.font < 0 || e.font >= EIGDIAL_SLOTANZ || e.colour < 0 || e.colour >= EIGDIAL_SLOTANZ ||
                e.background < 0 || e.background >= EIGDIAL_SLOTANZ)
                std::abort();
        }
    }
    for (const EigDialFont& f : eigfonttab)
        if (f.logfont.name.size() > 32 || (f.created && f.logfont.name.empty())) std::abort();
    if (eigdialakt >= EIGDIAL_ANZ) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool bereit = [] {
        wingen_host.echoToStderr = false;
        wingen_host.keepLog = false; // one message per rejected statement would pile up
        kalw::SetUi(&wingen_host);
        return Handle_Areas(1) == 1;
    }();
    if (!bereit) std::abort();
    // A clean context for every input; the view goes after its area, as a frame's does.
    static std::unique_ptr<CKalView> view;
    Reset_ProgKontext();
    view.reset();
    Create_Arb(0);
    CKalDoc* doc = doktab[0];
    if (!doc) std::abort();
    view = std::make_unique<CKalView>();
    view->AttachDocument(doc);
    Set_VarI(1, -32769);
    Set_VarI(2, INT64_MAX);
    Set_VarI(3, 30);
    Set_VarS(1, u"Sans", 4);
    batchmodus = 1;

    const std::u16string text = kalw::Utf8ToU16(std::string(reinterpret_cast<const char*>(data), size));
    size_t anfang = 0;
    while (anfang <= text.size()) {
        size_t ende = text.find(u'\n', anfang);
        if (ende == std::u16string::npos) ende = text.size();
        // The command field holds 1024 units; the dispatcher cuts what is longer.
        const std::u16string zeile = u"WINGEN " + text.substr(anfang, std::min<size_t>(ende - anfang, 1000));
        Ausf_KdoZeile(*view, zeile.c_str(), KDOMODUS_INTERN, nullptr);
        Pruefe_Tabellen();
        anfang = ende + 1;
    }
    batchmodus = 0;
    return 0;
}

#include "fuzz/dateilauf.h"
