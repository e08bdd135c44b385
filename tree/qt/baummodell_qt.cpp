// The item model of a tree: indexes are the nodes themselves, the pictures the
// style's standard icons with small marks drawn over them for a node marked by
// a search and for a node whose children are filtered; the outline's pictures
// are drawn here whole.
#include "tree/qt/baummodell_qt.h"

#include "platform/qt/uihost_qt.h"
#include "tree/klick.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTreeView>

#include <iterator>

namespace {

// A node image is 2 + 8 * block + offset, and the offset's three bits hold the state: 4 open, 2
// marked by a search, 1 not filtered. Image 27 is offset 1 of the block starting at 26: closed,
// unmarked, unfiltered.
constexpr int BILD_ERSTES = 2; // the first image of the first block
constexpr int BILD_BLOCK = 8;  // images of one node kind

// The node kind whose block starts at erstes; 0 for none.
int Art_VonBlock(int erstes) {
    // Inverts Baum_BildNummer by trying the kinds in turn. The flags passed must be the ones that
    // give offset 0 of a block (closed, unmarked, filtered), or no block start would match. The
    // first matching kind wins.
    for (int art = KN_LAUFWERK; art <= KN_FERNVERZ_NEU; ++art)
        if (Baum_BildNummer(art, false, false, true) == erstes) return art;
    // With 0, Bild keeps the kind of the node itself.
    return 0;
}

// The flag auf only matters for the folder kinds; the others look the same open and closed.
QStyle::StandardPixmap Grundbild(int art, bool auf) {
    switch (art) {
    case KN_LAUFWERK:
        return QStyle::SP_DriveHDIcon;
    case KN_EBENE:
    case KN_MYEBENE:
    case 26: // the MY heads
        return QStyle::SP_ComputerIcon;
    case KN_PROFIL:
    case KN_MYPROFIL:
    case KN_FP_LOKAL:
    case KN_FP_FERN:
    case KN_FP_BEIDE:
        return QStyle::SP_DriveNetIcon;
    case KN_VERZ:
    case KN_ZIP:
    case KN_ZIPVERZ:
    case KN_FERNVERZ:
    case KN_FERNVERZ_NEU:
    case KN_MY_FERNVERZ:
    case KN_MY_FERNVERZ_NEU:
    case KN_MY_VERZ:
    case KN_MY_ZIP:
    case KN_MY_ZIPVERZ:
    case 29:
        return auf ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon;
    case KN_OUTLINE:
        return QStyle::SP_FileDialogListView;
    case KN_OUTLINEEIN:
        return QStyle::SP_ArrowRight;
    default:
        return QStyle::SP_FileIcon;
    }
}

// A small letter in the lower right corner: Z for archives, R for remote nodes,
// L/R/M for the file profiles.
QChar Zeichen(int art) {
    // The null character of the default case tells Zeichne to draw no badge.
    switch (art) {
    case KN_ZIP:
    case KN_ZIPVERZ:
    case KN_ZIPELEM:
    case KN_MY_ZIP:
    case KN_MY_ZIPVERZ:
    case KN_MY_ZIPELEM:
        return u'Z';
    case KN_FP_LOKAL:
        return u'L';
    case KN_FP_FERN:
        return u'R';
    case KN_FP_BEIDE:
        return u'M';
    default:
        return {};
    }
}

// Asks a temporary node, so that the rule for what counts as remote stays in CDriveData. Only the
// kind is set on it.
bool Fern(int art) {
    CDriveData d(art);
    return d.Fern();
}

// In device-independent pixels. The shapes below use fixed coordinates on this 16 by 16 area and
// do not scale when the constant changes.
constexpr int GROESSE = 16;

// A transparent item image of the screen's pixel ratio.
QPixmap Leeres_Bild() {
    // At a ratio of 2 the pixmap has 32 by 32 real pixels, but the painter still works in
    // coordinates 0 to 16 because the ratio is set on the pixmap. Without an application object
    // the ratio is 1.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap p(QSize(GROESSE, GROESSE) * dpr);
    p.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content, so it must be cleared before anything is drawn on it.
    p.fill(Qt::transparent);
    return p;
}

// Paints the style's icon first and the marks over it. Each mark has its own corner, so a remote,
// marked and filtered node can show them all at once.
QIcon Zeichne(int art, bool auf, bool treffer, bool gefiltert) {
    QPixmap p = Leeres_Bild();
    QPainter maler(&p);
    maler.setRenderHint(QPainter::Antialiasing);
    maler.drawPixmap(0, 0, QApplication::style()->standardIcon(Grundbild(art, auf)).pixmap(GROESSE, GROESSE));
    const QChar z = Zeichen(art);
    if (!z.isNull()) {
        QFont f = maler.font();
        f.setPixelSize(8);
        f.setBold(true);
        maler.setFont(f);
        maler.setPen(Qt::NoPen);
        maler.setBrush(QColor(40, 40, 140));
        maler.drawRect(QRectF(8, 8, 8, 8));
        maler.setPen(Qt::white);
        maler.drawText(QRectF(8, 8, 8, 8), Qt::AlignCenter, QString(z));
    }
    if (Fern(art)) {
        // A remote node: a small blue globe in the lower left corner.
        maler.setPen(QPen(QColor(20, 60, 160), 1));
        maler.setBrush(QColor(120, 170, 240));
        maler.drawEllipse(QRectF(0.5, 9.5, 6, 6));
    }
    if (treffer) {
        // Marked by a search: a red dot at the top right.
        maler.setPen(QPen(Qt::white, 1));
        maler.setBrush(QColor(210, 30, 30));
        maler.drawEllipse(QRectF(10, 0.5, 5.5, 5.5));
    }
    if (gefiltert) {
        // Only the matches are shown: a small funnel at the top left.
        maler.setPen(QPen(QColor(60, 60, 60), 1));
        maler.setBrush(QColor(250, 200, 40));
        const QPointF trichter[] = {{0.5, 0.5}, {7, 0.5}, {4.5, 3.5}, {4.5, 6.5}, {3, 6.5}, {3, 3.5}};
        maler.drawPolygon(trichter, 6);
    }
    // Ends the painter while it is still in scope, so that the pixmap is no longer being painted
    // on when the icon takes it.
    maler.end();
    return QIcon(p);
}

// The pictures of the outline (images 226 to 251): a coloured tile with a mark
// for the groups, small shapes for the head, the entries and the references.
constexpr int OUTLINE_ERSTES = 226, OUTLINE_LETZTES = 251;

enum class Form { Kachel, Kreis, Liste, Punkt, Pfeil, Notiz };

// The field zeichen is never null: an empty string means no text, and the drawing code reads its
// first character unchecked. The colour is 0xRRGGBB; it needs no alpha because QColor::fromRgb
// makes it opaque.
struct OutlineBild {
    int bild;
    Form form;
    const char16_t* zeichen;
    QRgb farbe;
};

// Outline_Bild indexes this table by number minus 226, so the position counts: image 229 is entry
// 3, the list. A new picture goes at the end, together with a higher OUTLINE_LETZTES.
constexpr OutlineBild OUTLINE_BILDER[] = {
    {226, Form::Kachel, u"D", 0x1f4e9c},  // division
    {227, Form::Kachel, u"S", 0x2e7d32},  // section
    {228, Form::Punkt, u"", 0x505860},    // an entry
    {229, Form::Liste, u"", 0x2a5aa8},    // the outline head
    {230, Form::Pfeil, u"", 0x00838f},    // a reference
    {231, Form::Notiz, u"*", 0xc8a000},   // comment, first line
    {232, Form::Notiz, u"", 0xe0c860},    // comment, further line
    {233, Form::Kachel, u"FD", 0x6a1b9a}, // FD
    {234, Form::Kachel, u"SL", 0x8e24aa}, // SELECT
    {235, Form::Kachel, u"CP", 0x5d4037}, // COPY
    {236, Form::Kachel, u"P", 0x00695c},  // paragraph
    {237, Form::Kachel, u"/", 0x37474f},  // command group
    {238, Form::Kachel, u"L", 0xd35400},  // labels
    {239, Form::Kachel, u"{", 0x388e3c},  // structure
    {240, Form::Kachel, u"CS", 0x0d47a1}, // START / CSECTs
    {241, Form::Kachel, u"DS", 0x1565c0}, // DSECTs
    {242, Form::Kachel, u"EN", 0x00796b}, // ENTRYs
    {243, Form::Kachel, u"EX", 0x558b2f}, // EXTRNs
    {244, Form::Kachel, u"MD", 0x4527a0}, // MACRO definitions
    {245, Form::Kachel, u"MA", 0x6d4c41}, // macros
    {246, Form::Kachel, u"MC", 0x7b1fa2}, // MACRO calls
    {247, Form::Kreis, u"M", 0x9c27b0},   // one macro's calls
    {248, Form::Kachel, u"US", 0x455a64}, // USINGs / DROPs
    {249, Form::Kachel, u"LB", 0xef6c00}, // LABELs
    {250, Form::Kachel, u"{!", 0xd01818}, // structure with an error
    {251, Form::Kreis, u"!", 0xd01818},   // an error line
};

// Draws the shape first and then the text centred over it, whatever the shape is.
QIcon Zeichne_Outline(const OutlineBild& b) {
    QPixmap p = Leeres_Bild();
    QPainter maler(&p);
    maler.setRenderHint(QPainter::Antialiasing);
    const QColor farbe = QColor::fromRgb(b.farbe);
    const QColor rand = farbe.darker(140);
    switch (b.form) {
    case Form::Kachel:
        maler.setPen(QPen(rand, 1));
        maler.setBrush(farbe);
        maler.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        break;
    case Form::Kreis:
        maler.setPen(QPen(rand, 1));
        maler.setBrush(farbe);
        maler.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        break;
    case Form::Liste:
        // Three bullets with lines: a list of contents.
        maler.setPen(Qt::NoPen);
        // The rows start at y 2, 7 and 12; the middle bar is 7 wide instead of 9, so the lines
        // look like text of uneven length.
        for (int i = 0; i < 3; ++i) {
            maler.setBrush(farbe);
            maler.drawEllipse(QRectF(1, 2 + 5 * i, 3, 3));
            maler.drawRect(QRectF(6, 2.5 + 5 * i, i == 1 ? 7 : 9, 2));
        }
        break;
    case Form::Punkt:
        maler.setPen(QPen(rand, 1));
        maler.setBrush(farbe);
        maler.drawEllipse(QRectF(4.5, 4.5, 7, 7));
        break;
    case Form::Pfeil: {
        // An arrow bent back: a line that uses the label.
        QPen stift(farbe, 2);
        // The two strokes are drawn separately and meet at (3, 10); round ends fill the corner
        // between them.
        stift.setCapStyle(Qt::RoundCap);
        maler.setPen(stift);
        maler.drawLine(QPointF(3, 3), QPointF(3, 10));
        maler.drawLine(QPointF(3, 10), QPointF(12, 10));
        maler.setPen(Qt::NoPen);
        maler.setBrush(farbe);
        // The shaft ends at x 12, inside the head that spans 10.5 to 15, so no gap shows between
        // them.
        const QPointF spitze[] = {{15, 10}, {10.5, 6}, {10.5, 14}};
        maler.drawPolygon(spitze, 3);
        break;
    }
    case Form::Notiz: {
        // A sheet with a folded corner; lines on the continuation sheet.
        maler.setPen(QPen(farbe.darker(170), 1));
        maler.setBrush(farbe);
        const QPointF blatt[] = {{2.5, 1.5}, {10.5, 1.5}, {13.5, 4.5}, {13.5, 14.5}, {2.5, 14.5}};
        maler.drawPolygon(blatt, 5);
        // Only the sheet without a text gets ruled lines (image 232); on image 231 the star takes
        // their place. The added 0.5 centres each one-unit line on a pixel row.
        if (b.zeichen[0] == 0) {
            maler.setPen(QPen(farbe.darker(220), 1));
            for (int y : {6, 9, 12})
                maler.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
        }
        break;
    }
    }
    const QString text = QString::fromUtf16(b.zeichen);
    // Two letters have to share the 16 units, so they are set at 8 pixels and narrower, while a
    // single one gets 11.
    if (!text.isEmpty()) {
        QFont f = maler.font();
        f.setPixelSize(text.size() > 1 ? 8 : 11);
        f.setBold(true);
        if (text.size() > 1) f.setStretch(QFont::SemiCondensed);
        maler.setFont(f);
        maler.setPen(b.form == Form::Notiz ? QColor(60, 40, 0) : QColor(Qt::white));
        maler.drawText(QRectF(0, 0, GROESSE, GROESSE), Qt::AlignCenter, text);
    }
    maler.end();
    return QIcon(p);
}

// Null sends Bild on to the block images. The index stays inside the table because the assertion
// below ties its size to the two limits.
const OutlineBild* Outline_Bild(int bild) {
    if (bild < OUTLINE_ERSTES || bild > OUTLINE_LETZTES) return nullptr;
    return &OUTLINE_BILDER[bild - OUTLINE_ERSTES];
}

// Checks at compile time that entry i carries number 226 + i and that there are 251 - 226 + 1 = 26
// entries. A gap, a swap or a forgotten row stops the build instead of showing wrong pictures.
constexpr bool Lueckenlos() {
    for (size_t i = 0; i < std::size(OUTLINE_BILDER); ++i)
        if (OUTLINE_BILDER[i].bild != OUTLINE_ERSTES + static_cast<int>(i)) return false;
    return std::size(OUTLINE_BILDER) == OUTLINE_LETZTES - OUTLINE_ERSTES + 1;
}
static_assert(Lueckenlos(), "one picture per outline image, in order");

} // namespace

// Registers the model as the tree's view, through which the tree reports its changes. The tree
// must outlive the model, since the destructor still uses it.
BaumModell::BaumModell(CEigTree& baum, QObject* eltern) : QAbstractItemModel(eltern), m_baum(baum) {
    m_baum.Set_Sicht(this);
}

BaumModell::~BaumModell() {
    // Another view may have been registered in the meantime; its registration must stay.
    if (m_baum.Sicht() == this) m_baum.Set_Sicht(nullptr);
}

// Finds a picture in three steps: outline image, then block image with its state, then a plain
// icon for the kind. Icons are drawn on first use and kept in one cache shared by all models.
QIcon BaumModell::Bild(int bild, int art) {
    static QHash<int, QIcon> cache;
    if (const OutlineBild* o = Outline_Bild(bild)) {
        auto it = cache.find(bild);
        if (it == cache.end()) it = cache.insert(bild, Zeichne_Outline(*o));
        return *it;
    }
    // Fallback key by kind, kept negative so that it cannot meet an image number: kind 40 gives
    // -1040.
    int schluessel = -1000 - art;
    bool auf = false, treffer = false, gefiltert = false;
    if (bild >= BILD_ERSTES) {
        // Image 35 has offset (35 - 2) % 8 = 1 and block start 34; image 34 has offset 0 in the
        // same block and so gets the funnel.
        const int versatz = (bild - BILD_ERSTES) % BILD_BLOCK;
        const int blockart = Art_VonBlock(bild - versatz);
        if (blockart) {
            art = blockart;
            auf = versatz & 4;
            treffer = versatz & 2;
            // This bit counts the other way round: set means that nothing is filtered.
            gefiltert = !(versatz & 1);
            // Each state needs its own cache entry, so the key is the full image number. A number
            // without a known block keeps the key by kind and is drawn without state marks.
            schluessel = bild;
        }
    }
    auto it = cache.find(schluessel);
    if (it == cache.end()) it = cache.insert(schluessel, Zeichne(art, auf, treffer, gefiltert));
    return *it;
}

// Indexes carry the node's raw pointer, so one kept beyond the life of its node must not be passed
// here.
CDriveData* BaumModell::Knoten(const QModelIndex& index) {
    return index.isValid() ? static_cast<CDriveData*>(index.internalPointer()) : nullptr;
}

// In Qt an invalid index means the invisible root, which is the tree's Wurzel here.
CDriveData* BaumModell::Vater(const QModelIndex& eltern) const {
    return eltern.isValid() ? Knoten(eltern) : &m_baum.Wurzel();
}

// The way back from node to index. It relies on m_zeile being the node's position in its parent's
// m_items. The root, null and nodes not shown all give the invalid index.
QModelIndex BaumModell::Index(const CDriveData* knoten) const {
    if (!knoten || knoten == &m_baum.Wurzel() || !knoten->Gezeigt()) return {};
    return createIndex(knoten->m_zeile, 0, const_cast<CDriveData*>(knoten));
}

QModelIndex BaumModell::index(int zeile, int spalte, const QModelIndex& eltern) const {
    const CDriveData* v = Vater(eltern);
    if (spalte != 0 || zeile < 0 || !v || zeile >= static_cast<int>(v->m_items.size())) return {};
    return createIndex(zeile, 0, v->m_items[static_cast<size_t>(zeile)]);
}

QModelIndex BaumModell::parent(const QModelIndex& index) const {
    const CDriveData* k = Knoten(index);
    // For a top-level item the parent is the root, which Index turns into the invalid index Qt
    // expects.
    return k ? Index(k->m_vater) : QModelIndex();
}

int BaumModell::rowCount(const QModelIndex& eltern) const {
    // By Qt's convention only column 0 has children.
    if (eltern.column() > 0) return 0;
    const CDriveData* v = Vater(eltern);
    return v ? static_cast<int>(v->m_items.size()) : 0;
}

int BaumModell::columnCount(const QModelIndex&) const {
    return 1;
}

bool BaumModell::hasChildren(const QModelIndex& eltern) const {
    const CDriveData* v = Vater(eltern);
    // The flag m_pseudo alone is enough for an expand arrow, although rowCount is still 0; a node
    // can thus be opened before its children have been read.
    return v && (!v->m_items.empty() || v->m_pseudo);
}

QVariant BaumModell::data(const QModelIndex& index, int rolle) const {
    CDriveData* k = Knoten(index);
    if (!k) return {};
    switch (rolle) {
    case Qt::DisplayRole:
        // The dots for a running node are added to the shown text only; m_text stays as it is.
        return kalw::ToQ(k->m_laeuft ? k->m_text + u" …" : k->m_text);
    case Qt::DecorationRole:
        // A negative image number still gets an icon by kind from KN_ARB upwards; below that the
        // node has none.
        return k->m_bild >= 0 || k->m_art >= KN_ARB ? Bild(k->m_bild, k->m_art) : QVariant();
    case Qt::ToolTipRole: {
        const std::u16string tip = Tree_TipText(m_baum, k);
        return tip.empty() ? QVariant() : QVariant(kalw::ToQ(tip));
    }
    default:
        return {};
    }
}

// Qt requires this call before the items change and Nach_Einfuegen after it. Both rows are
// inclusive and count in the list as it will be afterwards.
void BaumModell::Vor_Einfuegen(CDriveData* vater, int erste, int letzte) {
    beginInsertRows(Index(vater), erste, letzte);
}

void BaumModell::Nach_Einfuegen() {
    endInsertRows();
}

// Must come while the nodes are still in place, because the view may still ask for them. Once the
// pair is complete, Qt has invalidated the persistent indexes to the removed rows.
void BaumModell::Vor_Entfernen(CDriveData* vater, int erste, int letzte) {
    beginRemoveRows(Index(vater), erste, letzte);
}

void BaumModell::Nach_Entfernen() {
    endRemoveRows();
}

void BaumModell::Vor_Umordnen(CDriveData* vater) {
    const QModelIndex v = Index(vater);
    // The signal has to go out before the list is taken: views may create persistent indexes in
    // response, and these must be carried over too.
    Q_EMIT layoutAboutToBeChanged({QPersistentModelIndex(v)}, QAbstractItemModel::VerticalSortHint);
    // Every persistent index keeps its node: the rows of vater's items move.
    m_umordnen = persistentIndexList();
    m_umordnenknoten.clear();
    for (const QModelIndex& i : m_umordnen)
        m_umordnenknoten.push_back(Knoten(i));
}

// Expects m_zeile to be renumbered already. A node that moved from row 4 to row 1 gets an index
// with row 1 and the same pointer, so selection and expansion follow the node, not the row.
void BaumModell::Nach_Umordnen(CDriveData* vater) {
    QModelIndexList neu;
    for (size_t i = 0; i < m_umordnenknoten.size(); ++i) {
        CDriveData* k = m_umordnenknoten[i];
        neu.push_back(k && k->Gezeigt() ? createIndex(k->m_zeile, m_umordnen[static_cast<int>(i)].column(), k)
                                        : QModelIndex());
    }
    // The indexes are exchanged before layoutChanged, since views read them again on that signal.
    changePersistentIndexList(m_umordnen, neu);
    m_umordnen.clear();
    m_umordnenknoten.clear();
    Q_EMIT layoutChanged({QPersistentModelIndex(Index(vater))}, QAbstractItemModel::VerticalSortHint);
}

void BaumModell::Geaendert(CDriveData* knoten) {
    const QModelIndex i = Index(knoten);
    if (i.isValid()) Q_EMIT dataChanged(i, i);
}

void BaumModell::Aufklappen(CDriveData* knoten, bool auf) {
    if (m_ansicht) m_ansicht->setExpanded(Index(knoten), auf);
}

void BaumModell::Waehlen(CDriveData* knoten) {
    // A null or hidden node clears the selection, but the view's current index stays.
    if (!m_ansicht || !m_ansicht->selectionModel()) return;
    const QModelIndex i = Index(knoten);
    if (i.isValid())
        m_ansicht->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    else
        m_ansicht->selectionModel()->clearSelection();
}

void BaumModell::NachOben(CDriveData* knoten) {
    if (m_ansicht) m_ansicht->scrollTo(Index(knoten), QAbstractItemView::PositionAtTop);
}

void BaumModell::Sperren() {
    // Nothing is counted here: a single Freigeben turns painting on again, however many calls came
    // before.
    if (m_ansicht) m_ansicht->setUpdatesEnabled(false);
}

void BaumModell::Freigeben() {
    if (!m_ansicht) return;
    m_ansicht->setUpdatesEnabled(true);
    m_ansicht->viewport()->update();
}

// Three answers: nullopt without a view, a null node when no item lies at the top left corner,
// otherwise the node there.
std::optional<CDriveData*> BaumModell::ErsteSichtbar() {
    if (!m_ansicht) return std::nullopt;
    return Knoten(m_ansicht->indexAt(QPoint(1, 1)));
}
