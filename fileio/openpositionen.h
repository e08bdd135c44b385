// Where a rewrite of an OPEN-mode area puts its records' texts in the new file:
// one offset per record written, in the order of the area's chain, never going
// back. OPEN mode serves files far larger than memory (8 million records with
// their headers paged out take some 30 MB), so the list holds the steps between
// the offsets as varints: one byte for a record below 128 bytes, two below
// 16 KiB, instead of 8 bytes an offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class OpenPositionen {
  public:
    // Address space for n records of up to 16 KiB; pages are taken only as the
    // list fills them. False when not even that could be had.
    bool Reservieren(size_t n);
    // Appends the next offset. False when no memory could be had or the offset
    // lies before the one before; the list then stays as it was.
    bool Anhaengen(uint64_t offset);
    size_t Anzahl() const { return anzahl; } // offsets appended
    size_t Bytes() const { return daten.size(); }

    // Reads the offsets back in the order they were appended.
    class Leser {
      public:
        explicit Leser(const OpenPositionen& p) : daten(&p.daten) {}
        // The next offset; false after the last.
        bool Naechster(uint64_t& offset);

      private:
        const std::vector<uint8_t>* daten;
        size_t pos = 0;    // next byte
        uint64_t wert = 0; // the offset read last
    };

  private:
    std::vector<uint8_t> daten; // varints of the steps
    uint64_t letzter = 0;       // the offset appended last
    size_t anzahl = 0;
};
