// The four trees of the left bar, free of Qt: the node records (CDriveData) and
// the tree that shows them (CEigTree). A node is its own item: it is shown when
// it stands in its parent's m_items. A node owns its child records (m_kinder, in
// listing order); the items shown below it (m_items, in display order) are a
// subset of them, so a filter can hide records and a refresh can show the kept
// records again without listing anew. Every change of the items goes through
// CEigTree, which tells the installed BaumSicht (the Qt model) before and after.
#pragma once

#include "core/satz.h" // FarRef

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Tree modes (CEigTree::m_modus), also the order the left bar creates them in.
enum BaumModus : unsigned char { BAUM_ARB = 1, BAUM_LAUFWERKE = 2, BAUM_PROFILE = 3, BAUM_MY = 4 };

// Node kinds (CDriveData::m_art).
enum KnotenArt : int {
    KN_LAUFWERK = 1,
    KN_VERZ = 2,
    KN_DATEI = 3,
    KN_ZIP = 4,
    KN_ZIPVERZ = 5,
    KN_ZIPELEM = 6,
    KN_EBENE = 11,
    KN_PROFIL = 12,
    KN_FERNDATEI = 13,
    KN_FERNVERZ = 14,
    KN_FERNDATEI_NEU = 36, // '#' in attribute column 78; 13 once opened
    KN_FERNVERZ_NEU = 38,  // '#' in attribute column 78; 14 once listed
    KN_MYEBENE = 21,
    KN_MYPROFIL = 22,
    KN_FP_LOKAL = 23,
    KN_FP_FERN = 24,
    KN_FP_BEIDE = 25,
    KN_MY_FERNDATEI = 27,
    KN_MY_FERNVERZ = 28,
    KN_MY_VERZ = 30,
    KN_MY_DATEI = 31,
    KN_MY_ZIP = 32,
    KN_MY_ZIPVERZ = 33,
    KN_MY_ZIPELEM = 34,
    KN_MY_FERNDATEI_NEU = 35,
    KN_MY_FERNVERZ_NEU = 37,
    KN_ARB = 39,        // a work area or one of its views
    KN_OUTLINE = 40,    // the "Outline" head of an area
    KN_OUTLINEEIN = 41, // an outline entry
};

// The directory-search record of a local node (kinds 1 to 4 and 30 to 32). The
// name is kept twice: as UTF-16 for showing and comparing, and as the file
// system's bytes, which open the file even when they are no valid UTF-8.
struct SuchSatz {
    bool verzeichnis = false;
    uint32_t modus = 0;                                 // st_mode
    int64_t erstellt = 0, zugriff = 0, geschrieben = 0; // seconds since 1970 (status change for "created")
    int64_t groesse = 0;
    uint32_t links = 0;
    std::u16string name;
    std::string nativ;
};

// The data of one file profile of a MY profile.
struct CDriveZusatz {
    std::u16string m_fpfilter, m_valuer, m_valuew, m_prefixw, m_postr, m_remsucc, m_locsucc;
};

// The selection of a node's children: 0 none, 1 only matching ones ("Filter"),
// 2 all, matching ones marked ("Suchen").
struct CDriveFilter {
    std::u16string m_text;
    int m_filtermodus = 0;
};

class CDriveData {
  public:
    CDriveData() = default;
    explicit CDriveData(int art) : m_art(art) {}
    CDriveData(const CDriveData&) = delete;
    CDriveData& operator=(const CDriveData&) = delete;

    int m_art = 0;
    int m_unterart = 0;
    void* m_objekt =
        nullptr;       // kinds 39-41: the view of a view node (or of an area with one view), else the area
    int m_proftyp = 0; // profile type; kinds 40 and 41: the outline
    short m_outlinetyp = 0; // kind 41: the entry's sub-kind
    int32_t m_zeilnum = 0;  // kind 41: the record's line number (1/10000), 0 for groups
    int16_t m_nosort = 0;   // kind 41: 99 keeps the children in source order
    FarRef m_satzref{};
    unsigned char m_hatunterverz = 0; // local directory with an entry besides "." and ".."
    unsigned char m_treffer = 0;      // marked by a search selection
    unsigned char m_neulesen = 1;     // list anew before the children are shown
    unsigned char m_pfadliste = 0;
    unsigned char m_binaer = 0;
    unsigned char m_kdoeinst = 0; // sort and selection set by a command: not saved
    unsigned char m_listart = 0;
    uint16_t m_sortkey = 0; // 0 name, 1 date, 2 size
    uint16_t m_sortab = 0;  // 0 ascending, 1 descending
    uint16_t m_fptyp = 0;   // file profiles: 0 "L", 1 "R", 2 "M"; kind 41: the column
    uint16_t m_ebene = 0;   // settings level as its digit character, u'1' to u'3'

    CDriveData* m_vater = nullptr;
    CDriveData* m_fpknoten = nullptr;
    std::unique_ptr<CDriveFilter> m_filter;
    std::unique_ptr<CDriveZusatz> m_zusatz;

    std::u16string m_name;     // the node's name (local nodes: m_such.name)
    SuchSatz m_such;           // local nodes
    std::u16string m_attr;     // remote: attribute columns of the listing line; ZIP: the entry's columns
    std::u16string m_datumkey; // 14 digits yyyymmddhhmmss
    std::u16string m_refname;  // kind 41: the label or data name the entry offers to references
    std::u16string m_praefix;

    // The item that shows the node.
    std::u16string m_text;    // the item's text
    int m_bild = -1;          // its image
    bool m_pseudo = false;    // shows an expand button before its children are listed
    bool m_auf = false;       // expanded
    bool m_einmalauf = false; // expanded once
    bool m_laeuft = false;    // a listing of it runs: its text shows "…"

    // Child records, in the order they were listed, and the items shown of them.
    std::vector<std::unique_ptr<CDriveData>> m_kinder;
    std::vector<CDriveData*> m_items;

    // The node's row among its parent's items; -1 while no item shows it.
    int m_zeile = -1;
    // Unique within the program: pending work names a node by it and finds it gone.
    uint64_t m_nummer = 0;

    bool Gezeigt() const { return m_zeile >= 0; }
    // The name sorting and selection use: the search record's for local nodes.
    const std::u16string& Name() const;
    bool Lokal() const; // kinds 1-4, 30-32
    bool Zip() const;   // kinds 5, 6, 33, 34
    bool Fern() const;  // kinds 13, 14, 36, 38, 27, 28, 35, 37
};

// Appends kind at the end of vater's child records: 1 when vater had children before, else 0.
int DriveData_AddChild(std::unique_ptr<CDriveData> kind, CDriveData* vater);

// What a tree tells the view that shows it. Row numbers are those of vater's m_items.
class BaumSicht {
  public:
    virtual ~BaumSicht() = default;
    virtual void Vor_Einfuegen(CDriveData* vater, int erste, int letzte) = 0;
    virtual void Nach_Einfuegen() = 0;
    virtual void Vor_Entfernen(CDriveData* vater, int erste, int letzte) = 0;
    virtual void Nach_Entfernen() = 0;
    // vater's items change their order (the rows keep their nodes).
    virtual void Vor_Umordnen(CDriveData* vater) = 0;
    virtual void Nach_Umordnen(CDriveData* vater) = 0;
    virtual void Geaendert(CDriveData* knoten) = 0; // text, image or expand button
    virtual void Aufklappen(CDriveData* knoten, bool auf) = 0;
    virtual void Waehlen(CDriveData* knoten) = 0;  // null: no selection
    virtual void NachOben(CDriveData* knoten) = 0; // scrolls the item to the top
    // A larger change begins and ends: the view may stop painting meanwhile.
    // The tree calls them once around its outermost lock.
    virtual void Sperren() {}
    virtual void Freigeben() {}
    // The item shown at the top of the view (null: none); nothing when the view
    // cannot tell (the tree then answers from its own bookkeeping).
    virtual std::optional<CDriveData*> ErsteSichtbar() { return std::nullopt; }
};

class CEigTree {
  public:
    explicit CEigTree(unsigned char modus);
    ~CEigTree();
    CEigTree(const CEigTree&) = delete;
    CEigTree& operator=(const CEigTree&) = delete;

    unsigned char m_modus;
    unsigned char m_oeffnart = 0; // 0 open, 1 with the standard program, 3 in the other transfer mode
    CDriveData* m_rechtsitem = nullptr;
    uint32_t m_rechtsflags = 0;
    CDriveData* m_klickitem = nullptr;
    uint32_t m_klickflags = 0;
    CDriveData* m_suchknoten = nullptr;
    CDriveData* m_knoten = nullptr;
    CDriveData* m_gewaehlt = nullptr; // the selected item
    // A remote listing of this tree runs (it pumps messages): a second one beeps.
    bool m_beschaeftigt = false;

    // The invisible root: its child records are the top items.
    CDriveData& Wurzel() { return m_wurzel; }
    // A view installed while the tree is locked starts locked; the one it replaces is freed.
    void Set_Sicht(BaumSicht* sicht);
    BaumSicht* Sicht() const { return m_sicht; }

    // A new record appended to vater's records (not shown); vater null: the root.
    CDriveData* Neu_Kind(CDriveData* vater, int art);
    // Record and item at once, with text and image.
    CDriveData* Neu_Item(CDriveData* vater, int art, std::u16string_view text, int bild = -1);
    // Shows records of vater (in the given order) as items behind its items, in one insertion.
    void Zeige_Items(CDriveData* vater, const std::vector<CDriveData*>& kinder);
    // Deletes every item below item; mitdaten deletes the records below it too
    // (whether shown or not), else they stay for showing again. The item is
    // collapsed and no longer counts as expanded once.
    void Loesche_Kinder(CDriveData* item, bool mitdaten);
    // Deletes the node's item and its record with everything below.
    void Loesche_Knoten(CDriveData* knoten);
    // Every item and record of the tree.
    void Alles_Loeschen();

    void Setze_Text(CDriveData* knoten, std::u16string_view text);
    void Setze_Bild(CDriveData* knoten, int bild);
    void Setze_Pseudo(CDriveData* knoten, bool pseudo);
    void Setze_Laeuft(CDriveData* knoten, bool laeuft);
    void Aufklappen(CDriveData* knoten, bool auf);
    // From the view: the user expanded or collapsed the item.
    void Aufgeklappt(CDriveData* knoten, bool auf);
    void Waehlen(CDriveData* knoten);
    void NachOben(CDriveData* knoten);
    // The item at the top of the view: the view's answer, else the item last
    // scrolled to the top while it is still shown; null for none.
    CDriveData* ErsteSichtbar() const;
    // Painting stops until the matching Freigeben (calls nest).
    void Sperren();
    void Freigeben();
    int Gesperrt() const { return m_sperren; }
    // Reorders vater's items by vergleich (negative: a before b), stably.
    void Sortiere_Items(CDriveData* vater,
                        const std::function<int(const CDriveData*, const CDriveData*)>& vergleich);

    // The node of a number, null when it is gone (or belongs to another tree).
    CDriveData* Knoten(uint64_t nummer) const;

    // What deleting a node must forget besides the tree's own pointers (pending
    // work, marks of the idle handler): called for every node before it goes.
    std::function<void(CEigTree&, CDriveData*)> m_vorloeschen;

  private:
    void Vergiss(CDriveData* knoten); // the subtree leaves the pointers and the number map
    void Zeilen(CDriveData* vater, size_t ab);
    CDriveData m_wurzel;
    BaumSicht* m_sicht = nullptr;
    uint64_t m_oben = 0; // the node last scrolled to the top
    int m_sperren = 0;
    std::unordered_map<uint64_t, CDriveData*> m_nachnummer;
};

// The program's four trees, by mode (BAUM_ARB ... BAUM_MY); they live as long as the program.
CEigTree& Tree_Baum(int modus);
// The tree of a node (walks up to the root); null for a node of none of them.
CEigTree* Tree_VonKnoten(const CDriveData* knoten);

// The image of a tree item for its node: b + 4 expanded + 2 marked by a search +
// 1 unless its filter shows only matches, b the first image of the node kind's
// block of eight; -1 for a kind without a block (the item keeps its image).
int Baum_BildNummer(int art, bool aufgeklappt, bool treffer, bool nurtreffer);
// Gives the item the image its node asks for (an item of a kind without a block keeps its own).
void Set_TreeItemImage(CEigTree& baum, CDriveData* item);
