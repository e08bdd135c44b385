// The buffers of the command running in one view. The interpreter owns their
// meaning (interp/kdoausf.cpp fills them, handlers read them); each view holds
// one set (KdoZiel::m_kdo) because a command line runs in the view that has
// the focus and a nested line in another view must not overwrite them.
#pragma once

#include "core/satzanker.h"

struct KdoTabEintrag;

constexpr int KDOFELD_LEN = 1024; // characters of the command field
constexpr int KDOTEXT_LEN = 1025; // units of a view's command buffers (1024 and a terminator)

struct KdoPuffer {
    char16_t text[KDOTEXT_LEN] = {};      // the single command being dispatched, NUL-terminated
    char16_t param[KDOTEXT_LEN] = {};     // argument text handed to the handler, NUL-terminated
    char16_t norm[KDOTEXT_LEN] = {};      // the argument text without blanks, before option words are cut
    short pos[KDOTEXT_LEN] = {};          // for each unit of param its index from roh (not for raw rows)
    char16_t* roh = nullptr;              // the raw argument text inside text
    const KdoTabEintrag* zeile = nullptr; // row of the command last dispatched here
    unsigned char prefix = 0;             // 1 = the command began with a command prefix character
    char16_t letzt[KDOFELD_LEN] = {};     // previous command-field text, after a successful keyboard line
    // The record of the procedure line running in this view, anchored in the
    // procedure's area (Setze with that area); null between procedures.
    SatzAnker prozzeile;
};
