// The openFT session set-up: S_CONNECT with its fallback from version 2 to
// version 1, the evaluation of S_ACCEPT's security fields, S_READY and its
// silence window, S_DISCONNECT, and the names of the session PDUs.
#include "core/meldnr.h"
#include "core/meldung.h"
#include "openft/ftdiagnose.h"
#include "openft/ftelement.h"
#include "openft/fthostkey.h"
#include "openft/ftneu.h"
#include "openft/ftschluessel.h"
#include "openft/ftsession.h"
#include "openft/ftsicherheit.h"
#include "openft/ftsitzung.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "transfer/ftmeldung.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Formats into 512 bytes, and snprintf cuts a longer text instead of overrunning. The arguments
// pass through unchecked, so each call must match its format itself. The level stands first here
// but second in Ft_MeldungA.
template <class... A> void VbMeld(int stufe, const char* format, A... a) {
    char z[512];
    std::snprintf(z, sizeof z, format, a...);
    Ft_MeldungA(z, stufe);
}

// Writes the low 16 bits with the high byte first, so 300 becomes 0x01 0x2C. Higher bits are
// dropped without notice, so callers keep their lengths below 65536.
void VbBe16(unsigned char* p, int wert) {
    p[0] = static_cast<unsigned char>(wert >> 8);
    p[1] = static_cast<unsigned char>(wert);
}
int VbBe16(const unsigned char* p) {
    return (p[0] << 8) | p[1];
}

// Width limits of the security block's fields.
constexpr int VbEXPONENT_MAX = 10;
constexpr int VbMODULUS_MAX = 257;
constexpr int VbDRITTE_MAX = 10;
// The smaller of the two bounds counts, so that a component which passes VbKomponente also fits
// into keybest when VbFeldSetzen copies it.
constexpr int VbKEYBEST_MAX = std::min<int>(771, static_cast<int>(sizeof FtSicherheit{}.keybest));
constexpr int VbBESTHASH_MAX = 80;
constexpr int VbCHALLENGE_MAX = 257;
constexpr int VbINTEGWERT_MAX = static_cast<int>(sizeof FtSicherheit{}.integwert);

// One component {length 16 bits, bytes} of a key field's value at *pos: the
// bytes and their length, or false when it runs past the value (fehler 4) or
// is longer than its place (fehler 5).
bool VbKomponente(const unsigned char* wert, int n, int* pos, int grenze, const unsigned char** daten,
                  int* laenge, int* fehler) {
    // Both length bytes must lie inside the value before they are read.
    if (*pos + 2 > n) {
        *fehler = 4;
        return false;
    }
    const int l = VbBe16(wert + *pos);
    // Compares with what is left behind the length bytes: with n = 20 and *pos = 5 a component may
    // have at most 13 bytes. This test comes before the width test, so a component that is both
    // too long for the value and too wide gives 4.
    if (l > n - *pos - 2) {
        *fehler = 4;
        return false;
    }
    if (l > grenze) {
        *fehler = 5;
        return false;
    }
    *daten = wert + *pos + 2;
    *laenge = l;
    *pos += 2 + l;
    return true;
}

// Copies n checked bytes into a field of the security block, the rest of the
// field cleared, and their count into lang.
template <size_t N>
void VbFeldSetzen(unsigned char (&feld)[N], const unsigned char* daten, int n, int& lang) {
    // The copy has no bound of its own. Callers must have checked n against the field's width, as
    // VbKomponente does with its limit.
    std::memset(feld, 0, N);
    std::memcpy(feld, daten, static_cast<size_t>(n));
    lang = n;
}

// The head of a key field (version 1, marker 0x80, inner length): 0 or the
// "fehlerhaft" number 1 to 3.
int VbKeyKopf(const unsigned char* wert, int n) {
    // The length test must come first, since the other two read bytes 0 to 2. The inner length
    // behind the marker is not looked at here, so callers still have to check for it.
    if (n < 3) return 1;
    if (VbBe16(wert) != 1) return 2;
    if (wert[2] != 0x80) return 3;
    return 0;
}

// Reads the host's public key: exponent, modulus and a third component. All three are located and
// checked before the first is stored, so a faulty field leaves s and w as they were and only gives
// a message.
void VbSacFeld4(const unsigned char* wert, int n, FtSicherheit& s, FtSacWerte& w) {
    int fehler = VbKeyKopf(wert, n);
    // The components start behind version (2 bytes), marker (1) and inner length (2).
    int pos = 5;
    const unsigned char *e = nullptr, *m = nullptr, *d = nullptr;
    int el = 0, ml = 0, dl = 0;
    // VbKeyKopf is content with 3 bytes, but the inner length needs 5.
    if (fehler == 0 && n < 5) fehler = 4;
    if (fehler == 0 && VbKomponente(wert, n, &pos, VbEXPONENT_MAX, &e, &el, &fehler) &&
        VbKomponente(wert, n, &pos, VbMODULUS_MAX, &m, &ml, &fehler) &&
        VbKomponente(wert, n, &pos, VbDRITTE_MAX, &d, &dl, &fehler)) {
        VbFeldSetzen(s.hostexponent, e, el, s.hostexplang);
        VbFeldSetzen(s.hostmodulus, m, ml, s.hostmodlang);
        VbFeldSetzen(w.dritte, d, dl, w.drittelang);
        w.publickey = true;
        // Set although no field 9 has been seen: it makes FtNeu_BaueSRY append an integrity field.
        // Whether the host sent one itself is told by integpos, not by this flag.
        w.integwert = true;
        return;
    }
    VbMeld(1, "SAC - Key-Anforderung fehlerhaft %d", fehler);
}

// Same head and same all-or-nothing storing as in VbSacFeld4, but with two components: the key
// confirmation and its hash.
void VbSacFeld5(const unsigned char* wert, int n, FtSicherheit& s, FtSacWerte& w) {
    int fehler = VbKeyKopf(wert, n);
    int pos = 5;
    const unsigned char *k = nullptr, *h = nullptr;
    int kl = 0, hl = 0;
    if (fehler == 0 && n < 5) fehler = 4;
    if (fehler == 0 && VbKomponente(wert, n, &pos, VbKEYBEST_MAX, &k, &kl, &fehler) &&
        VbKomponente(wert, n, &pos, VbBESTHASH_MAX, &h, &hl, &fehler)) {
        VbFeldSetzen(s.keybest, k, kl, s.keybestlang);
        VbFeldSetzen(s.bestaetighash, h, hl, s.bestaetighashlang);
        w.keybest = true;
        return;
    }
    VbMeld(1, "SAC - Key-Best\xE4tigung fehlerhaft %d", fehler);
}

// Unlike the other key fields this one has fixed places, so the checks run from front to back,
// each testing the length before it reads. A challenge of 16 bytes needs n of at least 33, since
// it starts at byte 17.
void VbSacFeld6(const unsigned char* wert, int n, FtSicherheit& s, FtSacWerte& w) {
    int fehler = VbKeyKopf(wert, n);
    if (fehler == 0) {
        // Stored before the remaining checks, so it stays set even when the field is rejected
        // further down.
        w.authmarke = wert[2];
        // {4, number} at 5, {2, two bytes} at 11, {c, challenge} at 15.
        if (n < 11 || VbBe16(wert + 5) != 4)
            fehler = 4;
        else if (n < 15 || VbBe16(wert + 11) != 2)
            fehler = 5;
        else if (n < 17 || VbBe16(wert + 15) > n - 17 || VbBe16(wert + 15) > VbCHALLENGE_MAX)
            fehler = 6;
    }
    if (fehler != 0) {
        VbMeld(1, "SAC - Authent-Anforderung fehlerhaft %d", fehler);
        return;
    }
    // The cast before the shift by 24 keeps a high first byte out of the sign bit of int.
    w.authnummer = static_cast<uint32_t>(wert[7]) << 24 | static_cast<uint32_t>(wert[8]) << 16 |
                   static_cast<uint32_t>(wert[9]) << 8 | wert[10];
    const int c = VbBe16(wert + 15);
    VbFeldSetzen(s.challenge, wert + 17, c, s.challengelang);
    w.authent = true;
}

// Field 8; false when a sub-field tag 0 ends the whole list.
bool VbSacFeld8(const unsigned char* wert, int n, FtSacWerte& w) {
    // Eight bytes of name and two of inner length are the least. A shorter field is skipped, and
    // true lets the caller go on with the next one.
    if (n < 10) {
        VbMeld(1, "SAC - FT-Information fehlerhaft %d", 1);
        return true;
    }
    std::memcpy(w.hostftname, wert, 8);
    w.hostftname[8] = 0;
    // An inner length larger than the field is cut to what is really there, without a message.
    const int k = std::min(VbBe16(wert + 8), n - 10);
    const unsigned char* p = wert + 10;
    int rest = k;
    while (rest > 0) {
        const int tag = p[0];
        // Tag 0 needs no length byte, so it is tested before the length check.
        if (tag == 0) return false;
        // The test of rest comes first, so that p[1] is read only when it exists.
        if (rest < 2 || p[1] > rest - 2) {
            VbMeld(1, "SAC - FT-Information fehlerhaft %d", 2);
            break;
        }
        const int l = p[1];
        // Longer values are cut to two bytes, and a shorter one leaves the remaining places of
        // hostkenn as they were.
        if (tag == 1) std::memcpy(w.hostkenn, p + 2, static_cast<size_t>(std::min(l, 2)));
        if (tag == 2 && l >= 1) w.hostprotversion = p[2];
        // Moves over tag, length and value, also for tags that are not evaluated. Sub-fields of 4
        // and 3 bytes thus use up an inner length of 7.
        p += 2 + l;
        rest -= 2 + l;
    }
    return true;
}

// FtNeu_Verbindungsaufbau builds its outgoing PDUs here, one over the other. Each must be sent
// before the next is built.
unsigned char Vbsitzungspdu[1024];

} // namespace

const char* FtNeu_ElementName(int code) {
    switch (code) {
    case FTPDU_SCO:
        return "S_CONNECT (SCO)";
    case FTPDU_SAC:
        return "S_ACCEPT (SAC)";
    case FTPDU_SRJ:
        return "S_REJECT (SRJ)";
    case FTPDU_SDI:
        return "S_DISCONNECT (SDI)";
    case FTPDU_SRY:
        return "S_READY (SRY)";
    case FTPDU_SAL:
        return "S_ALIVE (SAL)";
    case FTPDU_SOP:
        return "S_OPEN (SOP)";
    case FTPDU_SOA:
        return "S_OPEN_ACCEPT (SOA)";
    case FTPDU_SOY:
        return "S_OPEN_REPLY (SOY)";
    case FTPDU_SRS:
        return "S_RESUME (SRS)";
    case FTPDU_SRA:
        return "S_RESUME_ACCEPT (SRA)";
    case FTPDU_SDT:
        return "S_DATA (SDT)";
    case FTPDU_SDF:
        return "S_DATA_FRAGMENT (SDF)";
    case FTPDU_SPT:
        return "S_CHECKPOINT (SPT)";
    case FTPDU_SPA:
        return "S_CHECKPOINT_ACK (SPA)";
    case FTPDU_SCL:
        return "S_CLOSE (SCL)";
    case FTPDU_SCA:
        return "S_CLOSE_ACK (SCA)";
    case FTPDU_SCD:
        return "S_CLOSE_DEMAND (SCD)";
    case FTPDU_SIN:
        return "S_INTERRUPT (SIN)";
    case FTPDU_SIA:
        return "S_INTERRUPT_ACK (SIA)";
    case FTPDU_SID:
        return "S_INTERRUPT_DEMAND (SID)";
    case FTPDU_SAB:
        return "S_ABORT (SAB)";
    case FTPDU_SAA:
        return "S_ABORT_ACK (SAA)";
    case FTPDU_SAD:
        return "S_ABORT_DEMAND (SAD)";
    default: {
        // One buffer for all unknown codes: the next unknown code overwrites the text, so callers
        // must use it at once and not keep the pointer.
        static char unbekannt[48];
        std::snprintf(unbekannt, sizeof unbekannt, "FJAM-Element %d not found", code);
        return unbekannt;
    }
    }
}

// Forces the version into the range 7 to 11, both in place and as the result: 14 becomes 11 and 0
// becomes 7. The text in marke goes into the message only.
int FtNeu_PruefVersion(int* version, const char* marke) {
    const int alt = *version;
    if (alt >= 12) {
        VbMeld(2, "HostFtVersion zu gross: %d %s", alt, marke);
        *version = 11;
    } else if (alt <= 6) {
        VbMeld(1, "HostFtVersion zu klein: %d %s", alt, marke);
        *version = 7;
    }
    if (*version != alt) VbMeld(2, "Wurde ge\xE4ndert auf: %d", *version);
    return *version;
}

// Returns the PDU's length, or 0 when it cannot be built. Besides filling p it sets the session's
// limits and assumed host version from ProtVersion, so it must run again after every change of
// ProtVersion. Variante has an effect in version 2 only.
int FtNeu_BaueSCO(unsigned char* p, int variante) {
    FtNeuAuftrag leer;
    FtNeuAuftrag* a = ftneuauftrag ? ftneuauftrag : &leer;
    // Every S_CONNECT starts the numbering anew. S_READY and S_DISCONNECT take their numbers from
    // this counter.
    SeqNr = 0;
    const bool v1 = ProtVersion != 2;
    MaxElementLen = v1 ? a->elemax1 : a->elemax2;
    MaxWert = v1 ? a->tumax1 : a->tumax2;
    // An assumption until the host answers; in version 2 the value from S_ACCEPT replaces it.
    HostFtVersion = v1 ? 7 : 11;
    FtNeu_PruefVersion(&HostFtVersion, v1 ? "STD SCO ProtV1" : "STD SCO ProtV2");
    // The sco flags record what is asked for here, the sac flags what the host grants. The latter
    // are filled by FtNeu_AuswertSAC, so an answer to an earlier attempt must not linger.
    a->scocrypt1 = a->saccrypt1 = a->scocrypt2 = a->saccrypt2 = 0;
    const bool crypt = a->crypt != 0;
    if (crypt) a->scocrypt1 = a->scocrypt2 = 1;
    // The key length is in bits: 2048 gives a modulus of 256 bytes.
    const int m = ftschluessellaenge / 8;
    // The modulus is sent only in version 2 with encryption, so only then must its length fit into
    // ftmodulus.
    if (!v1 && crypt && (m <= 0 || m > static_cast<int>(sizeof ftmodulus))) {
        Ft_MeldungA(kalw::U16ToLatin1(Get_ResString(MELD_3711)).c_str(), 1);
        return 0;
    }
    if (v1)
        Ft_MeldungA("Sending S_CONNECT (SCO) ProtV1", 3);
    else
        Ft_MeldungA(
            variante == 2 ? "Sending S_CONNECT (SCO) ProtV2 Var2" : "Sending S_CONNECT (SCO) ProtV2 Var1", 3);

    p[0] = FTPDU_SCO;
    // Order type 4 differs from the others by the missing bit 0x08, in both versions.
    p[1] = a->art == 4 ? (v1 ? 0x07 : 0x05) : (v1 ? 0x0F : 0x0D);
    p[2] = p[3] = 0;
    p[4] = crypt ? 0xC8 : 0;
    p[5] = 0;
    VbBe16(p + 6, MaxElementLen);
    if (v1) {
        // Version 1 has no tagged fields: four names of 8 bytes each follow the 8 bytes of the
        // head, which makes the fixed length of 40.
        FtNeu_AscEbcFeld(p + 8, a->ftname, 8);
        FtNeu_AscEbcFeld(p + 16, a->ftpartner, 8);
        FtNeu_AscEbcFeld(p + 24, a->partnerkenn, 8);
        FtNeu_AscEbcFeld(p + 32, a->partnertsap, 8);
        return 40;
    }
    int pos = 8;
    // Variant 2 puts both names into the identification, for example "%.ME.YOU" for ME and YOU;
    // variant 1 sends the own name alone.
    std::string kenn =
        variante == 2 ? std::string("%.") + a->ftname + "." + a->ftpartner : std::string(a->ftname);
    // The length's high byte is 0.
    if (kenn.size() > 255) kenn.resize(255);
    const int n = static_cast<int>(kenn.size());
    p[pos] = 0x01;
    VbBe16(p + pos + 1, n);
    std::memcpy(p + pos + 3, kenn.data(), static_cast<size_t>(n));
    pos += 3 + n;
    if (crypt) {
        p[pos] = 0x04;
        // Counts head 5, exponent 2 + 3, modulus 2 + m and third component 2 + 2, so m + 16. The
        // inner length leaves out the 5 bytes of the head and is m + 11. For m = 256 these are 272
        // and 267. VbSacFeld4 reads the same layout.
        VbBe16(p + pos + 1, m + 16);
        p[pos + 3] = 0;
        p[pos + 4] = 1;
        p[pos + 5] = 0x80;
        VbBe16(p + pos + 6, m + 11);
        VbBe16(p + pos + 8, 3);
        std::memcpy(p + pos + 10, ftexponent, 3);
        VbBe16(p + pos + 13, m);
        std::memcpy(p + pos + 15, ftmodulus, static_cast<size_t>(m));
        VbBe16(p + pos + 15 + m, 2);
        p[pos + 17 + m] = p[pos + 18 + m] = 0;
        pos += 3 + m + 16;
    }
    // The value has 17 bytes: 8 of name, 2 of inner length and 7 of sub-fields, {1, 2, two bytes}
    // and {2, 1, version}. Whoever adds a sub-field must raise both lengths and the 20 added to
    // pos.
    static const unsigned char FELD8[20] = {0x08, 0, 17, 'N', 'D', 'M', 'S', ' ', ' ', ' ',
                                            ' ',  0, 7,  1,   2,   0,   0,   2,   1,   FTNEU_EIGENE_VERSION};
    std::memcpy(p + pos, FELD8, sizeof FELD8);
    pos += 20;
    if (crypt) {
        p[pos] = 0x09;
        VbBe16(p + pos + 1, 21);
        p[pos + 3] = 1;
        // The hash covers the whole PDU including this field, so its own place must be zero while
        // it is calculated. For the same reason the field has to be the last one.
        std::memset(p + pos + 4, 0, 20);
        unsigned int dl = 0;
        unsigned char digest[EVP_MAX_MD_SIZE];
        if (EVP_Digest(p, static_cast<size_t>(pos + 24), digest, &dl, EVP_sha1(), nullptr) != 1 || dl != 20)
            return 0;
        std::memcpy(p + pos + 4, digest, 20);
        pos += 24;
    }
    return pos;
}

int FtNeu_SendeSCO(unsigned char* pdu, int variante) {
    const int n = FtNeu_BaueSCO(pdu, variante);
    if (n <= 0) return 1;
    return FtNeu_SendPaket(pdu, n, true);
}

// Walks the list of {tag, length 16 bits, value} behind the 8-byte head and leaves its findings in
// s and in the flags of w. The result is 0 even for faulty fields: they are reported and not
// flagged, so callers must look at the flags. The PDU is changed when field 9 is present.
int FtNeu_AuswertSAC(unsigned char* pdu, FtSicherheit& s, int laenge, FtSacWerte& w) {
    w.publickey = w.keybest = w.authent = w.integwert = false;
    // -1 stands for no field 9. The flags are reset before the length check, so a PDU that is too
    // short leaves none from an earlier call.
    w.integpos = -1;
    s.hashverfahren = 0;
    if (!pdu || laenge < 8) return 0;
    if (ftneuauftrag) {
        // Two separate bits of the same byte: 0xC8, as sent in our own S_CONNECT, would set both
        // flags.
        ftneuauftrag->saccrypt1 = (pdu[4] & 0x80) ? 1 : 0;
        ftneuauftrag->saccrypt2 = (pdu[4] & 0x08) ? 1 : 0;
    }
    std::memcpy(w.kopf, pdu, 8);
    int pos = 8;
    while (pos < laenge) {
        const int tag = pdu[pos];
        if (tag == 0) break;
        // Tag and length take 3 bytes; with fewer left the length cannot be read.
        if (laenge - pos < 3) {
            VbMeld(1, "SAC-Feld %d - L\xE4nge fehlt", tag);
            break;
        }
        const int n = VbBe16(pdu + pos + 1);
        VbMeld(9, "SAC-Feld %d - L\xE4nge %d", tag, n + 3);
        if (n > laenge - pos - 3) {
            // The field runs past the PDU: nothing behind it can be read either.
            VbMeld(1,
                   "SAC-Feld %d - L\xE4nge %d \xFC"
                   "ber das Ende der PDU (%d)",
                   tag, n + 3, laenge - pos);
            break;
        }
        FtNeu_DumpHex(pdu + pos, n + 3);
        unsigned char* wert = pdu + pos + 3;
        bool weiter = true;
        switch (tag) {
        case 2:
            std::memset(w.hostdaten, 0, sizeof w.hostdaten);
            std::memcpy(w.hostdaten, wert, static_cast<size_t>(std::min<int>(n, sizeof w.hostdaten)));
            break;
        case 4:
            VbSacFeld4(wert, n, s, w);
            break;
        case 5:
            VbSacFeld5(wert, n, s, w);
            break;
        case 6:
            VbSacFeld6(wert, n, s, w);
            break;
        case 8:
            weiter = VbSacFeld8(wert, n, w);
            break;
        case 9:
            if (n >= 1 && (wert[0] == 1 || wert[0] == 2)) {
                // The break below leaves only the switch. The oversized value is skipped and the
                // loop goes on with the next field.
                if (n - 1 > VbINTEGWERT_MAX) {
                    VbMeld(1, "SAC - Integrit\xE4tswert fehlerhaft %d", n - 1);
                    break;
                }
                s.hashverfahren = wert[0];
                VbFeldSetzen(s.integwert, wert + 1, n - 1, s.integwertlang);
                // The hash starts behind tag (1), length (2) and method (1): a field at 100 has it
                // at 104.
                w.integpos = pos + 4;
                // Clears the hash inside the received PDU, because it was calculated with its
                // place empty. This must follow the copy into s.integwert, which is the only one
                // left afterwards.
                std::memset(wert + 1, 0, static_cast<size_t>(n - 1));
                w.integwert = true;
            } else {
                VbMeld(1, "SAC - Integrit\xE4tswert - Falsches Hash-Verfahren: %d", n >= 1 ? wert[0] : -1);
            }
            break;
        default:
            VbMeld(9, "SAC-Feld %d wird derzeit nicht ausgewertet", tag);
            break;
        }
        // A break inside the switch cannot leave the loop, hence the flag.
        if (!weiter) break;
        pos += 3 + n;
    }
    return 0;
}

// Stores the findings in ftsitzung.sac, where FtNeu_SendeSRY looks for them.
int FtNeu_AuswertSAC(unsigned char* pdu, FtSicherheit& s, int laenge) {
    return FtNeu_AuswertSAC(pdu, s, laenge, ftsitzung.sac);
}

// Returns the length, or 0 when the session key is missing or too long or the hash fails. The
// sequence number is used up even then. Which fields follow the head depends on what S_ACCEPT
// contained.
int FtNeu_BaueSRY(unsigned char* p, const FtSicherheit& s, const FtSacWerte& w) {
    p[0] = FTPDU_SRY;
    p[1] = 0;
    VbBe16(p + 2, SeqNr++);
    int pos = 4;
    if (w.publickey) {
        const int l = s.sessionkeyauslang;
        if (l <= 0 || l > static_cast<int>(sizeof s.sessionkeyaus)) return 0;
        p[pos] = 0x05;
        // Counts head 5, key 2 + l and the second component 2 + 33, so l + 42, and without the
        // head l + 37. For l = 256 these are 298 and 293. The 33 bytes are the 32 of
        // hashgeheimnisenc and the closing 0x04.
        VbBe16(p + pos + 1, l + 42);
        p[pos + 3] = 0;
        p[pos + 4] = 1;
        p[pos + 5] = 0x80;
        VbBe16(p + pos + 6, l + 37);
        VbBe16(p + pos + 8, l);
        std::memcpy(p + pos + 10, s.sessionkeyaus, static_cast<size_t>(l));
        VbBe16(p + pos + 10 + l, 33);
        std::memcpy(p + pos + 12 + l, s.hashgeheimnisenc, 32);
        p[pos + 44 + l] = 0x04;
        pos += 45 + l;
    }
    if (w.integwert) {
        p[pos] = 0x09;
        VbBe16(p + pos + 1, 21);
        p[pos + 3] = static_cast<unsigned char>(s.hashverfahren);
        std::memset(p + pos + 4, 0, 20);
        // Plain SHA-1 needs both method 1 and a host public key. Every other combination takes the
        // HMAC keyed with challengeklar.
        const bool sha1 = s.hashverfahren == 1 && w.publickey;
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int dl = 0;
        bool ok;
        if (sha1)
            ok = EVP_Digest(p, static_cast<size_t>(pos + 24), digest, &dl, EVP_sha1(), nullptr) == 1;
        else
            ok = HMAC(EVP_sha1(), s.challengeklar, s.challengeklarlang, p, static_cast<size_t>(pos + 24),
                      digest, &dl) != nullptr;
        if (!ok || dl != 20) return 0;
        p[pos + 3] = sha1 ? 1 : 2;
        std::memcpy(p + pos + 4, digest, 20);
        pos += 24;
    }
    return pos;
}

// Reads the flags from ftsitzung.sac, so S_ACCEPT must have been evaluated into that place before.
int FtNeu_SendeSRY(unsigned char* pdu, const FtSicherheit& s) {
    Ft_MeldungA("Sending S_READY (SRY)", 3);
    const int n = FtNeu_BaueSRY(pdu, s, ftsitzung.sac);
    if (n <= 0) return 1;
    return FtNeu_SendPaket(pdu, n, true);
}

int FtNeu_SendeSDI(unsigned char* pdu) {
    Ft_MeldungA("Sending S_DISCONNECT (SDI)", 3);
    pdu[0] = FTPDU_SDI;
    pdu[1] = 0x01;
    VbBe16(pdu + 2, SeqNr++);
    return FtNeu_SendPaket(pdu, 4, true);
}

// Returns 0 when the session stands and 1 on any failure. The steps are transport, S_CONNECT with
// its fallbacks, evaluation of S_ACCEPT and, where the host asked for it, S_READY. The received
// PDU stays in ftneuempfber and is evaluated there, before the next receive.
int FtNeu_Verbindungsaufbau() {
    FtNeuAuftrag leer;
    FtNeuAuftrag* a = ftneuauftrag ? ftneuauftrag : &leer;
    unsigned char* pdu = Vbsitzungspdu;
    // Keys and findings of an earlier session must be gone before the first answer arrives.
    FtSicherheit_Loeschen(ftsicherheit);
    ftsitzung.sac = FtSacWerte{};
    if (FtNeu_TransportVerbindung()) return 1;

    int n = 0;
    // A packet that is no sound PDU is answered by S_ABORT; a broken connection gets nothing.
    const auto empfang = [&]() {
        // Sets n to the length of the whole packet, its FTNEU_KOPF bytes included. Any result but
        // 0 ends the set-up.
        const int rc = FtNeu_EmpfangeSitzung(&n, true);
        if (rc == 2) FtNeu_SendeSAB(pdu, 1, true);
        return rc;
    };
    if (FtNeu_SendeSCO(pdu, 1) || empfang()) return 1;
    int abgelehnt = 0;
    // With every attempt refused, the path is version 2 variant 1, version 2 variant 2, version 1,
    // end. Setting ProtVersion to 1 makes the third refusal miss the first branch, so the loop
    // cannot go on for ever.
    for (;;) {
        const unsigned char* e = ftneuempfber + FTNEU_KOPF;
        const int code = e[0];
        // The reason byte is optional; 0 stands for a PDU without one.
        const int grund = n - FTNEU_KOPF >= 2 ? e[1] : 0;
        if (code == FTPDU_SRJ && ProtVersion == 2) {
            VbMeld(3, "Received %s", FtNeu_ElementName(code));
            FtNeu_GrundText(grund, 3);
            const bool zweite = abgelehnt++ == 0;
            // Must precede FtNeu_SendeSCO, which chooses the PDU's layout by ProtVersion.
            if (!zweite) ProtVersion = 1;
            VbMeld(3, "Verbindungsaufbau wird abgelehnt%s",
                   zweite ? ", versuche nun Version 2, Variante 2" : ", versuche nun Version 1");
            VbMeld(3, "Protokoll-Version = %d", ProtVersion);
            if (FtNeu_SendeSCO(pdu, zweite ? 2 : 1) || empfang()) return 1;
            continue;
        }
        if (code == FTPDU_SRJ) {
            VbMeld(1, "Received %s", FtNeu_ElementName(code));
            FtNeu_GrundText(grund, 1);
            VbMeld(1, "Verbindungsaufbau wird abgelehnt%s", ", endg\xFCltig fehlgeschlagen");
            return 1;
        }
        if (code == FTPDU_SDI) {
            // After S_DISCONNECT nothing more goes to the host.
            VbMeld(1, "Received %s", FtNeu_ElementName(code));
            ftneudisconnect = true;
            FtNeu_GrundText(grund, 1);
            return 1;
        }
        if (code != FTPDU_SAC) {
            VbMeld(1, "Received %s", FtNeu_ElementName(code));
            Ft_MeldungA("Protokoll-Error: Falsches Element bei SCO, weder SAC noch SRJ", 1);
            FtNeu_SendeSAB(pdu, 1, true);
            return 1;
        }
        break;
    }
    VbMeld(3, "Received %s", FtNeu_ElementName(FTPDU_SAC));
    unsigned char* sac = ftneuempfber + FTNEU_KOPF;
    const int saclaenge = n - FTNEU_KOPF;
    if (saclaenge < 8) {
        Ft_MeldungA(kalw::U16ToLatin1(
                        kalw::Str_Format(Get_ResString(MELD_3710), FtNeu_ElementName(FTPDU_SAC), saclaenge))
                        .c_str(),
                    1);
        FtNeu_SendeSAB(pdu, 1, true);
        return 1;
    }
    Ft_MeldungA("Verbindungsaufbau wurde angenommen", 9);
    // Bytes 6 and 7 hold the host's element limit, at the same place as ours in S_CONNECT.
    ftsitzung.hostelemax = VbBe16(sac + 6);
    // The evaluation of security fields and S_READY belong to version 2; version 1 is complete
    // here.
    if (ProtVersion != 2) return 0;

    FtSacWerte& w = ftsitzung.sac;
    FtSicherheit& s = ftsicherheit;
    FtNeu_AuswertSAC(sac, s, saclaenge, w);
    HostFtVersion = w.hostprotversion;
    VbMeld(3, "HostFtVersion aus SAC: %d", HostFtVersion);
    FtNeu_PruefVersion(&HostFtVersion, "SAC");

    if (w.authent && AuswertAuthentAnforderung(s) != 0) return 1;
    if (w.keybest && AuswertKeyBestaetigung(s) != 0) return 1;
    // Asks for integpos and not integwert, because a public key alone sets integwert too.
    if (w.integpos >= 0 && AuswertIntegWert(s, sac, saclaenge) != 0) return 1;
    if (w.publickey) {
        // The host key is compared before AuswertPublicKey works with it and before S_READY
        // carries a session key. A refusal ends the session with S_DISCONNECT.
        if (FtNeu_PruefHostKey(a->profilname, s.hostmodulus, s.hostmodlang, s.hostexponent, s.hostexplang)) {
            FtNeu_SendeSDI(pdu);
            return 1;
        }
        if (AuswertPublicKey(s) != 0) return 1;
    }

    if ((w.authent && w.integpos >= 0) || w.publickey) {
        if (FtNeu_SendeSRY(pdu, s)) return 1;
        // Silence means consent: the host does not answer a good S_READY, so 20 rounds without
        // data let the set-up go on. Any packet that arrives in this window is a failure.
        for (int i = 1; i <= 20; ++i) {
            int l = 0;
            if (FtNeu_Receive(&l, false)) {
                Ft_MeldungA("Fehler Receive ASYN nach Send S_READY", 1);
                return 1;
            }
            if (l > 0) {
                // A packet without a PDU behind its head gets code -1, which is reported as
                // unknown and answered by S_ABORT.
                const int code = l > FTNEU_KOPF ? ftneuempfber[FTNEU_KOPF] : -1;
                VbMeld(3, "Received %s %d", FtNeu_ElementName(code), i);
                if (code == FTPDU_SDI) {
                    ftneudisconnect = true;
                    FtNeu_GrundText(l - FTNEU_KOPF >= 2 ? ftneuempfber[FTNEU_KOPF + 1] : 0, 1);
                } else {
                    FtNeu_SendeSAB(pdu, 1, true);
                }
                return 1;
            }
            FtNeu_WarteDaten(10);
            if (a->abbruch) {
                // The request is used up here, so that it does not also stop a later action on
                // this order.
                a->abbruch = 0;
                Ft_MeldungA("FtNeu: User-action cancelled receive 0", 1);
                return 1;
            }
        }
    }
    if (w.keybest || w.publickey) return 0;
    // Only value 2 insists on encryption. Any other value but 0 asks for it in S_CONNECT, yet
    // accepts a session without it.
    if (a->crypt == 2) {
        Ft_MeldungA("Transfer soll mit Verschl\xFCsselung erfolgen", 1);
        Ft_MeldungA("Host unterst\xFCtzt aber keine Verschl\xFCsselung", 1);
        FtNeu_SendeSDI(pdu);
        return 1;
    }
    return 0;
}
