// The send side of the openFT data phase: the local file is read in large
// blocks into the read area, cut into records by the job's record form,
// packed into transfer units and sent as data PDUs.
#include "openft/ftdaten.h"
#include "openft/ftsession.h"

#include "core/meldnr.h"
#include "openft/ftneu.h"
#include "openft/ftschluessel.h"
#include "openft/ftsicherheit.h"
#include "openft/ftsitzung.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Bytes sent and packets sent of the running send side (progress).
int64_t gesendet = 0;
long bloecke = 0;

void LaengeSetzen(unsigned char* p, uint32_t n) {
    p[0] = static_cast<unsigned char>(n >> 24);
    p[1] = static_cast<unsigned char>(n >> 16);
    p[2] = static_cast<unsigned char>(n >> 8);
    p[3] = static_cast<unsigned char>(n);
}

// Converts n bytes into ziel unless the job sends its data unchanged.
void Wandeln(unsigned char* ziel, const unsigned char* quelle, int n, bool wandeln) {
    // A length of zero or less leaves ziel untouched, so callers may pass an empty line or an
    // empty record without a test of their own.
    if (n <= 0) return;
    if (wandeln)
        FtNeu_AscEbc(ziel, quelle, n);
    else if (ziel != quelle)
        std::memcpy(ziel, quelle, static_cast<size_t>(n));
}

// The sizes the host granted, and the areas taken for them: a maximum
// element length below 64 leaves no room for data, a unit size of 0 would
// never end.
bool SendeBereicheGut() {
    // The products and sums are formed in 64 bits, so a large granted MaxWert cannot overflow
    // before it is compared with the area sizes. The send code relies on this check: HoleSatz
    // writes into tuarea, FuellLeseBereich fills up to 4 * MaxWert bytes of tutot, and both do so
    // without testing the area sizes again.
    const int64_t wert = MaxWert;
    const bool gut = MaxElementLen >= FTDATEN_MIN_ELEMENT && wert > 0 &&
                     static_cast<int64_t>(ftsitzung.maxele.size()) >= int64_t{MaxElementLen} + 16 &&
                     static_cast<int64_t>(ftsitzung.tuarea.size()) >= wert + 16 &&
                     static_cast<int64_t>(ftsitzung.tutot.size()) >= 4 * wert + 16;
    if (!gut) ftdaten::MeldTab(1, MELD_3716, MaxElementLen, MaxWert);
    return gut;
}

// The records of satzform 1 to 4 packed into units and sent: 0 or 1.
int SendeSaetze(std::FILE* datei) {
    FtNeuAuftrag* a = ftneuauftrag;
    // A record length of 0 would let HoleSatz return empty records without moving the read
    // position, so the loop would never end. A length of MaxWert or more would be refused there
    // for every full record, so the job is stopped before anything is read.
    if ((a->satzform == 2 || a->satzform == 4) && (a->lrecl == 0 || a->lrecl >= MaxWert)) {
        ftdaten::MeldTab(1, MELD_3717, static_cast<int>(a->lrecl), MaxWert);
        return 1;
    }
    unsigned char* einheit = ftsitzung.tuarea.data();
    int lesepos = 0, endpos = 0, fuellung = 0;
    bool dateiende = false, fehler = false;
    long satznr = 0;
    for (;;) {
        if (!dateiende) {
            // Until the end of the file is seen, each refill leaves more than MaxWert bytes behind
            // lesepos. HoleSatz can therefore treat a record cut off by the end of the read area
            // as broken or too long, and need not ask for more data.
            dateiende = FuellLeseBereich(datei, &lesepos, &endpos, &fehler) == 1;
            if (fehler) {
                ftdaten::MeldTab(1, MELD_3718, a->locfile);
                return 1;
            }
        }
        // Both conditions are needed: the end of the file is usually seen while many records still
        // wait in the read area. An empty file sends no unit and counts as success.
        if (dateiende && lesepos >= endpos) return fuellung > 0 ? FtNeu_SendeTU(fuellung) : 0;
        int satzlaenge = 0;
        int rc = HoleSatz(&lesepos, endpos, dateiende, &satzlaenge, einheit + fuellung, MaxWert - fuellung);
        // A result of 2 implies fuellung > 0, because a record below MaxWert fits into an empty
        // unit. HoleSatz has not moved lesepos, so the second call builds the same record again at
        // the start of the unit, and this time it cannot return 2.
        if (rc == 2) {
            // The unit is full: it goes out, the record starts the next one.
            if (FtNeu_SendeTU(fuellung)) return 1;
            fuellung = 0;
            rc = HoleSatz(&lesepos, endpos, dateiende, &satzlaenge, einheit, MaxWert);
        }
        // Counted after the possible second attempt, so a record that had to wait for the next
        // unit gets one number only.
        ++satznr;
        if (rc == 1 || rc == 2) {
            ftdaten::Meld(1, "Satz Nr. %ld ist zu lang", satznr);
            ftdaten::Meld(1, "L\xE4nge=%ld/%lx - MaxWert=%ld", static_cast<long>(satzlaenge),
                          static_cast<unsigned long>(static_cast<uint32_t>(satzlaenge)),
                          static_cast<long>(MaxWert));
            return 1;
        }
        if (rc == 3) {
            ftdaten::MeldTab(1, MELD_3715, static_cast<long>(satzlaenge));
            return 1;
        }
        fuellung += satzlaenge;
    }
}

} // namespace

int FtNeu_Sende() {
    FtNeuAuftrag* a = ftneuauftrag;
    if (!a) return 1;
    FtNeu_Fortschritt(2, 0, 0);
    gesendet = 0;
    bloecke = 0;
    ftdaten::Meld(3, "***** Starting read data from file: %s", a->locfile);
    if (!SendeBereicheGut()) return 1;
    std::FILE* datei = std::fopen(a->locfile, "rb");
    if (!datei) {
        ftdaten::Meld(1, "Error open read from file: %s", a->locfile);
        return 1;
    }
    int rc;
    // Forms 5 and 6 bring their own length fields and go out as one unit per record, past the read
    // area. Their normal end is the value 1, so only negative results become a failure here.
    if (a->satzform == 5 || a->satzform == 6)
        rc = FtNeu_SendeLaengenSaetze(datei) < 0 ? 1 : 0;
    else
        rc = SendeSaetze(datei);
    std::fclose(datei);
    ftdaten::Meld(3, "***** Finished read data from file: %s", a->locfile);
    return rc;
}

int FuellLeseBereich(std::FILE* datei, int* lesepos, int* endpos, bool* fehler) {
    unsigned char* b = ftsitzung.tutot.data();
    // With a MaxWert of 1000 the area takes 4000 bytes. At lesepos 1001 and endpos 4000 the
    // remaining 2999 bytes move to the start and 1001 bytes are free to read. At lesepos 1000
    // nothing moves, nothing is read, and 3000 bytes are still waiting.
    const int raum = 4 * MaxWert;
    if (*lesepos > MaxWert) {
        // The remaining bytes can overlap their new place, which is why this is memmove and not
        // memcpy.
        std::memmove(b, b + *lesepos, static_cast<size_t>(*endpos - *lesepos));
        *endpos -= *lesepos;
        *lesepos = 0;
    }
    const int frei = raum - *endpos;
    if (frei < MaxWert) return 0;
    const size_t gelesen = std::fread(b + *endpos, 1, static_cast<size_t>(frei), datei);
    *endpos += static_cast<int>(gelesen);
    const bool ende = std::feof(datei) != 0;
    // fread returns less than asked only at the end of the file or on an error, so a short read
    // without the end mark counts as failed too.
    if (std::ferror(datei) || (gelesen < static_cast<size_t>(frei) && !ende)) *fehler = true;
    if (FtNeu_Gemeldet(6))
        ftdaten::Meld(6, "FuellLeseBereich LG = ZuLesen=%ld / Gelesen=%ld / Felwert=%d / EOF=%d",
                      static_cast<long>(frei), static_cast<long>(gelesen), *fehler ? 1 : 0, ende ? 1 : 0);
    return ende ? 1 : 0;
}

const unsigned char* SuchCrNl(const unsigned char* start, const unsigned char* ende, int* laenge) {
    // The limit keeps the search from running through the whole read area when the file has no
    // line ends. A line cut off here has MaxWert bytes, and HoleSatz then refuses it as too long
    // once its 6 header bytes are added.
    const unsigned char* grenze = ende - start > MaxWert ? start + MaxWert : ende;
    const auto* lf =
        static_cast<const unsigned char*>(std::memchr(start, '\n', static_cast<size_t>(grenze - start)));
    const unsigned char* weiter;
    if (lf) {
        *laenge = static_cast<int>(lf - start);
        // Only a CR directly in front of the LF belongs to the line end. A CR elsewhere, or at the
        // end of a last line without LF, stays in the data.
        if (*laenge > 0 && lf[-1] == '\r') --*laenge;
        weiter = lf + 1;
    } else {
        *laenge = static_cast<int>(grenze - start);
        weiter = grenze;
    }
    if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "SuchCrNl LG = %ld", static_cast<long>(*laenge));
    return weiter;
}

int HoleSatz(int* lesepos, int endpos, bool dateiende, int* satzlaenge, unsigned char* ziel, int room) {
    const FtNeuAuftrag* a = ftneuauftrag;
    const unsigned char* b = ftsitzung.tutot.data();
    const unsigned char* q = b + *lesepos;
    const int vorrat = endpos - *lesepos;
    const bool wandeln = !a->ohnewandlung;
    // 1 a record of lg bytes can never go (the transfer unit's limit), 2 not into this unit.
    auto Passt = [room](int lg) { return lg >= MaxWert ? 1 : lg > room ? 2 : 0; };
    int lg = 0;
    int rc = 0;
    switch (a->satzform) {
    case 1: {
        int n = 0;
        const unsigned char* weiter = SuchCrNl(q, b + endpos, &n);
        // An empty line can be sent as one fill character, so that the record does not arrive with
        // length 0.
        const bool leer = n == 0 && a->leerersatz;
        lg = (leer ? 1 : n) + 6;
        if ((rc = Passt(lg)) != 0) break;
        // The length counts its own four bytes and the two zero bytes behind it: the line "abc"
        // gets the length 9, an empty line without replacement 6. Only the data goes through the
        // conversion, never this header.
        LaengeSetzen(ziel, static_cast<uint32_t>(lg));
        ziel[4] = ziel[5] = 0;
        if (leer)
            Wandeln(ziel + 6, &a->leerzeichen, 1, wandeln);
        else
            Wandeln(ziel + 6, q, n, wandeln);
        *lesepos = static_cast<int>(weiter - b);
        break;
    }
    case 2:
    case 4:
        // The last record of a file that is not a multiple of lrecl goes out
        // as it is.
        lg = std::min<int>(a->lrecl, vorrat);
        if ((rc = Passt(lg)) != 0) break;
        // Form 4 is cut like form 2 but is never converted, whatever the job says.
        Wandeln(ziel, q, lg, wandeln && a->satzform == 2);
        *lesepos += lg;
        break;
    case 3: {
        // Fewer than four bytes can be left only at the end of the file, so the length field
        // itself is cut off.
        if (vorrat < 4) {
            lg = vorrat;
            rc = 3;
            break;
        }
        const uint32_t l = FtNeu_Laenge32(q);
        // The length comes from the file and may exceed an int. It is capped here so that the
        // messages of the caller get a positive number.
        lg = static_cast<int>(std::min<uint32_t>(l, 0x7FFFFFF0u));
        if (l < 4 || int64_t{l} + 2 >= MaxWert) {
            rc = 1;
            break;
        }
        if (static_cast<int64_t>(l) > vorrat) {
            // More than the file holds (the read area holds at least MaxWert
            // bytes until the end of the file).
            rc = dateiende ? 3 : 1;
            break;
        }
        // The local length field counts itself with four bytes, the transfer form has six: a local
        // length of 84 means 80 data bytes and becomes 86. The read position moves on by the local
        // length, not by the new one. The data is copied without conversion.
        lg = static_cast<int>(l) + 2;
        if (lg > room) {
            rc = 2;
            break;
        }
        LaengeSetzen(ziel, static_cast<uint32_t>(lg));
        ziel[4] = ziel[5] = 0;
        std::memcpy(ziel + 6, q + 4, l - 4);
        *lesepos += static_cast<int>(l);
        break;
    }
    default:
        // The other forms have no record limits: 4500 remaining bytes go out as 2000, 2000 and
        // 500.
        lg = std::min(2000, vorrat);
        if ((rc = Passt(lg)) != 0) break;
        Wandeln(ziel, q, lg, wandeln);
        *lesepos += lg;
        break;
    }
    *satzlaenge = lg;
    if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "HoleSatz LG=%ld", static_cast<long>(lg));
    return rc;
}

int FtNeu_SendeTU(int laenge) {
    if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "Sende TuMaxArea LG=%ld", static_cast<long>(laenge));
    const bool verschl = ftsitzung.verschluesselt;
    const int kopf = FTDATEN_KOPF + (verschl ? FTDATEN_HASHLAENGE : 0);
    // With a MaxElementLen of 1000 a plain PDU carries 996 bytes, so a unit of 2000 bytes goes out
    // as 996, 996 and 8. In an encrypted session the digest takes 20 bytes more and leaves 976.
    const int stueck = MaxElementLen - kopf;
    if (stueck <= 0 || laenge < 0 || laenge > MaxWert) {
        ftdaten::MeldTab(1, MELD_3716, MaxElementLen, MaxWert);
        return 1;
    }
    unsigned char* m = ftsitzung.maxele.data();
    const unsigned char* einheit = ftsitzung.tuarea.data();
    int ab = 0;
    // The loop runs at least once, so a unit of length 0 still goes out as one PDU without data.
    // FtNeu_SendeLaengenSaetze needs this for records whose length field is 4.
    do {
        const int n = std::min(stueck, laenge - ab);
        const bool weiter = ab + n < laenge;
        m[0] = ab == 0 ? FTPDU_DATA : FTPDU_DATA_FRAGMENT;
        m[1] = static_cast<unsigned char>((weiter ? FTDATEN_WEITER : 0) | (verschl ? FTDATEN_VERSCHL : 0));
        // SeqNr goes out high byte first with its low 16 bits. It counts on over all PDUs and is
        // not reset between units.
        m[2] = static_cast<unsigned char>(SeqNr >> 8);
        m[3] = static_cast<unsigned char>(SeqNr);
        ++SeqNr;
        // In an encrypted session the 20 bytes between header and data are left open here.
        // FtNeu_SendeMaxEle fills them.
        std::memcpy(m + kopf, einheit + ab, static_cast<size_t>(n));
        if (FtNeu_SendeMaxEle(kopf + n)) return 1;
        ab += n;
    } while (ab < laenge);
    return 0;
}

int FtNeu_SendeMaxEle(int laenge) {
    if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "Sende MaxEleArea LG=%ld", static_cast<long>(laenge));
    FtNeuAuftrag* a = ftneuauftrag;
    unsigned char* m = ftsitzung.maxele.data();
    int gesamt = laenge;
    if (ftsitzung.verschluesselt) {
        // The digest is taken over the plain PDU with the hash secret in the
        // place of the value; then the data behind it is enciphered.
        std::memcpy(m + FTDATEN_KOPF, ftsicherheit.hashgeheimnis, FTDATEN_HASHLAENGE);
        unsigned char wert[EVP_MAX_MD_SIZE];
        unsigned int wertlang = 0;
        if (EVP_Digest(m, static_cast<size_t>(laenge), wert, &wertlang, EVP_sha1(), nullptr) != 1 ||
            wertlang != FTDATEN_HASHLAENGE || !ftcryptbereich)
            return 11;
        std::memcpy(m + FTDATEN_KOPF, wert, FTDATEN_HASHLAENGE);
        const int vorne = FTDATEN_KOPF + FTDATEN_HASHLAENGE;
        int aus = 0;
        // Only the part behind header and digest is handed over, so this step must follow the
        // digest. The length to send is taken from aus, because it may differ from the plain
        // length.
        if (const int rc = EncryptSend(m + vorne, ftcryptbereich, laenge - vorne, &aus)) return rc;
        gesamt = vorne + aus;
    }
    // At least one byte per packet, or a very small host packet size would keep ab from moving and
    // the loop from ending.
    const int stueck = std::max(1, static_cast<int>(TpduGroesseHost) - FTNEU_KOPF);
    int ab = 0;
    do {
        // Looked at before each packet, so a cancel takes effect in the middle of a unit. The flag
        // is cleared so that the request counts only once.
        if (a && a->abbruch) {
            a->abbruch = 0;
            ftdaten::Meld(1, "FtNeu: User-action cancelled send %d", 1);
            return 1;
        }
        const int n = std::min(stueck, gesamt - ab);
        if (FtNeu_SendPaket(m + ab, n, ab + n >= gesamt)) return 1;
        ++bloecke;
        gesendet += n;
        FtNeu_Fortschritt(1, gesendet, a ? a->dateigroesse : 0);
        ab += n;
        // The host may speak while it is sent to: a sign of life is passed
        // over, anything else ends the sending.
        int lg = 0;
        // Asked after every packet. ab has already moved on, so each continue below goes to the
        // loop condition and ends the loop normally after the last packet.
        if (FtNeu_Receive(&lg, false)) return 1;
        if (lg == 0) continue;
        const bool pdu = FtNeu_PaketArt(ftneuempfber, lg) == FTPAKET_DT && lg > FTNEU_KOPF;
        const unsigned char code = pdu ? ftneuempfber[FTNEU_KOPF] : 0;
        if (pdu && code == FTPDU_ALIVE) {
            if (FtNeu_Gemeldet(9)) ftdaten::Meld(9, "Received while sending %s", FtNeu_ElementName(code));
            continue;
        }
        ftdaten::Meld(1, "Received while sending %s", pdu ? FtNeu_ElementName(code) : "?");
        if (pdu && code == FTPDU_DISCONNECT) ftneudisconnect = true;
        return 1;
    } while (ab < gesamt);
    return 0;
}

int FtNeu_SendeLaengenSaetze(std::FILE* datei) {
    FtNeuAuftrag* a = ftneuauftrag;
    unsigned char* einheit = ftsitzung.tuarea.data();
    const bool wandeln = a->satzform == 5 && !a->ohnewandlung;
    long satznr = 0;
    for (;;) {
        unsigned char kopf[4];
        const size_t n = std::fread(kopf, 1, 4, datei);
        // No byte at all at the end of the file is the normal end. One to three bytes are a length
        // field cut off and count as a read error.
        if (n == 0 && std::feof(datei)) return 1;
        ++satznr;
        if (n < 4) {
            ftdaten::MeldTab(1, MELD_3718, a->locfile);
            return -1;
        }
        const uint32_t l = FtNeu_Laenge32(kopf);
        if (l < 4) {
            ftdaten::MeldTab(1, MELD_3715, static_cast<long>(l));
            return -1;
        }
        // The length counts itself, so with a MaxWert of 1000 the value 1004 is still allowed and
        // fills the unit with 1000 data bytes. This check must come before the read, which goes
        // straight into the unit area.
        if (int64_t{l} > int64_t{MaxWert} + 4) {
            ftdaten::Meld(1, "Satz Nr. %ld ist zu lang", satznr);
            ftdaten::Meld(1, "L\xE4nge=%ld/%lx - MaxWert=%ld", static_cast<long>(l),
                          static_cast<unsigned long>(l), static_cast<long>(MaxWert));
            return -1;
        }
        const size_t daten = l - 4;
        if (std::fread(einheit, 1, daten, datei) != daten) {
            ftdaten::MeldTab(1, MELD_3718, a->locfile);
            return -1;
        }
        if (FtNeu_Gemeldet(6)) ftdaten::Meld(6, "HoleSatz LG=%ld", static_cast<long>(daten));
        // Converted in place; form 6 leaves the bytes as they were read.
        Wandeln(einheit, einheit, static_cast<int>(daten), wandeln);
        if (FtNeu_SendeTU(static_cast<int>(daten))) return -2;
    }
}
