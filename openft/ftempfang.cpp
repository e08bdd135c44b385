// The receive side of the openFT data phase: packets are collected into
// units, deciphered and checked when the session is encrypted, and the
// complete records are written to the local file in its own record form;
// a listing's records go to the listing entries.
#include "core/meldnr.h"
#include "openft/ftdaten.h"
#include "openft/ftsession.h"
#include "openft/ftdiagnose.h"
#include "openft/ftelement.h"
#include "openft/ftneu.h"
#include "openft/ftschluessel.h"
#include "openft/ftsicherheit.h"
#include "openft/ftsitzung.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// An element area of its own for the entries of a listing.
struct ListBereich {
    // Stays nullptr when the area or its P buffers could not be made; the object is then unusable,
    // and its users test b before going on.
    FtNeuElementBereich* b = nullptr;
    ListBereich() {
        b = ftndms_getbuff();
        if (b && ftndms_malloc(b) != 0) {
            delete b;
            b = nullptr;
        }
        if (b) FtNeu_ElemLeer(b);
    }
    ~ListBereich() {
        if (b) {
            FtNeu_ElemFree(b);
            delete b;
        }
    }
    // b is owned here and freed in the destructor, so a copy would free the same area twice.
    ListBereich(const ListBereich&) = delete;
    ListBereich& operator=(const ListBereich&) = delete;
};

// Writes n bytes; a failed write is reported once and marks the collection.
bool Schreiben(std::FILE* datei, const void* daten, size_t n, FtNeuSammel& s) {
    // After the first fault every further call returns at once. The record writers can therefore
    // issue several writes in a row and look at s.fehler only at the next record.
    if (n == 0 || s.fehler) return !s.fehler;
    if (std::fwrite(daten, 1, n, datei) != n) {
        ftdaten::MeldTab(1, MELD_3718, ftneuauftrag ? ftneuauftrag->locfile : "");
        s.fehler = true;
        return false;
    }
    FtNeu_DumpHex(static_cast<const unsigned char*>(daten), static_cast<int>(n));
    return true;
}

// Converts in place, so a stretch of bytes must pass here exactly once. Bytes of a record that is
// still incomplete have to stay in EBCDIC until the record is written.
void ZuAscii(unsigned char* d, int n) {
    if (n > 0) FtNeu_EbcAsc(d, d, n);
}

// Records with the 6-byte header (satzform 1 and 3, listings); returns the
// bytes taken.
int AusgVariabel(std::FILE* datei, FtNeuSammel& s, FtNeuElementBereich* liste,
                 const FtNeuElementBereich* anfrage) {
    const FtNeuAuftrag* a = ftneuauftrag;
    unsigned char* b = s.bereich;
    const int n = s.fuellung;
    const bool wandeln = !a->ohnewandlung;
    // The flag is dropped at the first call that finds it set, whether or not the mark is written,
    // so the mark can stand only in front of the first record.
    if (s.bom) {
        s.bom = false;
        static const unsigned char BOM[3] = {0xEF, 0xBB, 0xBF};
        if (!liste && a->satzform == 1 && std::strncmp(a->ccsname, "UTF", 3) == 0)
            Schreiben(datei, BOM, 3, s);
    }
    int pos = 0;
    // A header takes 6 bytes, so with 5 or fewer left even the length field is not looked at.
    while (n - pos > 5 && !s.fehler) {
        const uint32_t l = FtNeu_Laenge32(b + pos);
        // The length counts its own header: 86 means 80 data bytes, 6 an empty record. A smaller
        // value would give a negative data length, and 0 would keep pos on the same spot for ever.
        if (l < 6) {
            ftdaten::MeldTab(1, MELD_3715, static_cast<long>(l));
            s.fehler = true;
            break;
        }
        // The record has not arrived completely. It stays in the area, the caller moves it to the
        // front, and a later call finds it again with more bytes behind it.
        if (l > static_cast<uint32_t>(n - pos)) break;
        unsigned char* d = b + pos + 6;
        const int dl = static_cast<int>(l) - 6;
        if (liste) {
            // The closing record of a listing carries no entry.
            if (dl >= 175 && d[0] == 1 && d[1] == 1 && pos + static_cast<int>(l) == n) {
                // The record counts as taken but not in s.saetze. The test asks for a record that
                // ends exactly at the end of the fill, so the loop stops after it.
                pos += static_cast<int>(l);
                continue;
            }
            // Bytes 3 to 5 of the header become the entry's element header.
            unsigned char* h = b + pos + 3;
            // The length in l has been read already, so the header may be overwritten. With 300
            // data bytes the three bytes become 01 01 2C, and the entry handed on is 303 bytes
            // long, element header included.
            h[0] = 1;
            h[1] = static_cast<unsigned char>(dl >> 8);
            h[2] = static_cast<unsigned char>(dl);
            FtNeu_ListEintrag(h, dl + 3, liste, anfrage, datei);
            // The entry is written by the called function, so a failed write is recognised here
            // from the error state of the stream.
            if (std::ferror(datei)) {
                ftdaten::MeldTab(1, MELD_3718, a->locfile);
                s.fehler = true;
            }
        } else if (a->satzform == 1) {
            // An empty record gets the one replacement character of the request when leerersatz is
            // set. It goes out as it is, without the EBCDIC conversion, and the line end follows
            // as for other records.
            if (dl == 0 && a->leerersatz) {
                if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "VAR-TXT Ein Blank schreiben");
                Schreiben(datei, &a->leerzeichen, 1, s);
            } else {
                if (wandeln) {
                    if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "VAR-TXT Translate EBC -> ASC %d", dl);
                    ZuAscii(d, dl);
                }
                if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "VAR-TXT Daten schreiben %d", dl);
                Schreiben(datei, d, static_cast<size_t>(dl), s);
            }
            if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "VAR-TXT CR/NL schreiben");
            Schreiben(datei, "\r\n", 2, s);
        } else {
            // The length field replaces the 6-byte header in front of the data.
            if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "VAR-BIN L\xE4ngenfeld schreiben %d", dl + 4);
            // The field overlays the last four of the six header bytes, so field and data lie side
            // by side and go out in one write. For 80 data bytes it holds 84, stored as 00 00 00
            // 54: high byte first and counting its own four bytes.
            unsigned char* f = d - 4;
            const uint32_t lf = static_cast<uint32_t>(dl) + 4;
            f[0] = static_cast<unsigned char>(lf >> 24);
            f[1] = static_cast<unsigned char>(lf >> 16);
            f[2] = static_cast<unsigned char>(lf >> 8);
            f[3] = static_cast<unsigned char>(lf);
            if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "VAR-BIN Daten schreiben %d", dl);
            Schreiben(datei, f, lf, s);
        }
        ++s.saetze;
        pos += static_cast<int>(l);
    }
    // Before the end of the file a remainder simply waits for more data. Once s.ende is set
    // nothing more can come, so a cut-off header or record is a fault, reported with the number of
    // bytes left over.
    if (s.ende && !s.fehler && pos < n) {
        ftdaten::MeldTab(1, MELD_3714, n - pos);
        s.fehler = true;
    }
    return pos;
}

// Records of lrecl bytes (satzform 2 and 4); returns the bytes taken.
int AusgFest(std::FILE* datei, FtNeuSammel& s) {
    const FtNeuAuftrag* a = ftneuauftrag;
    const int l = a->lrecl;
    const bool text = a->satzform == 2;
    const bool wandeln = text && !a->ohnewandlung;
    // A length of 0 or less would never move pos forward, and the loop below would not end.
    if (l <= 0) {
        ftdaten::MeldTab(1, MELD_3717, l, MaxWert);
        s.fehler = true;
        return 0;
    }
    unsigned char* b = s.bereich;
    const int n = s.fuellung;
    int pos = 0;
    // Writes lg bytes from pos on and steps over them; it serves the full records and the short
    // last one. Only the bytes about to be written are converted, so the remainder kept for the
    // next call is still unconverted. No line end is added, not even for text.
    auto satz = [&](int lg) {
        if (wandeln) {
            if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "FIX-TXT Translate EBC -> ASC %d", lg);
            ZuAscii(b + pos, lg);
        }
        if (FtNeu_Gemeldet(6))
            ftdaten::Meld(6, text ? "FIX-TXT Daten schreiben %d" : "FIX-BIN Daten schreiben %d", lg);
        Schreiben(datei, b + pos, static_cast<size_t>(lg), s);
        ++s.saetze;
        pos += lg;
    };
    // With lrecl 80 and 200 bytes collected, two records go out and pos is 160. The other 40 bytes
    // wait for the next call, or are written as a short record when s.ende is set.
    while (n - pos >= l && !s.fehler)
        satz(l);
    if (s.ende && !s.fehler && pos < n) {
        // A last record shorter than lrecl is kept as it came.
        const int rest = n - pos;
        satz(rest);
        // Only a message: s.fehler is not set by it, so a short last record does not make the
        // transfer fail.
        ftdaten::MeldTab(1, MELD_3713, rest, l);
    }
    return pos;
}

// One unit of satzform 5 or 6 with its length field; returns the bytes taken.
int AusgUndef(std::FILE* datei, FtNeuSammel& s) {
    // Takes the whole fill as one record. It must therefore be called only when the unit is
    // complete; a call in between would split the unit into two local records.
    const FtNeuAuftrag* a = ftneuauftrag;
    const int n = s.fuellung;
    if (n <= 0) return 0;
    if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "UNDEF L\xE4ngenfeld schreiben %d", n + 4);
    // The field counts itself and is stored high byte first: 1000 data bytes give 1004, written as
    // 00 00 03 EC.
    const uint32_t lf = static_cast<uint32_t>(n) + 4;
    const unsigned char f[4] = {static_cast<unsigned char>(lf >> 24), static_cast<unsigned char>(lf >> 16),
                                static_cast<unsigned char>(lf >> 8), static_cast<unsigned char>(lf)};
    Schreiben(datei, f, 4, s);
    if (a->satzform == 5 && !a->ohnewandlung) {
        if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "UNDEF Translate EBC -> ASC %d", n);
        ZuAscii(s.bereich, n);
    }
    if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "UNDEF Daten schreiben %d", n);
    Schreiben(datei, s.bereich, static_cast<size_t>(n), s);
    ++s.saetze;
    return n;
}

// The receive loop plans with 4 * MaxWert bytes in each area and relies on this check for their
// real size; a MaxWert of 1000 asks for 4016 bytes. The sum is formed in 64 bits so that a large
// MaxWert cannot overflow it. The cipher area matters only in an encrypted session.
bool EmpfangBereicheGut() {
    const int64_t wert = MaxWert;
    const bool gut =
        MaxElementLen >= FTDATEN_MIN_ELEMENT && wert > 0 &&
        static_cast<int64_t>(ftsitzung.tutot.size()) >= 4 * wert + 16 &&
        (!ftsitzung.verschluesselt || static_cast<int64_t>(ftsitzung.tutcrypt.size()) >= 4 * wert + 16);
    if (!gut) ftdaten::MeldTab(1, MELD_3716, MaxElementLen, MaxWert);
    return gut;
}

// Reports only; the caller has to end the reception itself. With pdu false there was no code byte
// to name, and a question mark is shown.
void ProtokollFehler(unsigned char code, bool pdu) {
    ftdaten::Meld(1, "Received %s", pdu ? FtNeu_ElementName(code) : "?");
    ftdaten::Meld(1, "!!! Protokoll-Error: Falsches oder unerwartetes Element bei Read Data");
}

// Makes room for n more bytes in the collect area by writing complete
// records out: false when they cannot be made (reported).
bool Platz(std::FILE* datei, FtNeuSammel& s, int n, bool schreiben, FtNeuElementBereich* liste,
           const FtNeuElementBereich* anfrage) {
    // One pass need not free enough, so the writing is repeated as long as the fill shrinks.
    while (n > s.raum - s.fuellung && !s.fehler) {
        const int vorher = s.fuellung;
        if (schreiben) FtNeu_AusgTutot(datei, s, liste, anfrage);
        if (s.fehler) return false;
        // No progress means the area holds nothing but an incomplete record, and another pass
        // would change nothing. With schreiben false the area holds part of an undefined-form
        // unit, which must not be written early, so lack of room is a fault at once.
        if (!schreiben || s.fuellung == vorher) {
            ftdaten::Meld(1, "!!! Crypt-Sammelbereich zu klein");
            s.fehler = true;
            return false;
        }
    }
    return !s.fehler;
}

// The packets of the data phase until the host ends the file: 0 or 1.
int EmpfangSchleife(std::FILE* datei, FtNeuSammel& s, FtNeuElementBereich* liste,
                    const FtNeuElementBereich* anfrage) {
    FtNeuAuftrag* a = ftneuauftrag;
    const bool verschl = ftsitzung.verschluesselt;
    // One unit is one local record for the undefined forms.
    const bool undef = a->art != 4 && (a->satzform == 5 || a->satzform == 6);
    const bool holen = a->art == 1 || a->art == 2;
    unsigned char* krypt = ftsitzung.tutcrypt.data();
    const int kryptraum = 4 * MaxWert;
    // Cipher text is gathered over the packets of one PDU, because deciphering works on the whole
    // PDU; the fill returns to 0 after each one.
    int kryptfuellung = 0;
    bool neuerkopf = true;
    // The data code the next header must carry. Each accepted header sets it anew from its
    // continuation flag.
    unsigned char erwartet = FTPDU_DATA;
    // Header and hash value outlive their packet: packets without a header still need the flags of
    // their PDU, and the check at its end needs both.
    unsigned char kopf[FTDATEN_KOPF] = {};
    unsigned char wert[FTDATEN_HASHLAENGE] = {};
    long gut = 0, schlecht = 0;
    int block = 0;
    int64_t bytes = 0;
    int rc = 0;
    for (;;) {
        int n = 0;
        if (FtNeu_Receive(&n, true)) return 1;
        ++block;
        if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "TCPLEN=%d Received=%d Block=%d", n, n - FTNEU_KOPF, block);
        if (FtNeu_PaketArt(ftneuempfber, n) != FTPAKET_DT) {
            ftdaten::MeldTab(1, MELD_3750, ftneuempfber[0], n);
            return 1;
        }
        const unsigned char* p = ftneuempfber + FTNEU_KOPF;
        const int lg = n - FTNEU_KOPF;
        // Bit 0x80 marks the last packet of a PDU. The packet after it starts with a new header;
        // otherwise it continues the data directly.
        const bool pduende = (ftneuempfber[6] & 0x80) != 0;
        const unsigned char* daten = p;
        int datenlg = lg;
        if (neuerkopf) {
            if (lg < 1) {
                ProtokollFehler(0, false);
                return 1;
            }
            const unsigned char code = p[0];
            if (FtNeu_Gemeldet(6))
                ftdaten::Meld(6, "Ein Block mit NEA-Header %s ist angekommen, %s", FtNeu_ElementName(code),
                              pduende ? "n\xE4"
                                        "chster Block mit NEA-Header"
                                      : "n\xE4"
                                        "chster Block ohne NEA-Header");
            // Carries no file data and leaves erwartet alone, so it may arrive between a unit and
            // its continuation.
            if (code == FTPDU_ALIVE) {
                if (FtNeu_Gemeldet(9)) ftdaten::Meld(9, "Received %s", FtNeu_ElementName(code));
                neuerkopf = pduende;
                continue;
            }
            if (code == FTPDU_DISCONNECT) {
                ftneudisconnect = true;
                ftdaten::Meld(3, "Received %s", FtNeu_ElementName(code));
                // The reason byte may be missing; 0 stands in for it.
                FtNeu_GrundText(lg > 1 ? p[1] : 0, 3);
                return 1;
            }
            if (code == FTPDU_CLOSE_DEMAND) {
                if (FtNeu_Gemeldet(9)) ftdaten::Meld(9, "Received %s", FtNeu_ElementName(code));
                // A unit that was announced to go on and never did is lost data.
                if (erwartet != FTPDU_DATA) {
                    ProtokollFehler(code, true);
                    return 1;
                }
                // This is the regular end. s.ende tells the record writers that the remainder is
                // final, so they write or report it instead of waiting for more.
                if (s.fuellung > 0 && !s.fehler) {
                    if (FtNeu_Gemeldet(6))
                        ftdaten::Meld(6, "Am Ende letzte Daten ausgeben Lng=%d", s.fuellung);
                    s.ende = true;
                    FtNeu_AusgTutot(datei, s, liste, anfrage);
                }
                // Leaves the loop instead of returning, so that a fault of the last output and the
                // counted hash errors still decide the result.
                break;
            }
            if (code == FTPDU_ABORT_DEMAND) {
                ftdaten::Meld(3, "Received %s", FtNeu_ElementName(code));
                FtNeu_AuswertSAD(p, n);
                return 1;
            }
            if (code != erwartet) {
                ProtokollFehler(code, true);
                return 1;
            }
            const bool mithash = lg > 1 && (p[1] & FTDATEN_HASH) != 0;
            const int vorne = FTDATEN_KOPF + (mithash ? FTDATEN_HASHLAENGE : 0);
            // Must come before the flags and the hash value are used: it ensures that the packet
            // holds the complete header and, if announced, the whole value.
            if (lg < vorne) {
                ProtokollFehler(code, true);
                return 1;
            }
            const bool weiter = (p[1] & FTDATEN_WEITER) != 0;
            if (FtNeu_Gemeldet(6))
                ftdaten::Meld(6, code == FTPDU_DATA
                                     ? (weiter ? "SDT da, Warten auf SDF" : "SDT da, Warten auf SDT")
                                     : (weiter ? "SDF da, Warten auf SDF" : "SDF da, Warten auf SDT"));
            std::memcpy(kopf, p, FTDATEN_KOPF);
            if (mithash) {
                std::memcpy(wert, p + FTDATEN_KOPF, FTDATEN_HASHLAENGE);
                if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, code == FTPDU_DATA ? "Hash vor SDT" : "Hash vor SDF");
                FtNeu_DumpHex(wert, FTDATEN_HASHLAENGE);
            } else if (verschl) {
                // Enciphered data without its value cannot be checked.
                ftdaten::MeldTab(1, MELD_3719, block);
                return 1;
            }
            erwartet = weiter ? FTPDU_DATA_FRAGMENT : FTPDU_DATA;
            daten = p + vorne;
            datenlg = lg - vorne;
        } else if (FtNeu_Gemeldet(6)) {
            ftdaten::Meld(6, "Ein Block ohne NEA-Header ist angekommen, %s",
                          pduende ? "n\xE4"
                                    "chster Block mit NEA-Header"
                                  : "n\xE4"
                                    "chster Block ohne NEA-Header");
        }
        neuerkopf = pduende;
        // Counts the data without headers and hash value; in an encrypted session that is the
        // length of the cipher text.
        if (holen) {
            bytes += datenlg;
            FtNeu_Fortschritt(0, bytes, a->dateigroesse);
        }
        // A unit may span several PDUs. It is complete only with the last packet of a PDU whose
        // header does not announce a continuation.
        const bool einheitfertig = pduende && !(kopf[1] & FTDATEN_WEITER);
        if (!verschl) {
            if (!Platz(datei, s, datenlg, !undef, liste, anfrage)) return 1;
            if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "Sammeln entschl\xFCsselte Daten Lng=%d", datenlg);
            if (datenlg > 0) std::memcpy(s.bereich + s.fuellung, daten, static_cast<size_t>(datenlg));
            s.fuellung += datenlg;
            // Undefined forms are written unit by unit. The other forms stay collected here until
            // Platz needs the room or the host closes the file.
            if (undef && einheitfertig) FtNeu_AusgTutot(datei, s, liste, anfrage);
        } else {
            if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "Sammeln verschl\xFCsselte Daten Lng=%d", datenlg);
            if (datenlg > kryptraum - kryptfuellung) {
                ftdaten::Meld(1, "!!! Crypt-Sammelbereich zu klein");
                return 1;
            }
            if (datenlg > 0) std::memcpy(krypt + kryptfuellung, daten, static_cast<size_t>(datenlg));
            kryptfuellung += datenlg;
            if (pduende) {
                // The plain text is never longer than the cipher text without its rest byte.
                if (!Platz(datei, s, kryptfuellung, !undef, liste, anfrage)) return 1;
                int klar = 0;
                const int r = DecryptReceive(krypt, s.bereich + s.fuellung, kryptfuellung, &klar, 1);
                if (r != 0) {
                    ftdaten::Meld(1, "!!! Fehler DecryptReceive %d  Lng=%d Block=%d", r, kryptfuellung,
                                  block);
                    return 1;
                }
                if (FtNeu_Gemeldet(6))
                    ftdaten::Meld(6, "FtSSL_DecryptReceive OK, IN=%d OUT=%d Block=%d", kryptfuellung, klar,
                                  block);
                // The check has to run before the output below, because the record writers convert
                // the plain text in place and shift the area.
                const int h = FtNeu_PruefHash(kopf, wert, s.bereich + s.fuellung, klar, 1);
                if (h != 0) {
                    ftdaten::Meld(1, "!!! Fehler CheckHashReceive %d, IN=%d OUT=%d Block=%d", h,
                                  kryptfuellung, klar, block);
                    // A mismatch does not stop the reception. The block is counted and its data
                    // still go to the file, but the result after the loop is 1.
                    ++schlecht;
                } else {
                    if (FtNeu_Gemeldet(6))
                        ftdaten::Meld(6, "CheckHashReceive OK, IN=%d OUT=%d Block=%d", kryptfuellung, klar,
                                      block);
                    ++gut;
                }
                s.fuellung += klar;
                kryptfuellung = 0;
                // Encrypted data are written after every PDU, except for the undefined forms,
                // which wait for the end of the unit.
                if (!undef || einheitfertig) FtNeu_AusgTutot(datei, s, liste, anfrage);
            }
        }
        // The output function returns 0 even after a fault; s.fehler is the only sign of it.
        if (s.fehler) return 1;
    }
    if (s.fehler) rc = 1;
    if (schlecht > 0) {
        ftdaten::Meld(1, "!!! HASH-ERROR on %ld of %ld data-blocks !!!", schlecht, schlecht + gut);
        rc = 1;
    }
    return rc;
}

} // namespace

int FtNeu_Empfange(FtNeuElementBereich* anfrage) {
    FtNeuAuftrag* a = ftneuauftrag;
    if (!a) return 1;
    FtNeu_Fortschritt(2, 0, 0);
    // This kind has no local file: with an attributes request the single entry is built from the
    // reply and passed on with a null stream, otherwise there is nothing to do.
    if (a->art == 5) {
        if (ftsitzung.attributanfrage && anfrage) {
            ListBereich eintrag;
            if (!eintrag.b) return 1;
            FtNeu_ElemKopieVFD(eintrag.b, anfrage);
            FtNeu_ListEintrag(nullptr, 0, eintrag.b, anfrage, nullptr);
        }
        return 0;
    }
    // A listing is appended to what the file already holds; the other kinds replace it. Binary
    // mode matters because the record writers put out CR/LF themselves, and a text stream on
    // Windows would add a second CR.
    std::FILE* datei = std::fopen(a->locfile, a->art == 4 ? "ab" : "wb");
    if (!datei) {
        ftdaten::Meld(1, "!!! Error open write to file: %s", a->locfile);
        return 1;
    }
    ftdaten::Meld(3, "***** Starting write data to file: %s", a->locfile);
    int rc = 0;
    // Set only for a listing. The pointer passed on from it is also the switch: when it is not
    // null, the record writers treat the data as listing entries, whatever satzform says.
    std::unique_ptr<ListBereich> liste;
    if (a->art == 4) {
        liste = std::make_unique<ListBereich>();
        if (!liste->b) rc = 1;
    }
    if (rc == 0 && a->art == 4 && ftsitzung.attributanfrage) {
        // An attributes request has its one entry in the reply; no data follows.
        if (anfrage) {
            FtNeu_ElemKopieVFD(liste->b, anfrage);
            FtNeu_ListEintrag(nullptr, 0, liste->b, anfrage, datei);
        }
    } else if (rc == 0) {
        if (!EmpfangBereicheGut()) {
            rc = 1;
        } else {
            FtNeuSammel s;
            s.bereich = ftsitzung.tutot.data();
            s.raum = 4 * MaxWert;
            rc = EmpfangSchleife(datei, s, liste ? liste->b : nullptr, anfrage);
        }
    }
    // Closing flushes the stream's buffer, so a full disk may show up only here. The message is
    // left out when the transfer has failed already.
    if (std::fclose(datei) != 0 && rc == 0) {
        ftdaten::MeldTab(1, MELD_3718, a->locfile);
        rc = 1;
    }
    ftdaten::Meld(3, "***** Finished write data to file: %s", a->locfile);
    return rc;
}

// Hands the fill to the writer for the record form and keeps what that one did not take. The
// return value is 0 in every case; callers must look at s.fehler and s.fuellung.
int FtNeu_AusgTutot(std::FILE* datei, FtNeuSammel& s, FtNeuElementBereich* liste,
                    const FtNeuElementBereich* anfrage) {
    const FtNeuAuftrag* a = ftneuauftrag;
    if (!a || s.fuellung <= 0 || s.fehler) return 0;
    if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "FtNeu_AusgTutot Lng=%d", s.fuellung);
    int genommen;
    if (liste || a->satzform == 1 || a->satzform == 3)
        genommen = AusgVariabel(datei, s, liste, anfrage);
    else if (a->satzform == 2 || a->satzform == 4)
        genommen = AusgFest(datei, s);
    else
        genommen = AusgUndef(datei, s);
    if (genommen > 0) {
        // The remainder must start at offset 0, since the writers begin there and new data are
        // added at s.fuellung. Source and target can overlap, hence memmove.
        std::memmove(s.bereich, s.bereich + genommen, static_cast<size_t>(s.fuellung - genommen));
        s.fuellung -= genommen;
    }
    return 0;
}

// Computes SHA-1 over the PDU header, the session's hash secret and the plain text, in this order,
// and compares it with the received value. art changes only the log text. Returns 0 on a match and
// 99 otherwise.
int FtNeu_PruefHash(const unsigned char kopf[4], const unsigned char wert[20], const unsigned char* klar,
                    int klarlaenge, int art) {
    if (FtNeu_Gemeldet(9)) ftdaten::Meld(9, "Check Hash Typ %d", art);
    Ft_Dump(art == 0 ? "Hash aus SOY" : "Hash aus DataRead", 0, FTDUMP_TEXT);
    FtNeu_DumpHex(wert, FTDATEN_HASHLAENGE);
    if (FtNeu_Gemeldet(9)) {
        ftdaten::Meld(9, "Reine Datenl\xE4nge %ld", static_cast<long>(klarlaenge));
        ftdaten::Meld(9, "Berechnungsl\xE4nge %ld",
                      static_cast<long>(klarlaenge) + FTDATEN_KOPF + FTDATEN_HASHLAENGE);
    }
    unsigned char errechnet[EVP_MAX_MD_SIZE];
    unsigned int laenge = 0;
    // Starting from the sign test keeps a negative length from being cast to a huge size_t; each
    // later step runs only if those before it succeeded.
    bool ok = klarlaenge >= 0;
    EVP_MD_CTX* c = EVP_MD_CTX_new();
    ok = ok && c && EVP_DigestInit_ex(c, EVP_sha1(), nullptr) == 1 &&
         EVP_DigestUpdate(c, kopf, FTDATEN_KOPF) == 1 &&
         EVP_DigestUpdate(c, ftsicherheit.hashgeheimnis, FTDATEN_HASHLAENGE) == 1 &&
         (klarlaenge == 0 || EVP_DigestUpdate(c, klar, static_cast<size_t>(klarlaenge)) == 1) &&
         EVP_DigestFinal_ex(c, errechnet, &laenge) == 1 && laenge == FTDATEN_HASHLAENGE;
    EVP_MD_CTX_free(c);
    // CRYPTO_memcmp takes the same time wherever the first difference lies. A digest that could
    // not be computed counts as a mismatch.
    if (ok && CRYPTO_memcmp(errechnet, wert, FTDATEN_HASHLAENGE) == 0) {
        if (FtNeu_Gemeldet(9)) ftdaten::Meld(9, "Data Read Hash-Code correct ");
        return 0;
    }
    ftdaten::Meld(1, "!!! Hash-Code unterschiedlich");
    Ft_Dump("UNGLEICH: Hash errechnet", 0, FTDUMP_TEXT);
    if (ok) FtNeu_DumpHex(errechnet, FTDATEN_HASHLAENGE);
    return 99;
}
