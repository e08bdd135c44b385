// Choosing a work area's highlighting language: by extension, by the name on the
// host, by content; and the SDF line test the SDF engine shares.
#pragma once

#include <cstdint>
#include <string>

class CKalDoc;

// The line kind of the last Syhili_IstSDFZeile: 0 none, 1 command line, 2 statement line.
extern unsigned char sdfzeilenmodus;

// One detection descriptor: the kind it finds, how many records it reads from the
// start and the end, its threshold percent, and its counters.
struct Syhili_ErkennBeschr {
    int kind;
    int anfang, ende, schwelle;
    int treffer = 0, geprueft = 0, wortzeilen = 0, trennzeilen = 0;
};

// 1 when the text is an SDF line (sets sdfzeilenmodus), else 0.
int Syhili_IstSDFZeile(const char16_t* text, int laenge);
// The extension of the host name when it has one, else of the file name; empty when none.
std::u16string Syhili_ExtAusName(const CKalDoc* doc);
// Slot (language number minus one) of the language chosen by content, or -1.
int Syhili_ErmInhalt(CKalDoc* doc);
// Scores one record into the descriptor.
void Syhili_PruefZeile(CKalDoc* doc, const struct FarRef& satz, int laenge, Syhili_ErkennBeschr& b);
// The score of one line, given with a blank added at both ends (laenge counts them).
int Syhili_PruefWorte(const char16_t* zeile, Syhili_ErkennBeschr& b, int laenge, CKalDoc* doc, int32_t zeilnum);
