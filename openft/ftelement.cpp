// The openFT element coder and its table (see ftelement.h).
#include "openft/ftelement.h"

#include "transfer/ftmeldung.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

// The encoder leaves out rows whose version range does not contain this number. At 0 the rows that
// start at 9 or 10 are not written; decoding does not look at it.
int HostFtVersion = 0;

// Row order carries meaning. A group's children follow it directly, one level deeper, and the FTE_
// constants are indexes into this table. The nine rows of structure units 1 and 2 must stand in
// the order of unit 0, because a received unit is moved by row offset. In the column strings the
// encoder tells apart '-' (leave out, with all children), 'P' (write even when empty) and other
// letters (write only when set).
const FtNeuElementZeileBeschr FtNeuElementTabelle[FTE_ANZAHL] = {
    {1, 5, "PPPPPPPPPPPPPPPPPPPP", 0, 255, 'N', 4, "PFD"},
    {2, 1, "PPPPPPPPPPPPPPPPPPPP", 0, 255, 'I', 1, "PFD_version"},
    {2, 2, "PPPPPPPPPPPPPPPPPPPP", 0, 255, 'B', 4, "PFD_element_subset"},
    {2, 3, "PPPPPPPPPPPPPPPPPPPP", 0, 255, 'B', 4, "PFD_parameter_subset"},
    {2, 4, "PPPPPPPPPPPPPPPPPPPP", 0, 255, 'N', 4, "PFD_recursion_subset"},
    {3, 1, "WWWWWWWWWWWWWWWWWWWW", 0, 255, 'I', 1, "PFD3_levels"},
    {3, 2, "WWWWWWWWWWWWWWWWWWWW", 0, 255, 'I', 1, "PFD3_keys"},
    {3, 3, "WWWWWWWWWWWWWWWWWWWW", 0, 255, 'B', 4, "PFD3_partial_keys"},
    {3, 4, "WWWWWWWWWWWWWWWWWWWW", 0, 255, 'I', 1, "PFD3_volumes"},
    {1, 1, "PPWPPPPPPPPPPPP-P-P-", 0, 255, 'N', 4, "VFD"},
    {2, 1, "WGWGPGPGPGPGWG------", 0, 255, 'P', 512, "VFD_file_id"},
    {2, 13, "----------CG------C-", 0, 255, 'P', 512, "VFD_new_file_id"},
    {2, 2, "WGWGWTWGWGWGWGW-W-W-", 0, 255, 'S', 32, "VFD_owner_id"},
    {2, 3, "WGWGWGWGWGWGWG----W-", 0, 255, 'P', 512, "VFD_file_group_id"},
    {2, 15, "WTWTWTWTWTWT------W-", 0, 255, 'S', 16, "VFD_file_version"},
    {2, 16, "WTWTWTWTWTWT------W-", 0, 255, 'S', 8, "VFD_file_variant"},
    {2, 17, "WTWTWTWTWTWT------W-", 0, 255, 'S', 8, "VFD_file_content_class"},
    {2, 18, "WTWTWTWTWTWTWTW-W-W-", 0, 255, 'B', 8, "VFD_creation_date"},
    {2, 19, "------------PGP-P-P-", 0, 255, 'P', 512, "VFD_file_directory_id"},
    {2, 4, "W-W---W---C-W-W-W-C-", 0, 255, 'S', 19, "VFD_read_password"},
    {2, 5, "W-----W---C---W-W-C-", 0, 255, 'S', 19, "VFD_extend_password"},
    {2, 6, "W-----W---C---W-W-C-", 0, 255, 'S', 19, "VFD_update_password"},
    {2, 7, "W-----W---C---W-W-C-", 0, 255, 'S', 19, "VFD_execute_password"},
    {2, 14, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'S', 19, "VFD_management_password"},
    {2, 8, "-----P-------P------", 0, 255, 'B', 4, "VFD_existing_passwords"},
    {2, 9, "W--W-PW---C--W----C-", 0, 255, 'B', 4, "VFD_access_mode"},
    {2, 10, "W----PW---C--PW---C-", 0, 255, 'B', 4, "VFD_share"},
    {2, 20, "WWWWWW------WW------", 10, 255, 'S', 8, "VFD_ccs_name"},
    {2, 21, "WWWWWW------WW------", 10, 255, 'B', 2, "VFD_availability"},
    {2, 11, "W----PW---C---W---C-", 0, 255, 'I', 2, "VFD_retention_period"},
    {2, 12, "W-WP-PW-------------", 255, 255, 'L', 4, "VFD_structure_unit_0"},
    {3, 1, "P-PP-PP-------------", 255, 255, 'I', 1, "VFD3_level_number_0"},
    {3, 2, "P-PP-PP-------------", 255, 255, 'B', 10, "VFD3_size_0"},
    {3, 3, "P-PP-PP-------------", 255, 255, 'B', 2, "VFD3_addr_method_0"},
    {3, 4, "P-PP-PP-------------", 255, 255, 'B', 2, "VFD3_data_type_0"},
    {3, 5, "W-WW-WW-------------", 255, 255, 'N', 4, "VFD3_key_0"},
    {4, 1, "P-PP-PP-------------", 255, 255, 'I', 1, "VFD4_number_0"},
    {4, 2, "W-WW-WW-------------", 255, 255, 'S', 16, "VFD4_organization_0"},
    {4, 3, "W-WW-WW-------------", 255, 255, 'B', 4, "VFD4_description_0"},
    {2, 12, "W-WP-PW-------------", 0, 255, 'L', 4, "VFD_structure_unit_1"},
    {3, 1, "P-PP-PP-------------", 0, 255, 'I', 1, "VFD3_level_number_1"},
    {3, 2, "P-PP-PP-------------", 0, 255, 'B', 10, "VFD3_size_1"},
    {3, 3, "P-PP-PP-------------", 0, 255, 'B', 2, "VFD3_addr_method_1"},
    {3, 4, "P-PP-PP-------------", 0, 255, 'B', 2, "VFD3_data_type_1"},
    {3, 5, "W-WW-WW-------------", 0, 255, 'N', 4, "VFD3_key_1"},
    {4, 1, "W-WW-WW-------------", 0, 255, 'I', 1, "VFD4_number_1"},
    {4, 2, "W-WW-WW-------------", 0, 255, 'S', 16, "VFD4_organization_1"},
    {4, 3, "W-WW-WW-------------", 0, 255, 'B', 4, "VFD4_description_1"},
    {2, 12, "W-WP-PW-------------", 0, 255, 'L', 4, "VFD_structure_unit_2"},
    {3, 1, "P-PP-PP-------------", 0, 255, 'I', 1, "VFD3_level_number_2"},
    {3, 2, "P-PP-PP-------------", 0, 255, 'B', 10, "VFD3_size_2"},
    {3, 3, "P-PP-PP-------------", 0, 255, 'B', 2, "VFD3_addr_method_2"},
    {3, 4, "P-PP-PP-------------", 0, 255, 'B', 2, "VFD3_data_type_2"},
    {3, 5, "W-WW-WW-------------", 0, 255, 'N', 4, "VFD3_key_2"},
    {4, 1, "W-WW-WW-------------", 0, 255, 'I', 1, "VFD4_number_2"},
    {4, 2, "W-WW-WW-------------", 0, 255, 'S', 16, "VFD4_organization_2"},
    {4, 3, "W-WW-WW-------------", 0, 255, 'B', 4, "VFD4_description_2"},
    {1, 2, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'N', 4, "UAD"},
    {2, 1, "P-P-P-P-P-P-P-P-P-P-", 0, 255, 'S', 67, "UAD_user_id"},
    {2, 2, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'S', 16, "UAD_user_account"},
    {2, 3, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'S', 19, "UAD_user_password"},
    {2, 4, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'S', 16, "UAD_new_user_id"},
    {2, 5, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'S', 19, "UAD_new_user_password"},
    {1, 3, "PWWWWWWWWWWWWWW-W-W-", 0, 255, 'N', 4, "FHD"},
    {2, 1, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'S', 16, "FHD_device_type"},
    {2, 2, "WGWGWGWGWGWGWGW-W-W-", 0, 255, 'V', 160, "FHD_volume_description"},
    {2, 3, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'N', 4, "FHD_term_action"},
    {3, 2, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'N', 4, "FHD3_authorization"},
    {4, 1, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'S', 16, "FHD4_user_id"},
    {4, 2, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'S', 16, "FHD4_user_account"},
    {4, 3, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'S', 19, "FHD4_user_password"},
    {3, 1, "W-W-W-W-W-W-W-W-W-W-", 0, 1255, 'P', 1256, "FHD3_object_id"},
    {3, 3, "W-W-W-W-W-W-W-W-W-W-", 0, 1255, 'P', 1256, "FHD3_failure_object_id"},
    {3, 10, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'P', 256, "FHD3_object_handling"},
    {3, 4, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'P', 256, "FHD3_file_id"},
    {3, 5, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'P', 256, "FHD3_console_id"},
    {3, 6, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'P', 32, "FHD3_terminal_id"},
    {3, 7, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'P', 32, "FHD3_list_id"},
    {3, 8, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'P', 32, "FHD3_event_id"},
    {3, 9, "W-W-W-W-W-W-W-W-W-W-", 0, 255, 'B', 4, "FHD3_result_devices"},
    {2, 4, "P-------------------", 0, 255, 'B', 4, "FHD_write_mode"},
    {2, 5, "W--W----------------", 0, 255, 'B', 4, "FHD_group_index"},
    {2, 6, "W-W-----------------", 0, 255, 'N', 4, "FHD_partial_file"},
    {3, 1, "W-W-----------------", 0, 255, 'I', 1, "FHD3_structure_level_no"},
    {3, 2, "W-W-----------------", 0, 255, 'I', 1, "FHD3_key_number"},
    {3, 3, "W-W-----------------", 0, 255, 'B', 32, "FHD3_start_limit"},
    {3, 4, "W-W-----------------", 0, 255, 'B', 32, "FHD3_end_limit"},
    {2, 7, "W--W-WW---C-------C-", 0, 255, 'I', 4, "FHD_max_file_size"},
    {1, 4, "PPPP-P------PP------", 0, 255, 'N', 4, "FTD"},
    {2, 1, "PM-P----------------", 0, 255, 'I', 1, "FTD_tu_level"},
    {2, 2, "PMPM--------PM------", 0, 8, 'I', 2, "FTD_tu_max_size_v0-8"},
    {2, 2, "PMPM--------PM------", 9, 255, 'I', 4, "FTD_tu_max_size_v9-255"},
    {2, 3, "PMPM----------------", 0, 255, 'B', 10, "FTD_compression"},
    {2, 4, "PPPP-P------PP------", 0, 255, 'I', 1, "FTD_system_type"},
    {2, 5, "WWWW-W------WW------", 0, 255, 'N', 4, "FTD_system_features"},
    {3, 1, "WWWW-W------WW------", 0, 255, 'B', 1, "FTD_file_type"},
    {3, 2, "WWWW-W------WW------", 0, 255, 'I', 4, "FTD_file_size_in_blocks"},
    {3, 3, "WWWW-W------WW------", 0, 255, 'I', 2, "FTD_buffer_size"},
    {3, 4, "WWWW-W------WW------", 0, 255, 'B', 1, "FTD_value_prop"},
    {3, 5, "WWWW-W------WW------", 0, 255, 'B', 3, "FTD_ft_bs_x"},
    {3, 7, "WWWW-W------WW------", 0, 255, 'B', 1, "FTD_blkctrl"},
    {1, 6, "-P-P-P-P-P-P-P-P-P-P", 0, 255, 'N', 4, "DDD"},
    {2, 1, "-P-P-P-P-P-P-P-P-P-P", 0, 255, 'B', 2, "DDD_protocol_diagnose"},
    {2, 2, "-W-W-W-W-W-W-W-W-W-W", 0, 255, 'B', 32, "DDD_system_diagnose"},
    {2, 3, "-W-W-W-W-W-W-W-W-W-W", 10, 255, 'P', 128, "DDD_further_details"},
    {1, 7, "--------------------", 9, 255, 'N', 4, "POFD"},
    {2, 1, "--------------------", 9, 255, 'B', 2, "POFD_neabd_options"},
    {2, 2, "--------------------", 9, 255, 'I', 1, "POFD_neabd_version"},
};

namespace {

// The table goes only four levels deep; the larger limit bounds the path printed in messages.
constexpr int PFAD_MAX = 8;
// Entry 0 stays unused, so that a volume number from 1 on serves directly as the index.
constexpr int VOLSPEICHER = (FTE_VOLUMES + 1) * (FTE_VOLLAENGE + 1); // entry n at 9 * n

// What FtNeu_ElemTabInit works out once for each table row, so that coding need not scan the table
// again.
struct Vorbereitet {
    int platz = 0; // storage place in an area
    // The next row of the same level under the same parent, or -1 for the last one.
    int geschwister = -1;
    unsigned char pfad[4] = {};
};
Vorbereitet vorb[FTE_ANZAHL];
// The number of storage places an area needs. It is smaller than FTE_ANZAHL because two rows can
// share a place.
int plaetze = 0;
bool tabfertig = false;

// Decoding state: the pending structure unit and the path of codes and lengths.
bool einheitoffen = false;
struct PfadEintrag {
    int code = 0, laenge = 0;
};
// Entry 0 holds the outer element, entry d the element last read at level d. Decoding fills it and
// FtNeu_ElemPfad prints it, so there is one path for the whole program, whatever the area.
PfadEintrag pfad[PFAD_MAX + 1];

// Stands in wherever a caller passes a null area.
FtNeuElementBereich standardbereich;

// Every writing access goes through here: it prepares the table, replaces null by the default area
// and gives the area its entries. New entries have no bytes yet; those come from FtNeu_ElemLeer,
// and for P rows from ftndms_malloc.
FtNeuElementBereich& Bereich(FtNeuElementBereich* b) {
    FtNeu_ElemTabInit();
    if (!b) b = &standardbereich;
    if (b->werte.size() != static_cast<size_t>(plaetze)) b->werte.resize(static_cast<size_t>(plaetze));
    return *b;
}
// Read access that cannot enlarge the area. It gives null for a row outside the table and for an
// area that has not been given its entries yet, so callers must test the result.
const FtNeuElemWert* WertVon(const FtNeuElementBereich* b, int zeile) {
    FtNeu_ElemTabInit();
    if (zeile < 0 || zeile >= FTE_ANZAHL) return nullptr;
    if (!b) b = &standardbereich;
    const size_t p = static_cast<size_t>(vorb[zeile].platz);
    return p < b->werte.size() ? &b->werte[p] : nullptr;
}
// Checks nothing: the row must be valid and the area must have passed through Bereich before.
FtNeuElemWert& Wert(FtNeuElementBereich& b, int zeile) {
    return b.werte[static_cast<size_t>(vorb[zeile].platz)];
}

// Bytes the storage of a row needs (P rows get theirs from ftndms_malloc).
size_t Speicher(const FtNeuElementZeileBeschr& z) {
    switch (z.typ) {
    case 'S':
        // One byte more for the terminator, so a password row of 19 takes 20 bytes.
        return static_cast<size_t>(z.maxlaenge) + 1;
    case 'B':
        return static_cast<size_t>(z.maxlaenge);
    case 'V':
        return VOLSPEICHER;
    default:
        return 0;
    }
}

bool DumpAn() {
    return Ft_Dump(nullptr, 0, FTDUMP_FRAGE) != 0;
}

// The length of a zero-terminated text within its storage.
size_t TextLaenge(const std::vector<unsigned char>& d) {
    // Without a zero byte the whole storage counts as text; a P row without its buffer gives 0.
    const auto e = std::find(d.begin(), d.end(), 0);
    return static_cast<size_t>(e - d.begin());
}

// Bytes count as set only when one of them is not zero. A B value 00 00 of length 2 is therefore
// left out unless the column letter is 'P'.
bool Gesetzt(const FtNeuElementZeileBeschr& z, const FtNeuElemWert& w) {
    switch (z.typ) {
    case 'N':
    case 'L':
    case 'I':
        return w.zahl != 0;
    case 'S':
    case 'P':
        return !w.daten.empty() && w.daten[0] != 0;
    case 'B':
        return std::any_of(w.daten.begin(), w.daten.end(), [](unsigned char c) { return c != 0; });
    default:
        return false;
    }
}

// Zeroes the contents but keeps the size of the storage, so the row can be filled again without a
// new allocation.
void LeerWert(const FtNeuElementZeileBeschr& z, FtNeuElemWert& w) {
    w.zahl = 0;
    w.laenge = 0;
    if (z.typ != 'P' || !w.daten.empty()) std::fill(w.daten.begin(), w.daten.end(), 0);
}

// Writes one element head; false when it does not fit.
bool Kopf(unsigned char* aus, int platz, int& pos, unsigned char code, int laenge) {
    // The test covers head and contents together, so the caller may copy laenge bytes after a
    // success without testing again. With 10 bytes left, 7 bytes of contents just fit.
    if (laenge > 0x7FFF || platz - pos < 3 + laenge) return false;
    aus[pos] = code;
    // The length goes out high byte first with the top bit set: 300 is 0x012C and becomes 81 2C.
    aus[pos + 1] = static_cast<unsigned char>(0x80 | (laenge >> 8));
    aus[pos + 2] = static_cast<unsigned char>(laenge);
    pos += 3;
    return true;
}

// Moves the structure unit received into unit 0 to unit 1 (level number 1) or 2.
void EinheitVerschieben(FtNeuElementBereich& b) {
    // Any level number other than 1 leads to unit 2, also a missing one, which reads as 0.
    const int ziel =
        Wert(b, FTE_VFD3_LEVEL_NUMBER_0).zahl == 1 ? FTE_VFD_STRUCTURE_UNIT_1 : FTE_VFD_STRUCTURE_UNIT_2;
    Wert(b, ziel).zahl = 1;
    // Equal offsets mean equal elements in both units: offset 1 is the level number, offset 8 the
    // description.
    for (int i = 1; i <= FTE_VFD4_DESCRIPTION_0 - FTE_VFD_STRUCTURE_UNIT_0; ++i) {
        const FtNeuElemWert& q = Wert(b, FTE_VFD_STRUCTURE_UNIT_0 + i);
        FtNeuElemWert& z = Wert(b, ziel + i);
        z.zahl = q.zahl;
        // Source and target keep their own storage, so the shorter of the two sets the limit.
        const size_t n = std::min(q.daten.size(), z.daten.size());
        std::copy_n(q.daten.begin(), n, z.daten.begin());
        z.laenge = static_cast<uint16_t>(std::min<size_t>(q.laenge, n));
    }
    // Unit 0 is only a landing place and must be empty before the next unit arrives.
    for (int i = FTE_VFD_STRUCTURE_UNIT_0; i <= FTE_VFD4_DESCRIPTION_0; ++i)
        LeerWert(FtNeuElementTabelle[i], Wert(b, i));
    // Without this the next element at level 1 or 2 would move the now empty unit 0 once more, and
    // wipe unit 2.
    einheitoffen = false;
}

void Meld1(const char* text) {
    Ft_MeldungA(text, 1);
}

} // namespace

// Runs once and is called from each entry point that needs the prepared rows, so no caller has to
// think of it.
void FtNeu_ElemTabInit() {
    if (tabfertig) return;
    unsigned char codes[5] = {};
    for (int i = 0; i < FTE_ANZAHL; ++i) {
        const FtNeuElementZeileBeschr& z = FtNeuElementTabelle[i];
        codes[z.stufe] = z.code;
        std::copy_n(codes + 1, z.stufe, vorb[i].pfad);
        // The second row of a code at the same place shares the first one's storage.
        vorb[i].platz = plaetze++;
        // This joins the two FTD_tu_max_size rows, which differ only in version range and width. A
        // value set or decoded through one is thus found through the other.
        if (i > 0 && z.code == FtNeuElementTabelle[i - 1].code &&
            z.stufe == FtNeuElementTabelle[i - 1].stufe && z.typ == 'I' &&
            FtNeuElementTabelle[i - 1].typ == 'I')
            vorb[i].platz = vorb[i - 1].platz, --plaetze;
        // The scan ends at the first row of a lower level, so a sibling is never taken from
        // another parent. PFD_recursion_subset at level 2 passes its level 3 children, meets VFD
        // at level 1 and keeps -1.
        for (int j = i + 1; j < FTE_ANZAHL && FtNeuElementTabelle[j].stufe >= z.stufe; ++j)
            if (FtNeuElementTabelle[j].stufe == z.stufe) {
                vorb[i].geschwister = j;
                break;
            }
    }
    // Must be set before the next call: FtNeu_ElemLeer comes back here through Bereich and would
    // otherwise recurse without end.
    tabfertig = true;
    FtNeu_ElemLeer(nullptr);
}

// Returns a new, emptied area that belongs to the caller, or null after a message. P rows have no
// buffers yet; ftndms_malloc supplies them.
FtNeuElementBereich* ftndms_getbuff() {
    auto* b = new (std::nothrow) FtNeuElementBereich;
    if (!b) {
        Meld1("FtNeu: malloc-Error ftndms_getbuff");
        return nullptr;
    }
    try {
        // The storage of the rows is allocated in here, so memory can still run out after the area
        // itself was created.
        FtNeu_ElemLeer(b);
    } catch (const std::bad_alloc&) {
        delete b;
        Meld1("FtNeu: malloc-Error ftndms_getbuff");
        return nullptr;
    }
    return b;
}

// Gives each P row a zeroed buffer; a repeated call empties the buffers that exist. The buffer has
// exactly maxlaenge bytes including the terminator, so a row of 512 holds 511 characters. After a
// failure (1) the rows served so far keep theirs.
int ftndms_malloc(FtNeuElementBereich* bereich) {
    FtNeuElementBereich& b = Bereich(bereich);
    try {
        for (int i = 0; i < FTE_ANZAHL; ++i)
            if (FtNeuElementTabelle[i].typ == 'P')
                Wert(b, i).daten.assign(static_cast<size_t>(FtNeuElementTabelle[i].maxlaenge), 0);
    } catch (const std::bad_alloc&) {
        Meld1("FtNeu: malloc-Error ftndms_malloc");
        return 1;
    }
    return 0;
}

// Swapping with an empty vector gives the memory back, which clear() would not do. The area stays
// usable: P rows then read as empty, and setting or decoding them has no effect.
void FtNeu_ElemFree(FtNeuElementBereich* bereich) {
    FtNeuElementBereich& b = Bereich(bereich);
    for (int i = 0; i < FTE_ANZAHL; ++i)
        if (FtNeuElementTabelle[i].typ == 'P') std::vector<unsigned char>().swap(Wert(b, i).daten);
}

// Serves both to set up a new area and to empty a used one. P buffers are zeroed if present but
// not created.
void FtNeu_ElemLeer(FtNeuElementBereich* bereich) {
    FtNeuElementBereich& b = Bereich(bereich);
    for (int i = 0; i < FTE_ANZAHL; ++i) {
        const FtNeuElementZeileBeschr& z = FtNeuElementTabelle[i];
        FtNeuElemWert& w = Wert(b, i);
        if (z.typ != 'P') w.daten.resize(std::max(w.daten.size(), Speicher(z)));
        if (!std::strchr("NLISPBV", z.typ)) Meld1("unknown type");
        LeerWert(z, w);
    }
}

// Encodes all level 1 groups one after the other, since row 0 starts their sibling chain. Returns
// 1 with length 0 when the room is too small or the column invalid; a result of 0 with length 0
// means there was nothing to send.
int ftndms_compress(FtNeuElementBereich* bereich, unsigned char* aus, int platz, int* auslaenge, int spalte) {
    Ft_Dump("------- compress anf", 0, FTDUMP_TEXT);
    const int n = FtNeu_ElemEncode(0, bereich, aus, platz, spalte);
    *auslaenge = n < 0 ? 0 : n;
    Ft_Dump("------- compress end", 0, FTDUMP_TEXT);
    return n < 0 ? 1 : 0;
}

// Writes row zeile and its later siblings, and calls itself for the children of a group. Returns
// the bytes written, or -1 when something does not fit; aus may then be partly filled.
int FtNeu_ElemEncode(int zeile, FtNeuElementBereich* bereich, unsigned char* aus, int platz, int spalte) {
    FtNeuElementBereich& b = Bereich(bereich);
    // The column strings have 20 letters, so 19 is the last valid column.
    if (spalte < 0 || spalte >= 20 || platz < 0) return -1;
    int pos = 0;
    for (int r = zeile; r >= 0 && r < FTE_ANZAHL; r = vorb[r].geschwister) {
        const FtNeuElementZeileBeschr& z = FtNeuElementTabelle[r];
        const char letter = z.spalten[spalte];
        // Here the two FTD_tu_max_size rows exclude each other: version 8 takes the one with 2
        // bytes, version 9 the one with 4.
        if (HostFtVersion < z.vonversion || HostFtVersion > z.bisversion || letter == '-') continue;
        const bool immer = letter == 'P';
        const FtNeuElemWert& w = Wert(b, r);
        const int anf = pos;
        switch (z.typ) {
        case 'N':
        case 'L': {
            // Children that write nothing need no room, not even for the group's head.
            const int innen = std::max(0, platz - pos - 3);
            int n = 0;
            if (r + 1 < FTE_ANZAHL && FtNeuElementTabelle[r + 1].stufe == z.stufe + 1) {
                // The group's length is known only after its children are written, so they go 3
                // bytes further on and the head is filled in afterwards. With pos 10 and 5 bytes
                // of children, the contents take 13 to 17, the head 10 to 12, and pos becomes 18.
                // The min keeps the pointer inside the buffer when fewer than 3 bytes are left.
                n = FtNeu_ElemEncode(r + 1, &b, aus + std::min(pos + 3, platz), innen, spalte);
                if (n < 0) return -1;
            }
            // A group without contents is dropped even where its column letter is 'P'.
            if (n == 0) continue;
            if (!Kopf(aus, platz, pos, z.code, n)) return -1;
            pos += n;
            break;
        }
        // Numbers have the fixed width of their row, high byte first: 5000 in 2 bytes is 13 88.
        case 'I': {
            if (w.zahl == 0 && !immer) continue;
            if (!Kopf(aus, platz, pos, z.code, z.maxlaenge)) return -1;
            for (int i = z.maxlaenge - 1; i >= 0; --i)
                aus[pos++] = static_cast<unsigned char>(w.zahl >> (8 * i));
            break;
        }
        case 'B': {
            if (!Gesetzt(z, w) && !immer) continue;
            const int n = std::min<int>(w.laenge, z.maxlaenge);
            // The description of unit 2 goes out three times in a row, each copy with its own
            // head; the room must suffice for all three.
            for (int mal = r == FTE_VFD4_DESCRIPTION_2 ? 3 : 1; mal > 0; --mal) {
                if (!Kopf(aus, platz, pos, z.code, n)) return -1;
                std::copy_n(w.daten.begin(), n, aus + pos);
                pos += n;
            }
            break;
        }
        case 'S':
        case 'P': {
            // The terminator is not sent; the length in the head replaces it. An empty text under
            // 'P' becomes a head of length 0.
            const int n = static_cast<int>(TextLaenge(w.daten));
            if (n == 0 && !immer) continue;
            if (!Kopf(aus, platz, pos, z.code, n)) return -1;
            std::copy_n(w.daten.begin(), n, aus + pos);
            pos += n;
            break;
        }
        case 'V':
            // Each volume in use becomes an element of its own with the same code; empty entries
            // are passed over.
            for (int e = 1; e <= FTE_VOLUMES; ++e) {
                const auto* t = w.daten.data() + e * (FTE_VOLLAENGE + 1);
                const int n = static_cast<int>(strnlen(reinterpret_cast<const char*>(t), FTE_VOLLAENGE));
                if (n == 0 && !immer) continue;
                if (!Kopf(aus, platz, pos, z.code, n)) return -1;
                std::copy_n(t, n, aus + pos);
                pos += n;
            }
            break;
        default:
            Meld1("unknown type");
            continue;
        }
        // Rows that wrote nothing do not appear in the dump. A group appears after its children,
        // because it is complete only then.
        if (pos > anf) FtNeu_ElemDump(r, &b);
    }
    return pos;
}

// Takes a sequence of outer elements and decodes the contents of each into the area. The area is
// not emptied first: elements that were not received keep their former values, so call
// FtNeu_ElemLeer before if they must not.
int ftndms_extract(FtNeuElementBereich* bereich, const unsigned char* ein, int laenge) {
    FtNeuElementBereich& b = Bereich(bereich);
    Ft_Dump("------- extract anf", 0, FTDUMP_TEXT);
    pfad[0].code = laenge > 0 ? ein[0] : 0;
    // A call that broke off inside a structure unit leaves the flag set; the unit must not be
    // moved into this call's result.
    einheitoffen = false;
    int rc = 0;
    while (laenge > 0) {
        // The length is the low 11 bits of the two bytes: 81 2C gives 0x12C, that is 300. A
        // remainder too short for a head gets 0 here and is caught by the next test.
        const int n = laenge >= 3 ? ((ein[1] << 8) | ein[2]) & 0x7FF : 0;
        if (laenge < 3 || n > laenge - 3) {
            Meld1("L\xE4ngenfehler bei extract");
            rc = 1;
            break;
        }
        pfad[0].laenge = n;
        rc = FtNeu_ElemDecode(&b, 0, 0, ein + 3, n);
        ein += 3 + n;
        laenge -= 3 + n;
    }
    Ft_Dump("------- extract end", 0, FTDUMP_TEXT);
    return rc;
}

// Decodes the elements of one level: stufe is the level of the parent and zeile the first row of
// its children. Returns 1 on a length that does not fit, and values stored up to then remain.
int FtNeu_ElemDecode(FtNeuElementBereich* bereich, int zeile, int stufe, const unsigned char* ein,
                     int laenge) {
    FtNeuElementBereich& b = Bereich(bereich);
    const int d = stufe + 1;
    if (d > 4 || zeile < 0 || zeile >= FTE_ANZAHL) return 0; // nothing of the table lies deeper
    for (;;) {
        // A structure unit's children lie at levels 3 and 4, so being back at level 1 or 2 means
        // the unit is complete. This must come before the test for the end, or the last unit of a
        // group would stay in unit 0.
        if ((d == 1 || d == 2) && einheitoffen) EinheitVerschieben(b);
        if (laenge == 0) return 0;
        const int n = laenge >= 3 ? ((ein[1] << 8) | ein[2]) & 0x7FF : 0;
        if (laenge < 3 || n > laenge - 3) {
            Meld1("L\xE4ngenfehler bei Stufe");
            return 1;
        }
        const unsigned char code = ein[0];
        const unsigned char* wert = ein + 3;
        pfad[d].code = code;
        pfad[d].laenge = n;
        // Moving on before the element is evaluated lets an unknown or unusable one be skipped
        // without ending the decoding.
        ein += 3 + n;
        laenge -= 3 + n;
        // At level 1 the search begins at the top of the table. Deeper it begins at the parent's
        // first child, because codes are unique only within their group.
        const int r = FtNeu_ElemSuche(code, d, d == 1 ? 0 : zeile);
        if (r < 0) continue;
        const FtNeuElementZeileBeschr& z = FtNeuElementTabelle[r];
        FtNeuElemWert& w = Wert(b, r);
        // Only a row followed directly by a deeper one has children; the contents of other groups
        // are passed over.
        const bool kinder = r + 1 < FTE_ANZAHL && FtNeuElementTabelle[r + 1].stufe == d + 1;
        switch (z.typ) {
        case 'N':
            FtNeu_ElemDump(r, &b);
            w.zahl = 1;
            if (kinder && FtNeu_ElemDecode(&b, r + 1, d, wert, n)) return 1;
            break;
        case 'L':
            // Both structure units arrive under the same code, and the search finds the row of
            // unit 0 for each. The flag makes the next pass at level 2 move the unit on before
            // another can overwrite it.
            einheitoffen = true;
            FtNeu_ElemDump(r, &b);
            w.zahl = 1;
            // Elements missing from the received unit must read as empty, not as whatever the area
            // held before.
            for (int i = FTE_VFD_STRUCTURE_UNIT_0 + 1; i <= FTE_VFD4_DESCRIPTION_0; ++i) {
                FtNeuElemWert& e = Wert(b, i);
                e.zahl = 0;
                std::fill(e.daten.begin(), e.daten.end(), 0);
            }
            if (kinder && FtNeu_ElemDecode(&b, r + 1, d, wert, n)) return 1;
            break;
        case 'S':
        case 'P': {
            // A text longer than its storage is cut so that the terminator still fits.
            if (w.daten.empty()) break; // a P row without its buffer
            const size_t k = std::min(static_cast<size_t>(n), w.daten.size() - 1);
            std::copy_n(wert, k, w.daten.begin());
            w.daten[k] = 0;
            FtNeu_ElemDump(r, &b);
            break;
        }
        case 'I':
            // The received width counts, not that of the row. A 4 byte FTD_tu_max_size is found
            // under the 2 byte row and still read in full; other widths leave the old number.
            if (n < 1 || n > 4) break; // no number of that width
            w.zahl = 0;
            for (int i = 0; i < n; ++i)
                w.zahl = (w.zahl << 8) | wert[i];
            FtNeu_ElemDump(r, &b);
            break;
        case 'B': {
            const int k = std::min(n, z.maxlaenge);
            // A unit can bring several descriptions. One whose third and fourth bytes are zero
            // does not replace the bytes already there: after 01 02 03 04, a following 01 02 00 00
            // leaves the first in place. The length is taken over in either case.
            if (!(r == FTE_VFD4_DESCRIPTION_0 && n >= 4 && wert[2] == 0 && wert[3] == 0)) {
                std::fill(w.daten.begin(), w.daten.end(), 0);
                std::copy_n(wert, std::min<size_t>(static_cast<size_t>(k), w.daten.size()), w.daten.begin());
            }
            w.laenge = static_cast<uint16_t>(k);
            FtNeu_ElemDump(r, &b);
            break;
        }
        case 'V': {
            // The first byte is the volume number, the rest its name. Contents of less than 2
            // bytes have no name and get number 0, which the next test rejects.
            const int nr = n >= 2 ? wert[0] : 0;
            if (nr < 1 || nr > FTE_VOLUMES || n - 1 > FTE_VOLLAENGE) break;
            unsigned char* t = w.daten.data() + nr * (FTE_VOLLAENGE + 1);
            // Clears one byte more than the longest name, which removes a former longer name and
            // leaves the terminator.
            std::fill_n(t, FTE_VOLLAENGE + 1, 0);
            std::copy_n(wert + 1, n - 1, t);
            FtNeu_ElemDump(r, &b);
            break;
        }
        default:
            Meld1("unknown type");
            break;
        }
    }
}

// Follows the sibling chain from start and returns the first row with the code, whatever its
// version range. On a miss it reports the path, so pfad must already hold the element sought.
int FtNeu_ElemSuche(unsigned char code, int stufe, int start) {
    FtNeu_ElemTabInit();
    for (int r = start; r >= 0 && r < FTE_ANZAHL && FtNeuElementTabelle[r].stufe == stufe;
         r = vorb[r].geschwister)
        if (FtNeuElementTabelle[r].code == code) return r;
    Meld1("Stufe nicht da:");
    Meld1(FtNeu_ElemPfad(stufe).c_str());
    return -1;
}

// Gives code and length of each level down to stufe, for example "S0=W200(L30) S1=W1(L20) ".
std::string FtNeu_ElemPfad(int stufe) {
    std::string s;
    for (int i = 0; i <= std::min(stufe, PFAD_MAX); ++i) {
        char z[48];
        std::snprintf(z, sizeof z, "S%d=W%d(L%d) ", i, pfad[i].code, pfad[i].laenge);
        s += z;
    }
    return s;
}

void FtNeu_ElemDump(int zeile, const FtNeuElementBereich* bereich) {
    if (!DumpAn()) return;
    const FtNeuElemWert* w = WertVon(bereich, zeile);
    if (!w) return;
    const FtNeuElementZeileBeschr& z = FtNeuElementTabelle[zeile];
    // Holds 25 characters and the terminator, so the columns of the dump line up.
    char name[26];
    std::snprintf(name, sizeof name, "%-25s", z.name);
    const std::string_view nm(z.name);
    // Contents of rows whose name ends in "_password" stay out of the dump; only their length is
    // shown. A new row with a password needs this ending too.
    const bool geheim = nm.size() >= 9 && nm.substr(nm.size() - 9) == "_password";
    char kopf[128];
    const int seite = 0;
    switch (z.typ) {
    case 'B': {
        std::snprintf(kopf, sizeof kopf, "%c%.2d %sS.%d (%.3d)", z.typ, z.code, name, seite, w->laenge);
        std::string zeile_(kopf);
        // The stored length can exceed the storage, so both limit the loop.
        for (int i = 0; !geheim && i < w->laenge && i < static_cast<int>(w->daten.size()); ++i) {
            char h[4];
            std::snprintf(h, sizeof h, "%2.2X", w->daten[static_cast<size_t>(i)]);
            zeile_ += h;
        }
        Ft_Dump(zeile_.c_str(), 0, FTDUMP_TEXT);
        break;
    }
    case 'I':
        std::snprintf(kopf, sizeof kopf, "%c%.2d %sS.%d (%.3d) %u", z.typ, z.code, name, seite, z.maxlaenge,
                      geheim ? 0u : w->zahl);
        Ft_Dump(kopf, 0, FTDUMP_TEXT);
        break;
    case 'N':
    case 'L':
        std::snprintf(kopf, sizeof kopf, "%c%.2d %sS.%d ", z.typ, z.code, name, seite);
        Ft_Dump(kopf, 0, FTDUMP_TEXT);
        break;
    case 'S':
    case 'P': {
        const size_t n = TextLaenge(w->daten);
        std::snprintf(kopf, sizeof kopf, "%c%.2d %sS.%d (%.3d)", z.typ, z.code, name, seite,
                      static_cast<int>(n));
        Ft_Dump(kopf, 0, FTDUMP_TEXT);
        if (!geheim && n > 0) Ft_Dump(w->daten.data(), static_cast<int>(n), FTDUMP_EBCDIC);
        break;
    }
    case 'V':
        for (int e = 1; e <= FTE_VOLUMES; ++e) {
            const auto* t = w->daten.data() + e * (FTE_VOLLAENGE + 1);
            const int n = static_cast<int>(strnlen(reinterpret_cast<const char*>(t), FTE_VOLLAENGE));
            if (n == 0) continue;
            std::snprintf(kopf, sizeof kopf, "%c%.2d %sS.%d (%.3d)", z.typ, z.code, name, seite, n);
            Ft_Dump(kopf, 0, FTDUMP_TEXT);
            Ft_Dump(t, n, FTDUMP_EBCDIC);
        }
        break;
    default:
        std::snprintf(kopf, sizeof kopf, "Unknown type = %d", z.typ);
        Ft_Dump(kopf, 0, FTDUMP_TEXT);
        break;
    }
}

// Copies the file description with all three structure units and leaves the other groups of the
// target alone. P texts arrive only if the target has its buffers from ftndms_malloc.
void FtNeu_ElemKopieVFD(FtNeuElementBereich* ziel, const FtNeuElementBereich* quelle) {
    FtNeuElementBereich& z = Bereich(ziel);
    for (int i = FTE_VFD; i <= FTE_VFD4_DESCRIPTION_2; ++i) {
        const FtNeuElemWert* q = WertVon(quelle, i);
        // Nothing is changed when the source has not been given its entries yet.
        if (!q) continue;
        FtNeuElemWert& w = Wert(z, i);
        w.zahl = q->zahl;
        w.laenge = q->laenge;
        // P buffers stay the target's own; their contents are copied.
        std::copy_n(q->daten.begin(), std::min(q->daten.size(), w.daten.size()), w.daten.begin());
    }
}

// The number of a group does not decide whether it is written; only its children do.
void FtNeu_ElemSetzZahl(FtNeuElementBereich* bereich, int zeile, uint32_t wert) {
    if (zeile < 0 || zeile >= FTE_ANZAHL) return;
    Wert(Bereich(bereich), zeile).zahl = wert;
}

// 0 also stands for an invalid row or an area without entries, so it does not prove that a number
// was set.
uint32_t FtNeu_ElemZahl(const FtNeuElementBereich* bereich, int zeile) {
    const FtNeuElemWert* w = WertVon(bereich, zeile);
    return w ? w->zahl : 0;
}

// Cuts the text to leave room for the terminator: a storage of 17 bytes takes 16 characters. A P
// row without its buffer ignores the call.
void FtNeu_ElemSetzText(FtNeuElementBereich* bereich, int zeile, std::string_view text) {
    if (zeile < 0 || zeile >= FTE_ANZAHL) return;
    FtNeuElemWert& w = Wert(Bereich(bereich), zeile);
    if (w.daten.empty()) return;
    const size_t n = std::min(text.size(), w.daten.size() - 1);
    std::fill(w.daten.begin(), w.daten.end(), 0);
    std::copy_n(text.begin(), n, w.daten.begin());
}

std::string FtNeu_ElemText(const FtNeuElementBereich* bereich, int zeile) {
    const FtNeuElemWert* w = WertVon(bereich, zeile);
    if (!w) return {};
    return std::string(w->daten.begin(), w->daten.begin() + static_cast<long>(TextLaenge(w->daten)));
}

// The length kept here is the one the encoder sends. With 4 bytes of storage, n of 6 stores 4
// bytes and length 4, and a negative n empties the row.
void FtNeu_ElemSetzBytes(FtNeuElementBereich* bereich, int zeile, const unsigned char* bytes, int n) {
    if (zeile < 0 || zeile >= FTE_ANZAHL || FtNeuElementTabelle[zeile].typ != 'B') return;
    FtNeuElemWert& w = Wert(Bereich(bereich), zeile);
    const int k = std::clamp(n, 0, static_cast<int>(w.daten.size()));
    std::fill(w.daten.begin(), w.daten.end(), 0);
    std::copy_n(bytes, k, w.daten.begin());
    w.laenge = static_cast<uint16_t>(k);
}

// With ganz the whole storage comes back, zeros at the end included; without it only the bytes
// last set or received.
std::vector<unsigned char> FtNeu_ElemBytes(const FtNeuElementBereich* bereich, int zeile, bool ganz) {
    const FtNeuElemWert* w = WertVon(bereich, zeile);
    if (!w || FtNeuElementTabelle[zeile].typ != 'B') return {};
    const size_t n = ganz ? w->daten.size() : std::min<size_t>(w->laenge, w->daten.size());
    return std::vector<unsigned char>(w->daten.begin(), w->daten.begin() + static_cast<long>(n));
}

// Volumes count from 1, and other numbers are ignored. An empty text frees the entry, and the
// encoder then passes over it.
void FtNeu_ElemSetzVolume(FtNeuElementBereich* bereich, int zeile, int nr, std::string_view text) {
    if (zeile < 0 || zeile >= FTE_ANZAHL || FtNeuElementTabelle[zeile].typ != 'V' || nr < 1 ||
        nr > FTE_VOLUMES)
        return;
    unsigned char* t = Wert(Bereich(bereich), zeile).daten.data() + nr * (FTE_VOLLAENGE + 1);
    std::fill_n(t, FTE_VOLLAENGE + 1, 0);
    std::copy_n(text.begin(), std::min<size_t>(text.size(), FTE_VOLLAENGE), t);
}

std::string FtNeu_ElemVolume(const FtNeuElementBereich* bereich, int zeile, int nr) {
    const FtNeuElemWert* w = WertVon(bereich, zeile);
    if (!w || FtNeuElementTabelle[zeile].typ != 'V' || nr < 1 || nr > FTE_VOLUMES) return {};
    const auto* t = reinterpret_cast<const char*>(w->daten.data() + nr * (FTE_VOLLAENGE + 1));
    // The bounded length keeps the read within the entry, so it cannot run on into the next
    // volume.
    return std::string(t, strnlen(t, FTE_VOLLAENGE));
}
