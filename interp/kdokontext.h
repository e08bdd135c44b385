// The record of the command being executed. It describes the innermost
// command: a nested command (a procedure line, DO, a follow-up line) fills it
// for its own run and gives it back when it ends, so the enclosing command reads
// its own again. After the outermost command it still describes that one.
#pragma once

#include <cstdint>

class CKalDoc;
class KdoZiel;

struct KdoKontext {
    CKalDoc* doc = nullptr;              // area of the command (dispatcher)
    KdoZiel* view = nullptr;             // its target; m_kdo.param holds the argument text (dispatcher)
    const char16_t* kdowort = nullptr;   // the keyword (dispatcher)
    const char16_t* prozzeile = nullptr; // text of the procedure line being run (procedures)
    int32_t prozzeilnum = 0;             // its line number, 1/10000 units (procedures)
    int32_t paramlaenge = 0;             // length of the argument text (dispatcher)
    CKalDoc* datadoc = nullptr;          // data area of the running procedure (procedures)
    CKalDoc* prozdoc = nullptr;          // area of the running procedure (procedures)
};

extern KdoKontext* kdokontext; // never null

constexpr int KDOPARAM_LEN = 1025; // units of a view's argument buffer (KdoZiel::m_kdo.param)
// The argument text of the command's view: a buffer of KDOPARAM_LEN units,
// terminated unless full; null without a view.
const char16_t* Kdo_ParamPuffer(const KdoKontext& k);
