// The openFT session driver: one request from the set-up to S_DISCONNECT.
// Every state takes the PDUs it names; anything else is answered with
// S_ABORT, except S_DISCONNECT, after which nothing more is sent.
#include "core/meldnr.h"
#include "core/meldung.h"
#include "openft/ftdiagnose.h"
#include "openft/ftelement.h"
#include "openft/ftneu.h"
#include "openft/ftsession.h"
#include "openft/ftsicherheit.h"
#include "openft/ftsitzung.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "transfer/ftmeldung.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The text is cut at 511 characters. The arguments go through a C variable argument list, so each
// must be a plain value or pointer that matches its format sign.
template <class... A> void SzMeld(int stufe, const char* format, A... a) {
    char z[512];
    std::snprintf(z, sizeof z, format, a...);
    Ft_MeldungA(z, stufe);
}

template <class... A> void SzMeldTab(int stufe, int nr, const A&... a) {
    Ft_MeldungA(kalw::U16ToLatin1(kalw::Str_Format(Get_ResString(nr), a...)).c_str(), stufe);
}

// Points into the shared receive area, so the bytes hold only until the next receive.
const unsigned char* SzPdu() {
    return ftneuempfber + FTNEU_KOPF;
}

// The reason is the second byte of the PDU. With the 7-byte header a packet of 9 bytes has one,
// while a packet of 8 holds only the code and gives 0.
int SzGrund(int laenge) {
    return laenge - FTNEU_KOPF >= 2 ? SzPdu()[1] : 0;
}

// The request's run; its members are the steps of the driver.
class SzLauf {
  public:
    explicit SzLauf(FtNeuAuftrag& a) : a_(a) {}
    uint16_t Los();

  private:
    // Not owned; the job must outlive the run.
    FtNeuAuftrag& a_;
    // The same pointer as ftsitzung.elemente, which owns the area. Ende deletes it, so this one
    // must not be used afterwards.
    FtNeuElementBereich* bereich_ = nullptr;
    unsigned char klein_[64] = {};
    // Sized in Los once the host's element length is known, and used again for the status request
    // in Schluss.
    std::vector<unsigned char> sop_;
    // Packet length with the header included; the PDU itself has n_ - FTNEU_KOPF bytes.
    int n_ = 0;

    uint16_t Ende(int rc, bool meldung = true);
    uint16_t Abbruch(bool fehler);
    uint16_t Anfrage();
    uint16_t NachSOY();
    uint16_t Schluss();
    // A received S_DISCONNECT: the flag and the reason; nothing more is sent.
    void Getrennt(int stufe) {
        SzMeld(stufe, "Received %s", FtNeu_ElementName(FTPDU_SDI));
        ftneudisconnect = true;
        FtNeu_GrundText(SzGrund(n_), 1);
    }
    int SendeSOP() {
        return FtNeu_SendeSOP(sop_.data(), static_cast<int>(sop_.size()), bereich_, ftsicherheit);
    }
};

// The common exit once the element area exists: it releases the area and turns a nonzero rc into
// 1. With meldung false the result is still 1, but the error text is left out.
uint16_t SzLauf::Ende(int rc, bool meldung) {
    if (rc != 0 && meldung)
        Ft_MeldungA("Daten\xFC"
                    "bertragung wurde mit Fehlern beendet",
                    1);
    a_.empfang = 0;
    Ft_MsgPump(0);
    if (ftsitzung.elemente) {
        FtNeu_ElemFree(ftsitzung.elemente);
        delete ftsitzung.elemente;
        ftsitzung.elemente = nullptr;
    }
    // Hands the refused file password, noted in NachSOY, on to the job, which outlives the run.
    if (ftsitzung.passwortnochmal) a_.datei0d10 = 1;
    return static_cast<uint16_t>(rc != 0 ? 1 : 0);
}

// Also the regular end of a request without a data phase: with fehler false the S_ABORT carries
// reason 0 and the run returns 0 once an answer has come.
uint16_t SzLauf::Abbruch(bool fehler) {
    a_.empfang = 0;
    if (FtNeu_SendeSAB(klein_, fehler ? 1 : 0, true)) return Ende(1);
    // Data the host sent before it saw the S_ABORT is still on its way and
    // is passed over until the answer comes (within the wait time).
    const int64_t start = FtNeu_Uhr();
    int code;
    for (;;) {
        // An unsound packet (2) ends the run here as well; answering it with another S_ABORT would
        // start the exchange again.
        if (FtNeu_EmpfangeSitzung(&n_, true)) return Ende(1);
        code = SzPdu()[0];
        const bool unterwegs =
            code == FTPDU_SDT || code == FTPDU_SDF || code == FTPDU_SCD || code == FTPDU_SPT;
        // The time is checked only after a packet has arrived. When it has run out, code still
        // names a data PDU and falls into the last branch below, which reports it as a wrong
        // element.
        if (!unterwegs || FtNeu_Uhr() - start > a_.wartejetzt) break;
        SzMeld(3, "Received %s", FtNeu_ElementName(code));
    }
    if (code == FTPDU_SAA) {
        SzMeld(3, "Received %s", FtNeu_ElementName(code));
        FtNeu_SendeSDI(klein_);
    } else if (code == FTPDU_SDI) {
        Getrennt(3);
    } else {
        SzMeld(1, "Received %s", FtNeu_ElementName(code));
        Ft_MeldungA("Protokoll-Error: Falsches Element nach SEND SAB", 1);
    }
    return Ende(fehler ? 1 : 0);
}

uint16_t SzLauf::Los() {
    a_.wartejetzt = a_.wartenormal;
    a_.empfang = 0;
    a_.abbruch = 0;
    FtNeu_SitzungReset();
    bereich_ = ftndms_getbuff();
    if (!bereich_) return 1;
    // The session takes ownership before ftndms_malloc runs, so that Ende can release the area if
    // that fails.
    ftsitzung.elemente = bereich_;
    if (const int rc = ftndms_malloc(bereich_)) return Ende(rc);
    FtNeu_ElemLeer(bereich_);

    if (FtNeu_Verbindungsaufbau()) return Ende(1);

    const int host = ftsitzung.hostelemax;
    SzMeld(3, "Max-Elementlen Client=%d Host=%d HostFtVersion=%d", MaxElementLen, host, HostFtVersion);
    // The element part must hold the request; a smaller one (0 included) cannot carry it.
    if (host < FTNEU_ELEMAX_MIN) {
        SzMeldTab(1, MELD_3708, host, FTNEU_ELEMAX_MIN);
        // The connection is already set up at this point, so the host is told by S_ABORT instead
        // of the run simply ending.
        return Abbruch(true);
    }
    // The host's limit replaces the client's own from here on, and both buffers below are sized by
    // it: a limit of 1000 gives 1016 bytes for maxele and 1076 for sop_.
    MaxElementLen = host;
    (ProtVersion == 2 ? a_.elemax2 : a_.elemax1) = host;
    try {
        ftsitzung.maxele.assign(static_cast<size_t>(MaxElementLen) + 16, 0);
        // S_OPEN: its 44-byte head, the element part and the cipher's padding.
        sop_.assign(static_cast<size_t>(MaxElementLen) + 44 + 32, 0);
    } catch (const std::bad_alloc&) {
        Ft_MeldungA("FtNeu: malloc-Error maxelearea", 1);
        return Ende(1);
    }
    return Anfrage();
}

uint16_t SzLauf::Anfrage() {
    if (SendeSOP()) return Ende(1);
    const bool lang = a_.art == 4 && !ftsitzung.attributanfrage;
    // The long wait covers just this one reply; the normal time is put back before the result is
    // looked at, so that no return path keeps the long one.
    if (lang) a_.wartejetzt = a_.wartelang;
    const int rc = FtNeu_EmpfangeSitzung(&n_, true);
    a_.wartejetzt = a_.wartenormal;
    // After 2 the connection still works and can carry an S_ABORT; after 1 it has failed, so
    // nothing more is sent.
    if (rc == 2) return Abbruch(true);
    if (rc) return Ende(1);
    const int code = SzPdu()[0];
    SzMeld(3, "Received %s", FtNeu_ElementName(code));
    switch (code) {
    case FTPDU_SOY:
        return NachSOY();
    case FTPDU_SAD:
        SzMeld(2, "Received %s", FtNeu_ElementName(code));
        FtNeu_AuswertSAD(SzPdu(), n_);
        return Abbruch(true);
    case FTPDU_SDI:
        Getrennt(2);
        return Ende(1);
    default:
        SzMeld(1, "Received %s", FtNeu_ElementName(code));
        Ft_MeldungA("Protokoll-Error: Falsches Element nach SEND SOP", 1);
        return Abbruch(true);
    }
}

uint16_t SzLauf::NachSOY() {
    const int rc = RecvSOY(ftneuempfber + FTNEU_KOPF, bereich_, n_ - FTNEU_KOPF, ftsicherheit);
    // Kept in the session because the abort below goes through Ende, which passes it to the job.
    if (rc == 3344) ftsitzung.passwortnochmal = true;
    if (rc != 0) return Abbruch(true);
    // Tested only after RecvSOY, which evaluates the reply into the job.
    if (a_.dateitypfehler) {
        const char* art = a_.dateitypfehler == 1 ? "ISAM" : a_.dateitypfehler == 2 ? "SAM/UNDEF" : "PAM";
        SzMeld(1, "FtNeu: Dateityp %s wird derzeit nicht unterst\xFCtzt", art);
        Ft_MeldungA("FtNeu: Abbruch der \xDC"
                    "bertragung",
                    1);
        return Abbruch(true);
    }
    if (a_.art == 5 || (a_.art == 4 && ftsitzung.attributanfrage)) {
        // The one entry of the reply; the request then ends normally.
        if (FtNeu_Empfange(bereich_) != 0 && a_.art == 4) return Abbruch(true);
        return Abbruch(false);
    }
    if (const int s = FtNeu_SendeSOA(klein_)) return Ende(s);
    int daten;
    if (a_.art == 3) {
        daten = FtNeu_Sende();
    } else if (a_.art == 1 || a_.art == 2) {
        daten = FtNeu_Empfange(bereich_);
    } else {
        a_.wartejetzt = a_.wartelang;
        daten = FtNeu_Empfange(bereich_);
        a_.wartejetzt = a_.wartenormal;
    }
    if (daten != 0) {
        // The last packet may be the host's own end of the request.
        const bool dt = FtNeu_PaketArt(ftneuempfber, (ftneuempfber[2] << 8) | ftneuempfber[3]) == FTPAKET_DT;
        const int letzt = (ftneuempfber[2] << 8) | ftneuempfber[3];
        if (dt && letzt > FTNEU_KOPF && SzPdu()[0] == FTPDU_SDI) {
            // Getrennt finds the reason through n_, so it must be set first.
            n_ = letzt;
            Getrennt(2);
            return Ende(1);
        }
        if (dt && letzt > FTNEU_KOPF && SzPdu()[0] == FTPDU_SAD) FtNeu_AuswertSAD(SzPdu(), letzt);
        // The data phase may have noted a disconnect itself; an S_ABORT must not follow one.
        if (ftneudisconnect) return Ende(1);
        return Abbruch(true);
    }
    return Schluss();
}

uint16_t SzLauf::Schluss() {
    if (FtNeu_SendeSCL(klein_)) return Ende(1);
    if (const int rc = FtNeu_EmpfangeSitzung(&n_, true)) return rc == 2 ? Abbruch(true) : Ende(1);
    const int code = SzPdu()[0];
    SzMeld(3, "Received %s", FtNeu_ElementName(code));
    // A disconnect in place of SCA counts as a failure even though the data phase ended without
    // error, because the host has not confirmed the close.
    if (code == FTPDU_SDI) {
        Getrennt(3);
        return Ende(1);
    }
    if (code == FTPDU_SAD) {
        SzMeld(3, "Received %s", FtNeu_ElementName(code));
        FtNeu_AuswertSAD(SzPdu(), n_);
        return Abbruch(true);
    }
    if (code != FTPDU_SCA) {
        SzMeld(1, "Received %s", FtNeu_ElementName(code));
        Ft_MeldungA("Protokoll-Error: Falsches Element nach SEND SCL", 1);
        return Abbruch(true);
    }
    Ft_MeldungA("Datei ist vollst\xE4ndig \xFC"
                "bertragen",
                2);
    if (a_.art == 2 || a_.art == 3) {
        Ft_MeldungA(a_.art == 2 ? "Nach Lesen nun STATUS-Angaben holen"
                                : "Nach Schreiben nun STATUS-Angaben holen",
                    3);
        FtNeu_ElemLeer(bereich_);
        const unsigned char art = a_.art;
        // S_OPEN is built from the job, so art is 5 for the length of the status request. The old
        // value is put back below before any return.
        a_.art = 5;
        const bool gesendet = SendeSOP() == 0 && FtNeu_EmpfangeSitzung(&n_, true) == 0;
        bool getrennt = false;
        if (gesendet) {
            const int antwort = SzPdu()[0];
            SzMeld(3, "Received %s", FtNeu_ElementName(antwort));
            // A reply that is not usable leaves the result alone, since the file itself has
            // already been reported as complete.
            if (antwort == FTPDU_SOY &&
                RecvSOY(ftneuempfber + FTNEU_KOPF, bereich_, n_ - FTNEU_KOPF, ftsicherheit) == 0) {
                a_.statusvers[0] = 0;
                if (a_.libmodus) std::snprintf(a_.statusvers, sizeof a_.statusvers, "%s", a_.elevers);
            }
            if (antwort == FTPDU_SDI) {
                getrennt = true;
                Getrennt(3);
            }
            Ft_MeldungA("STATUS-Angaben holen ist beendet", 3);
        }
        a_.art = art;
        // The status request could not be sent or answered. The run returns 1, but without the
        // error text, which would contradict the message of the complete transfer.
        if (!gesendet) {
            FtNeu_SendeSDI(klein_);
            return Ende(1, false);
        }
        // The file went through; a host that ends the session here has nothing more to hear.
        if (getrennt) return Ende(0);
    }
    FtNeu_SendeSDI(klein_);
    return Ende(0);
}

} // namespace

int FtNeu_EmpfangeSitzung(int* laenge, bool warten) {
    int n = 0;
    *laenge = 0;
    if (FtNeu_Receive(&n, warten)) return 1;
    // Success with *laenge 0 means that no packet was delivered, so the receive area holds no new
    // PDU.
    if (n == 0) return 0;
    if (FtNeu_PaketArt(ftneuempfber, n) != FTPAKET_DT || n <= FTNEU_KOPF) {
        SzMeldTab(1, MELD_3710, "Paket", n);
        return 2;
    }
    // Bit 0x80 of header byte 6 marks the last packet of a PDU. A PDU in a single packet stays
    // where it was received.
    if (ftneuempfber[6] & 0x80) {
        *laenge = n;
        return 0;
    }
    // A PDU in several packets: their user data put together behind the first header.
    std::vector<unsigned char> pdu(ftneuempfber + FTNEU_KOPF, ftneuempfber + n);
    for (;;) {
        // Waits whatever warten says, because the rest of a started PDU has to follow.
        if (FtNeu_Receive(&n, true)) return 1;
        if (FtNeu_PaketArt(ftneuempfber, n) != FTPAKET_DT) {
            SzMeldTab(1, MELD_3710, "Paket", n);
            return 2;
        }
        // Checked before the insert, so that the joined PDU still fits behind the header when it
        // is copied back.
        if (pdu.size() + static_cast<size_t>(n - FTNEU_KOPF) >
            static_cast<size_t>(FTNEU_BEREICH - FTNEU_KOPF)) {
            SzMeldTab(1, MELD_3712, static_cast<int>(pdu.size()) + n - FTNEU_KOPF);
            return 2;
        }
        pdu.insert(pdu.end(), ftneuempfber + FTNEU_KOPF, ftneuempfber + n);
        if (ftneuempfber[6] & 0x80) break;
    }
    // The header in the area is now that of the last packet, and its length bytes cover that
    // packet alone; callers must use *laenge. Packets of 107 and 57 bytes carry 100 and 50 user
    // bytes and give 157.
    if (!pdu.empty()) std::memcpy(ftneuempfber + FTNEU_KOPF, pdu.data(), pdu.size());
    *laenge = static_cast<int>(pdu.size()) + FTNEU_KOPF;
    return 0;
}

uint16_t FtNeu_Session() {
    if (!ftneuauftrag) return 1;
    SzLauf lauf(*ftneuauftrag);
    return lauf.Los();
}
