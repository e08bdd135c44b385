// Diagnostics of openFT hosts (see ftdiagnose.h).
#include "openft/ftdiagnose.h"

#include "core/meldnr.h"
#include "core/meldung.h"
#include "openft/ftelement.h"
#include "openft/ftneu.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "transfer/ftmeldung.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The names of the parameters a diagnostic code refers to; parameter group p
// starts at PARAM_START[p] (numbered from 1).
const char* const PARAMNAMEN[77] = {
    "VFD",
    "UAD",
    "FHD",
    "FTD",
    "PFD",
    "DDD",
    "FILE_ID",
    "OWNER_ID",
    "FILE_GROUP_ID",
    "READ_PASSWORD",
    "EXTEND_PASSWORD",
    "UPDATE_PASSWORD",
    "EXECUTE_PASSWORD",
    "EXISTING_PASSWORDS",
    "ACCESS_MODE",
    "SHARE",
    "RETENTION_PERIOD",
    "STRUCTURE_UNIT",
    "NEW_FILE_ID",
    "MANAGEMENT_PASSWORD",
    "FILE_VERSION",
    "FILE_VARIANT",
    "FILE_CONTENT_CLASS",
    "CREATION_DATE",
    "FILE_DIRECTORY_ID",
    "USER_ID",
    "USER_ACCOUNT",
    "USER_PASSWORD",
    "NEW_USER_ID",
    "NEW_USER_PASSWORD in UAD",
    "DEVICE_TYPE",
    "VOLUME_DESCRIPTION",
    "TERM_ACTION",
    "WRITE_MODE",
    "GROUP_INDEX",
    "PARTIAL_FILE",
    "MAX_FILE_SIZE",
    "TU_LEVEL",
    "TU_MAX_SIZE",
    "COMPRESSION",
    "SYSTEM_TYPE",
    "SYSTEM_FEATURES",
    "LEVEL_NUMBER",
    "SIZE",
    "ADDR_METHOD",
    "DATA_TYPE",
    "KEY",
    "OBJECT_ID",
    "AUTHORIZATION",
    "FAILURE_OBJECT_ID",
    "FILE_ID",
    "CONSOLE_ID",
    "TERMINAL_ID",
    "LIST_ID",
    "EVENT_ID",
    "RESULT_DEVICES",
    "OBJECT_HANDLING",
    "STRUCTURE_LEVEL_NUMBER",
    "KEY_NUMBER",
    "START_LIMIT",
    "END_LIMIT",
    "NUMBER",
    "ORGANIZATION",
    "DESCRIPTION",
    "USER_ID",
    "USER_ACCOUNT",
    "USER_PASSWORD in Authorization",
    "VERSION",
    "ELEMENT_SUBSET",
    "PARAMETER_SUBSET",
    "RECURSION_SUBSET",
    "PROTOCOL_DIAGNOSE",
    "SYSTEM_DIAGNOSE",
    "LEVELS",
    "KEYS",
    "PARTIAL_KEYS",
    "VOLUMES",
};
// Index 0 is only a filler, the groups are 1 to 13. Parameter 3 of group 2 is number 7 + 3 - 1 =
// 9, the name FILE_GROUP_ID. A name added to or taken from the table shifts the start of all later
// groups.
const int PARAM_START[14] = {0, 1, 7, 26, 31, 38, 43, 48, 58, 62, 65, 68, 72, 74};

// Requests of art 5 run without any of these messages. The return values of the functions below do
// not depend on it.
bool Still() {
    return ftneuauftrag && ftneuauftrag->art == 5;
}

// Entry nr of a table text whose entries are separated by '|'; empty when
// there is none.
std::string TabEintrag(int meldung, int nr) {
    // The view points into the text of Get_ResString and is used up before another text is
    // fetched; the caller gets a copy. From "a|b|c" the entry 1 is "b", and the entry 3 is empty.
    const std::u16string_view t(Get_ResString(meldung));
    size_t anf = 0;
    for (int i = 0; i < nr; ++i) {
        anf = t.find(u'|', anf);
        if (anf == std::u16string_view::npos) return {};
        ++anf;
    }
    const size_t ende = t.find(u'|', anf);
    return kalw::U16ToLatin1(t.substr(anf, ende == std::u16string_view::npos ? t.npos : ende - anf));
}

template <class... A> std::string Text(int meldung, const A&... a) {
    return kalw::U16ToLatin1(kalw::Str_Format(Get_ResString(meldung), a...));
}

// Passes the text on as one message, line feeds included. FtNeu_MeldZeilen is the way to get one
// message per line.
void Zeige(const std::string& text, int stufe) {
    if (!Still()) Ft_MeldungA(text.c_str(), stufe);
}

} // namespace

void FtNeu_MeldZeilen(const char* text, int stufe) {
    if (Still() || !text) return;
    // The text is taken into a buffer of 600 bytes first.
    const std::string t(text, strnlen(text, 599));
    // Each line feed ends one message, so "a\n" gives the message "a" and an empty one. An empty
    // text gives one empty message.
    size_t anf = 0;
    for (;;) {
        const size_t lf = t.find('\n', anf);
        Ft_MeldungA(t.substr(anf, lf == std::string::npos ? t.npos : lf - anf).c_str(), stufe);
        if (lf == std::string::npos) break;
        anf = lf + 1;
    }
}

void FtNeu_GrundText(int grund, int stufe) {
    // One message, line feeds and all (only the diagnostic texts go line by line).
    Zeige(grund >= 0 && grund <= 17 ? TabEintrag(MELD_3753, grund) : Text(MELD_3762, grund), stufe);
}

void FtNeu_SubmFehler(uint16_t code) {
    // Only the lower 12 bits choose the text: 0x3005 and 0x0005 give the same message.
    const int i = code & 0x0FFF;
    Zeige(i <= 7 ? TabEintrag(MELD_3754, i) : Text(MELD_3763, i), 1);
}

void FtNeu_ParamFehler(int p, int n) {
    // Numbering starts at 1, so a zero names no parameter. It must be caught here, because group 2
    // with number 0 would otherwise give the last name of group 1.
    if (p == 0 || n == 0) {
        Zeige(Text(MELD_3758, p, n), 1);
        return;
    }
    // Some pairs have a text of their own, which replaces the message with the parameter name.
    // Group 3 uses entry 0 for every number, the same entry as number 2 of group 1.
    int sonder = -1;
    if (p == 1 && n == 2) sonder = 0;
    if (p == 2 && n == 1) sonder = 1;
    if (p == 2 && (n == 4 || n == 6)) sonder = 2;
    if (p == 2 && n == 19) sonder = 3;
    if (p == 3) sonder = 0;
    if (p == 4 && n == 4) sonder = 4;
    if (sonder >= 0) {
        Zeige(TabEintrag(MELD_3757, sonder), 1);
        return;
    }
    // A number past the end of the names gets none.
    const int i = p >= 1 && p <= 13 ? PARAM_START[p] + n - 1 : 0;
    const char* name = i >= 1 && i <= 77 ? PARAMNAMEN[i - 1] : "";
    Zeige(Text(MELD_3759, p, n, name), 1);
}

int FtNeu_Diagnose(uint16_t code) {
    // The code holds a class in its upper 4 bits, then 6 bits of group and 6 bits of number.
    // 0x3083 is class 3, group 2, number 3. Class 14 reports nothing and is the only one to return
    // 0; classes 8 to 13 get just the class text.
    const int g = code >> 12;
    if (g == 14) return 0;
    FtNeu_MeldZeilen(TabEintrag(MELD_3755, g).c_str(), 1);
    if (g <= 7) {
        const int p = (code >> 6) & 0x3F, n = code & 0x3F;
        if (p > 13)
            Zeige(Text(MELD_3760, p, n), 1);
        else
            FtNeu_ParamFehler(p, n);
    } else if (g == 15) {
        // Class 15 has no group and number, its lower 12 bits are one type from 0 to 29. Type 0 is
        // reported at level 9 instead of 1.
        const int typ = code & 0x0FFF;
        if (typ > 29)
            Zeige(Text(MELD_3761, typ), 1);
        else
            FtNeu_MeldZeilen(TabEintrag(MELD_3756, typ).c_str(), typ == 0 ? 9 : 1);
    }
    return 1;
}

int FtNeu_DruckDDD(const FtNeuElementBereich* bereich, bool ueberspringen) {
    int rc = 0;
    if (!ueberspringen) {
        const std::vector<unsigned char> d = FtNeu_ElemBytes(bereich, FTE_DDD_PROTOCOL_DIAGNOSE);
        // Missing bytes count as zero: a value of the single byte 0x30 is read as 0x3000, and a
        // missing element as code 0.
        const uint16_t code =
            static_cast<uint16_t>(((d.size() > 0 ? d[0] : 0) << 8) | (d.size() > 1 ? d[1] : 0));
        rc = FtNeu_Diagnose(code);
    }
    const std::string details = FtNeu_ElemText(bereich, FTE_DDD_FURTHER_DETAILS);
    if (details.empty()) return rc;
    // The text is converted from EBCDIC before it is shown. The one byte of extra room is cut off
    // again by the resize below.
    std::string klar(details.size() + 1, '\0');
    FtNeu_EbcAscStd(klar.data(), reinterpret_cast<const unsigned char*>(details.data()),
                    static_cast<int>(details.size()));
    klar.resize(details.size());
    Zeige(klar, 1);
    return 1;
}

int FtNeu_AuswertSAD(const unsigned char* pdu, int laenge) {
    // laenge counts the packet header in front of the PDU too.
    const int pdulaenge = laenge - FTNEU_KOPF;
    // The code lies in bytes 4 and 5, so a shorter PDU is left without a message. The result is 0
    // in this case as in all others and tells the caller nothing about the outcome.
    if (!pdu || pdulaenge < 6) return 0; // no code to read
    const uint16_t code = static_cast<uint16_t>((pdu[4] << 8) | pdu[5]);
    // This bit decides how the same two bytes are read: as a number into the submission texts or
    // as class, group and number.
    if (pdu[1] & 0x02)
        FtNeu_SubmFehler(code);
    else
        FtNeu_Diagnose(code);
    // Element groups start at offset 26; the 3 bytes in front of them take the
    // head of a wrapper element so the groups decode as one.
    if (laenge > 33) {
        std::vector<unsigned char> kopie(pdu + 23, pdu + pdulaenge);
        // n is the length of the element groups alone, without the 3 bytes of the wrapper head.
        // The 33 has to agree with FTNEU_KOPF plus the offset 26. A laenge of 300 gives 267,
        // written as the bytes 1 and 11. The work is done on a copy, so the received PDU stays
        // unchanged.
        const int n = laenge - 33;
        kopie[0] = 1;
        kopie[1] = static_cast<unsigned char>(n >> 8);
        kopie[2] = static_cast<unsigned char>(n);
        std::unique_ptr<FtNeuElementBereich> b(ftndms_getbuff());
        if (b && ftndms_malloc(b.get()) == 0) {
            FtNeu_ElemLeer(b.get());
            // The code from the fixed part has been reported above, so the code element is skipped
            // and only the further details are shown.
            if (ftndms_extract(b.get(), kopie.data(), static_cast<int>(kopie.size())) == 0)
                FtNeu_DruckDDD(b.get(), true);
            // Needed also when the extraction failed, since ftndms_malloc had succeeded. It must
            // run before the unique_ptr releases the structure itself.
            FtNeu_ElemFree(b.get());
        }
    }
    return 0;
}
