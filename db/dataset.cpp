/*
 * A Dataset holds the rows of one query in memory: m_store owns them, m_view lists the ones shown
 * in order (after both filters and the sort), and m_recNo with the bof/eof flags marks the current
 * row. Opening either reads every row (internalOpen) or, when pagingPossible() allows, reads only
 * the keys and fetches rows a page at a time on demand, dropping the ones unused longest. Editing
 * runs edit()/insert() → setCurrentValue() → post() or cancel(); checkBrowseMode() settles a
 * pending edit before any move or reread. Every change of stored values goes through
 * markChanged(): m_generation invalidates this dataset's key indexes, and the shared
 * DataGeneration invalidates calculated values. Notifications are held back while controls are
 * disabled, and enableControls() then sends them as one DatasetChanged.
 */
#include "db/dataset.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "db/rowfilter.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTimer>

#include <QRegularExpression>
#include <algorithm>

namespace db {

namespace {

// Reads both payloads as T with no check, so the caller must already know both variants hold a T.
// Only operator< is used: the result is 0 when neither value is less than the other.
template <class T> int compareAs(const QVariant& a, const QVariant& b) {
    const T& x = *static_cast<const T*>(a.constData());
    const T& y = *static_cast<const T*>(b.constData());
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace

namespace {

// Texts in the order of their characters' codes, as the engines sort them: UTF-16 units compare so too,
// except that a character beyond U+FFFF (a surrogate pair) comes after U+E000..U+FFFF.
int compareTexts(const QString& a, const QString& b) {
    // The first differing UTF-16 unit decides. When one text is a prefix of the other, the shorter
    // comes first, e.g. "ab" before "abc".
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (x == a.end() || y == b.end()) return x != a.end() ? 1 : (y != b.end() ? -1 : 0);
    // Surrogates D800..DFFF move up to F800..FFFF and E000..FFFF move down to D800..F7FF, so every
    // surrogate ranks above every other unit: U+E000 ranks as 0xD800 and the lead unit 0xD83D as
    // 0xF83D, so U+E000 sorts first.
    auto rank = [](char16_t c) { return c >= 0xE000 ? c - 0x800 : (c >= 0xD800 ? c + 0x2000 : c); };
    return rank(x->unicode()) < rank(y->unicode()) ? -1 : 1;
}

} // namespace

// Order of two stored values (nulls first); quick for the canonical types, which sorting meets most.
int compareValues(const QVariant& a, const QVariant& b) {
    // A null sorts before any non-null value, and two nulls are equal.
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    // Fast path: both values hold the same common type, so the payloads are compared directly
    // without QVariant's general dispatch.
    if (a.metaType() == b.metaType()) {
        switch (a.metaType().id()) {
        case QMetaType::Int:
            return compareAs<int>(a, b);
        case QMetaType::Double:
            return compareAs<double>(a, b);
        case QMetaType::Bool:
            return compareAs<bool>(a, b);
        case QMetaType::QString:
            return compareTexts(*static_cast<const QString*>(a.constData()),
                                *static_cast<const QString*>(b.constData()));
        case QMetaType::QDateTime:
            return compareAs<QDateTime>(a, b);
        default:
            if (a.metaType() == QMetaType::fromType<rules::Currency>())
                return compareAs<rules::Currency>(a, b);
            break;
        }
    }
    // Mixed or uncommon types go through QVariant::compare. When it finds them unordered, their
    // text forms decide.
    const QPartialOrdering o = QVariant::compare(a, b);
    if (o == QPartialOrdering::Less) return -1;
    if (o == QPartialOrdering::Greater) return 1;
    if (o == QPartialOrdering::Equivalent) return 0;
    return QString::compare(a.toString(), b.toString());
}

namespace {

// A number below 0 (an integer, a double or money); nothing else is.
bool isNegative(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<rules::Currency>())
        return v.value<rules::Currency>() < rules::Currency();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble() < 0;
    default:
        return false;
    }
}

// Turns a key into the text a lookup index is keyed on, so that numbers of different types meet:
// int 5, qlonglong 5 and double 5.0 all give "5", true gives "1", and 2.5 gives "2.5" (up to 17
// significant digits).
QString lookupKeyText(const QVariant& v) {
    if (v.isNull()) return QString();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (d == double(qint64(d))) return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    default:
        return v.toString();
    }
}

// Key text → the first entry of `rows` holding it, for one field; built on first use and kept until
// the dataset's rows change.
template <class Entry, class Rows, class ToEntry>
Entry findByKey(QHash<QString, QHash<QString, Entry>>& cache, quint64& cacheGeneration, quint64 generation,
                const Field& f, const Rows& rows, ToEntry toEntry, const QVariant& key, Entry none) {
    // Any change of the dataset's generation throws away every field's index, and the indexes are
    // rebuilt lazily, one field at a time.
    if (cacheGeneration != generation) {
        cache.clear();
        cacheGeneration = generation;
    }
    // The index is named by the field name in lower case, matching how m_fieldByName finds fields.
    const QString indexName = f.name().toLower();
    auto it = cache.find(indexName);
    if (it == cache.end()) {
        QHash<QString, Entry> index;
        index.reserve(int(rows.size()));
        // The loop runs backwards and insert() replaces, so the first row wins a duplicate key: if
        // rows 0 and 3 both hold 7, row 3 goes in first and row 0 then overwrites it.
        for (int i = int(rows.size()) - 1; i >= 0; --i)
            index.insert(lookupKeyText(rows[i]->values[f.index()]), toEntry(i));
        it = cache.insert(indexName, index);
    }
    // A key that no row holds gives `none` (-1 or nullptr, depending on the caller).
    return it->value(lookupKeyText(key), none);
}

// A null matches only a null. If either side is text, both are compared as text; with `partial`,
// the row's value need only start with the sought one, e.g. "Petrov" matches "Pet". Everything
// else compares through compareValues.
bool sameValue(const QVariant& a, const QVariant& b, bool caseInsensitive, bool partial) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.metaType().id() == QMetaType::QString || b.metaType().id() == QMetaType::QString) {
        const QString x = a.toString(), y = b.toString();
        const auto cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return partial ? x.startsWith(y, cs) : x.compare(y, cs) == 0;
    }
    return compareValues(a, b) == 0;
}

} // namespace

// With a connection, m_changes points at the connection's DataGeneration, so every dataset on that
// connection shares one change count; without one, the dataset counts its own changes.
Dataset::Dataset(Connection* db, const QString& name)
    : m_db(db), m_name(name), m_changes(db ? &db->dataGeneration() : &m_ownGeneration) {}

Dataset::~Dataset() {
    Destroyed(*this);
}

// A handler that answers Refuse aborts the whole operation by throwing AbortError, so none of the
// caller's later steps run.
void Dataset::run(const VetoEvent& event) {
    if (event(*this) == core::Veto::Refuse) throw AbortError();
}

// ---------------------------------------------------------------- fields

Field& Dataset::addField(const QString& name, FieldType type, FieldKind kind) {
    // Fields can only be added while the dataset is closed, because every row's value vector is
    // sized from m_storedCount when the row is made.
    if (isActive())
        throw DbError(QStringLiteral("%1: нельзя добавить поле в открытый набор данных.").arg(m_name));
    auto f = std::make_unique<Field>(this, name, type, kind);
    // Stored fields index Row::values. Calculated and lookup fields share a second numbering,
    // m_calcCount, which is the size of m_calcValues.
    if (kind == FieldKind::Data)
        f->setIndex(m_storedCount++);
    else
        f->setIndex(m_calcCount++);
    if (type == FieldType::AutoInc) f->readOnly = true;
    Field* raw = f.get();
    m_fields.push_back(std::move(f));
    m_fieldByName.insert(name.toLower(), raw);
    return *raw;
}

Field& Dataset::addLookupField(const QString& name, FieldType type, const QString& keyField, Dataset* lookup,
                               const QString& lookupKey, const QString& result) {
    // The field shows, from `lookup`, the value of `result` in the row whose `lookupKey` equals
    // this row's `keyField`. It is read-only because it has no storage of its own.
    Field& f = addField(name, type, FieldKind::Lookup);
    f.keyFields = keyField;
    f.lookupDataset = lookup;
    f.lookupKeyField = lookupKey;
    f.lookupResultField = result;
    f.readOnly = true;
    return f;
}

Field* Dataset::findField(const QString& name) const {
    return m_fieldByName.value(name.toLower(), nullptr);
}

Field& Dataset::field(const QString& name) const {
    Field* f = findField(name);
    if (!f) throw DbError(QStringLiteral("%1: поле '%2' не найдено").arg(m_name, name));
    return *f;
}

Field* Dataset::keyField() const {
    return m_keyFieldName.isEmpty() ? nullptr : findField(m_keyFieldName);
}

// Does nothing when a stored field already exists. Otherwise it makes one stored field per column;
// `types` must have at least as many entries as `columns`.
void Dataset::createFieldsIfNone(const QStringList& columns, const std::vector<FieldType>& types) {
    bool anyData = false;
    for (const auto& f : m_fields)
        anyData = anyData || f->isData();
    if (anyData) return;
    // Calculated and lookup fields declared before the first open keep their place after the columns.
    std::vector<std::unique_ptr<Field>> declared = std::move(m_fields);
    m_fields.clear();
    m_fieldByName.clear();
    // The columns take stored indexes 0..n-1, and the fields declared earlier are renumbered 0..
    // among the calculated ones, in their declared order.
    m_storedCount = m_calcCount = 0;
    for (int i = 0; i < columns.size(); ++i)
        addField(columns[i], types[i]);
    for (auto& f : declared) {
        f->setIndex(m_calcCount++);
        m_fieldByName.insert(f->name().toLower(), f.get());
        m_fields.push_back(std::move(f));
    }
}

// ---------------------------------------------------------------- state

bool Dataset::canModify() const {
    return true;
}

void Dataset::setState(DatasetState s) {
    // Listeners hear a state change only when the state actually differs.
    if (m_state == s) return;
    m_state = s;
    notify(DataEvent::StateChanged);
}

// Order: BeforeOpen (which can refuse and leave the dataset closed), load, Browse state, the
// notifications, then AfterOpen and AfterScroll.
void Dataset::open() {
    if (isActive()) return;
    run(BeforeOpen);
    beginLoad();
    try {
        // In paging mode only the keys are read; holdKeys fills the view with empty slots for rows
        // that are not yet read.
        if (pagingPossible())
            holdKeys(readKeys());
        else
            internalOpen();
    } catch (...) {
        // On failure everything read so far is dropped and m_state is never set to Browse, so the
        // dataset stays closed.
        m_store.clear();
        m_view.clear();
        m_keys.clear();
        m_paged = false;
        m_recNo = -1;
        throw;
    }
    // endLoad parses filter text that was held back and builds the view, or, when paged, only
    // moves the generation on.
    endLoad();
    m_state = DatasetState::Browse;
    m_recNo = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    notify(DataEvent::StateChanged);
    notify(DataEvent::DatasetChanged);
    run(AfterOpen);
    run(AfterScroll);
}

void Dataset::close() {
    if (!isActive()) return;
    run(BeforeClose);
    m_editRow = nullptr;
    m_modified = false;
    m_view.clear();
    m_keys.clear();
    m_paged = false;
    discardRows();
    m_recNo = -1;
    m_bof = m_eof = true;
    // markChanged lets key indexes and calculated values that still refer to the closed rows go
    // stale.
    markChanged();
    m_state = DatasetState::Inactive;
    notify(DataEvent::StateChanged);
    notify(DataEvent::DatasetChanged);
    run(AfterClose);
}

void Dataset::refresh() {
    if (!isActive()) return;
    // A pending edit is posted (or an untouched new row cancelled) before the rows are replaced.
    checkBrowseMode();
    if (pagingPossible()) {
        readKeysAnew();
        return;
    }
    Field* key = keyField();
    const QVariant keyValue = (key && !isEmpty()) ? currentValue(*key) : QVariant();
    const int oldRecNo = m_recNo;
    // The rows held stay until the new ones are in: a database that cannot give them (a server that went
    // away) leaves the rows that were shown, never a set emptied behind the controls' backs.
    std::vector<std::unique_ptr<Row>> held = std::move(m_store);
    std::vector<Row*> heldView = std::move(m_view);
    m_store.clear();
    m_view.clear();
    m_editRow = nullptr;
    m_modified = false;
    try {
        internalOpen();
    } catch (...) {
        m_store = std::move(held);
        m_view = std::move(heldView);
        markChanged();
        throw;
    }
    // The old rows are put back into m_store for a moment only because discardRows works on
    // m_store; the new rows are then moved back in.
    std::swap(m_store, held);
    discardRows();
    m_store = std::move(held);
    m_keys.clear();
    m_paged = false;
    endLoad();
    int pos = -1;
    // The same key is looked for first. Failing that, the old position is clamped: an old row 120
    // in a 100-row result becomes row 99.
    if (key && !keyValue.isNull()) pos = findRow(key->name(), keyValue);
    if (pos < 0) pos = m_view.empty() ? -1 : std::clamp(oldRecNo, 0, int(m_view.size()) - 1);
    m_recNo = pos;
    m_bof = m_recNo <= 0;
    m_eof = m_view.empty();
    notify(DataEvent::DatasetChanged);
}

// Rows of a closed or re-read dataset. Freeing a hundred thousand rows takes half the time of reading
// them, and the user waits for the new rows, not for the old ones to go: a big set is freed once control
// is back in the event loop. Meanwhile every row read frees one of the waiting rows (appendLoadedRow), so
// that a list read again over itself never holds much more than one set, while a short read pays for
// little. (Freeing on a helper thread while reading was tried: the two threads contend for the allocator
// and the read slows three times.)
void Dataset::discardRows() {
    if (m_store.empty()) return; // a read after a close: the closed set may still wait for the event loop
    // Trims whatever is left of an earlier set still waiting for the event loop before a new set
    // is queued.
    freeDiscardedRows();
    // A small set, or one with no application object (so no event loop to run the timer), is freed
    // at once; swapping with an empty vector also releases its capacity.
    if (m_store.size() < BigRowSet || !QCoreApplication::instance()) {
        std::vector<std::unique_ptr<Row>>().swap(m_store);
        return;
    }
    // The timer's lambda owns the set, and m_discarded only watches it, so appendLoadedRow can eat
    // into it meanwhile and whatever remains goes when the lambda runs.
    auto doomed = std::make_shared<std::vector<std::unique_ptr<Row>>>(std::move(m_store));
    m_store.clear();
    m_discarded = doomed;
    QTimer::singleShot(0, QCoreApplication::instance(), [doomed] { doomed->clear(); });
}

void Dataset::freeDiscardedRows(size_t count) {
    auto doomed = m_discarded.lock();
    if (!doomed) return;
    // Destroys rows from the back: with 50000 rows waiting and count 1000, 49000 are left.
    doomed->resize(doomed->size() > count ? doomed->size() - count : 0);
    // Resetting the weak pointer makes expired() true, so appendLoadedRow stops checking a set
    // that is already empty.
    if (doomed->empty()) m_discarded.reset();
}

void Dataset::beginLoad() {
    m_view.clear();
    m_keys.clear();
    m_paged = false;
    discardRows();
    m_editRow = nullptr;
    m_modified = false;
}

Row& Dataset::appendLoadedRow() {
    // Runs on every FreeStep-th row read, including the first one, and frees FreeStep waiting
    // rows: on average one waiting row per row read.
    if (m_store.size() % FreeStep == 0 && !m_discarded.expired()) freeDiscardedRows(FreeStep);
    auto row = std::make_unique<Row>();
    // Ids come from one counter and serve as bookmarks. A loaded row has a value slot for every
    // stored field.
    row->id = m_nextId++;
    row->values.resize(m_storedCount);
    Row& ref = *row;
    m_store.push_back(std::move(row));
    return ref;
}

void Dataset::endLoad() {
    if (m_filterTextPending) {
        m_filter = parseFilterText(*this, m_filterText);
        m_filterTextPending = false;
    }
    markChanged();
    // A paged view was already built by holdKeys, so only the generation moves on.
    if (m_paged)
        ++m_generation;
    else
        rebuildView();
}

// Besides this dataset's own generation, the shared count moves too, so calculated values in other
// datasets that read this one are recomputed.
void Dataset::markChanged() {
    ++m_generation;
    m_storeSorted = false;
    m_changes->next();
    invalidateCalc();
}

// Returns to Browse without notifying; each caller sends the notifications that fit its case.
void Dataset::finishEditing() {
    m_editRow = nullptr;
    m_oldValues.clear();
    m_modified = false;
    m_state = DatasetState::Browse;
    markChanged();
}

// Listeners hear the row's view position before and after it leaves. A row that was not shown is
// still removed from m_store, which destroys it.
void Dataset::dropRow(Row* row) {
    const auto shown = std::find(m_view.begin(), m_view.end(), row);
    const int position = shown == m_view.end() ? -1 : int(shown - m_view.begin());
    if (position >= 0) notify(DataEvent::RowAboutToBeRemoved, nullptr, position);
    removeRowFromView(row);
    auto it = std::find_if(m_store.begin(), m_store.end(), [row](const auto& p) { return p.get() == row; });
    if (it != m_store.end()) m_store.erase(it);
    markChanged();
    if (position >= 0) notify(DataEvent::RowRemoved, nullptr, position);
}

// Applies the own filter only while Filtered is on; the control filter applies whenever one is
// set.
void Dataset::rebuildView() {
    // Only the database's own order reads in pages: a filter needs every row.
    if (m_paged) leavePaging();
    ++m_generation;
    // Kept in sort order, the stored rows give every filtered view its order as they are passed through
    // the filter: switching a filter on and off over a big sorted table costs one pass, not a sort.
    sortStore();
    m_view.clear();
    m_view.reserve(m_store.size());
    const bool own = m_filtered && m_filter;
    for (const auto& r : m_store)
        if ((!own || m_filter(*this, *r)) && (!m_controlFilter || m_controlFilter(*this, *r)))
            m_view.push_back(r.get());
}

void Dataset::sortStore() {
    if (m_storeSorted) return;
    // Marked sorted even when there are no sort keys, since any order is then right.
    m_storeSorted = true;
    const auto keys = sortKeys();
    if (keys.empty()) return;
    auto less = [&keys](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) {
        return rowLess(keys, *a, *b);
    };
    // The database usually delivers the rows in this order already.
    if (!std::is_sorted(m_store.begin(), m_store.end(), less))
        std::stable_sort(m_store.begin(), m_store.end(), less);
}

// Yields pairs of (value index, descending). Sort fields that are unknown or not stored are
// skipped.
std::vector<std::pair<int, bool>> Dataset::sortKeys() const {
    std::vector<std::pair<int, bool>> keys;
    for (const SortField& s : m_sort)
        if (Field* f = findField(s.field); f && f->isData()) keys.emplace_back(f->index(), s.descending);
    return keys;
}

// The first key that differs decides, and a descending key reverses it. With keys
// [(2,true),(0,false)], rows equal in column 2 are ordered by column 0 rising. All keys equal
// gives false, as a strict order needs.
bool Dataset::rowLess(const std::vector<std::pair<int, bool>>& keys, const Row& a, const Row& b) {
    for (const auto& [idx, desc] : keys) {
        const int c = compareValues(a.values[idx], b.values[idx]);
        if (c != 0) return desc ? c > 0 : c < 0;
    }
    return false;
}

// Sorts only the view; m_store keeps its order.
void Dataset::sortView() {
    if (m_paged) leavePaging();
    const auto keys = sortKeys();
    if (keys.empty()) return;
    auto less = [&keys](const Row* a, const Row* b) { return rowLess(keys, *a, *b); };
    if (!std::is_sorted(m_view.begin(), m_view.end(), less))
        std::stable_sort(m_view.begin(), m_view.end(), less);
}

// ---------------------------------------------------------------- navigation

Row* Dataset::currentRow() const {
    if (m_recNo < 0 || m_recNo >= int(m_view.size())) return nullptr;
    // A paged slot that is still empty reads its page first.
    return m_view[m_recNo] ? m_view[m_recNo] : heldRow(m_recNo);
}

void Dataset::setRecNo(int r) {
    m_recNo = r;
    // Cached calculated values are dropped because they belong to the row that was current.
    invalidateCalc();
}

// The flags follow the asked target: with 10 rows, target 10 clamps to 9 and sets eof, and target
// -1 clamps to 0 and sets bof.
void Dataset::doScroll(int target) {
    if (!isActive()) throw DbError(QStringLiteral("%1: набор данных закрыт").arg(m_name));
    checkBrowseMode();
    if (m_view.empty()) {
        m_bof = m_eof = true;
        return;
    }
    const int clamped = std::clamp(target, 0, int(m_view.size()) - 1);
    m_bof = target < 0 || (target == 0 && m_recNo == 0);
    m_eof = target >= int(m_view.size());
    // No move means no BeforeScroll/AfterScroll and no Scrolled notification.
    if (clamped == m_recNo) {
        if (target < 0) m_bof = true;
        return;
    }
    run(BeforeScroll);
    setRecNo(clamped);
    m_bof = target <= 0;
    m_eof = target >= int(m_view.size());
    notify(DataEvent::Scrolled);
    run(AfterScroll);
}

void Dataset::first() {
    doScroll(0);
    m_bof = true;
}

void Dataset::last() {
    doScroll(int(m_view.size()) - 1);
    m_eof = true;
}

void Dataset::next() {
    // At the last row, next() only sets eof. checkBrowseMode still settles a pending edit, as a
    // real move would.
    if (m_recNo >= int(m_view.size()) - 1) {
        checkBrowseMode();
        m_eof = true;
        return;
    }
    doScroll(m_recNo + 1);
    m_eof = false;
}

void Dataset::prior() {
    if (m_recNo <= 0) {
        checkBrowseMode();
        m_bof = true;
        return;
    }
    doScroll(m_recNo - 1);
    m_bof = false;
}

void Dataset::moveTo(int r) {
    doScroll(r);
}

bool Dataset::locate(const QString& fieldNames, const QVariantList& values, bool caseInsensitive,
                     bool partial) {
    checkBrowseMode();
    // Several fields are written as "A;B"; each name is trimmed, and there must be exactly one
    // value per field.
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    std::vector<Field*> fs;
    for (const QString& n : names)
        fs.push_back(&field(n.trimmed()));
    if (fs.size() != size_t(values.size()))
        throw DbError(QStringLiteral("%1: неверное число значений для поиска").arg(m_name));
    // An exact search on the key of a paged dataset finds the position from m_keys without reading
    // any rows. Any other search scans the view, reading pages as it goes.
    if (m_paged && fs.size() == 1 && fs[0] == keyField() && !partial && !values[0].isNull()) {
        const int pos = findRow(fs[0]->name(), values[0]);
        if (pos >= 0) doScroll(pos);
        return pos >= 0;
    }
    for (int i = 0; i < int(m_view.size()); ++i) {
        bool ok = true;
        for (size_t k = 0; k < fs.size() && ok; ++k)
            ok = sameValue(valueAt(i, *fs[k]), values[int(k)], caseInsensitive, partial);
        if (ok) {
            doScroll(i);
            return true;
        }
    }
    return false;
}

int Dataset::findRow(const QString& fieldName, const QVariant& value) const {
    const Field& f = field(fieldName);
    // The sought key must convert to an integer; a value such as "abc" finds nothing.
    if (m_paged && &f == keyField() && !value.isNull()) {
        bool number = false;
        const qint64 key = value.toLongLong(&number);
        return number ? keyPosition(key) : -1;
    }
    // An unpaged stored field uses the hash index (first matching row). Calculated and lookup
    // fields fall through to an exact, case-sensitive scan.
    if (f.isData() && !value.isNull() && !m_paged) return lookupIndex(fieldName, value);
    for (int i = 0; i < int(m_view.size()); ++i)
        if (sameValue(valueAt(i, f), value, false, false)) return i;
    return -1;
}

// Indexes view positions. Since rebuildView and every sort move m_generation on, a cached position
// never refers to an old view order.
int Dataset::lookupIndex(const QString& keyField, const QVariant& key) const {
    return findByKey(
        m_lookupIndexes, m_lookupIndexGeneration, m_generation, field(keyField), m_view,
        [](int i) { return i; }, key, -1);
}

// Searches every stored row, including those the filters hide from the view; it returns nullptr
// for a null value or a field that is not stored.
const Row* Dataset::findStoredRow(const QString& fieldName, const QVariant& value) const {
    const Field& f = field(fieldName);
    if (!f.isData() || value.isNull()) return nullptr;
    if (m_paged) {
        const int pos = findRow(fieldName, value);
        return pos < 0 ? nullptr : rowAt(pos);
    }
    return findByKey<const Row*>(
        m_storeIndexes, m_storeIndexGeneration, m_generation, f, m_store,
        [this](int i) { return m_store[i].get(); }, value, nullptr);
}

// A closed dataset or a null key gives a null result without searching.
QVariant Dataset::lookup(const QString& keyField, const QVariant& key, const QString& resultField) const {
    if (!isActive() || key.isNull()) return QVariant();
    const int pos = findRow(keyField, key);
    return pos < 0 ? QVariant() : valueAt(pos, field(resultField));
}

Bookmark Dataset::bookmark() const {
    const Row* r = currentRow();
    // 0 stands for "no row"; gotoBookmark and bookmarkValid turn it away.
    return r ? r->id : 0;
}

bool Dataset::bookmarkValid(Bookmark b) const {
    return b != 0 && bookmarkPosition(b) >= 0;
}

bool Dataset::gotoBookmark(Bookmark b) {
    const int pos = b == 0 ? -1 : bookmarkPosition(b);
    if (pos >= 0) doScroll(pos);
    return pos >= 0;
}

int Dataset::bookmarkPosition(Bookmark b) const {
    // A row read in pages is known by its key whether it is held or not.
    if (m_paged && (b & PagedRowId) != 0) return keyPosition(qint64(b & ~PagedRowId));
    for (int i = 0; i < int(m_view.size()); ++i)
        if (m_view[i] && m_view[i]->id == b) return i;
    return -1;
}

// ---------------------------------------------------------------- editing

void Dataset::checkBrowseMode() {
    // Takes the typing still in the controls first. An Edit is posted even when nothing changed,
    // while an untouched Insert is cancelled, so an empty new row disappears.
    if (!isActive()) throw DbError(QStringLiteral("%1: набор данных закрыт").arg(m_name));
    updateRecord();
    if (!isEditing()) return;
    if (m_modified || m_state == DatasetState::Edit)
        post();
    else
        cancel();
}

void Dataset::edit() {
    if (isEditing()) return;
    if (!isActive()) throw DbError(QStringLiteral("%1: набор данных закрыт").arg(m_name));
    // Editing an empty dataset starts a new row instead.
    if (m_view.empty()) {
        insert();
        return;
    }
    if (!canModify()) throw DbError(QStringLiteral("%1: набор данных только для чтения").arg(m_name));
    run(BeforeEdit);
    m_editRow = currentRow();
    // The old values let cancel() restore the row and let writeUpdate see what changed.
    m_oldValues = m_editRow->values;
    m_modified = false;
    setState(DatasetState::Edit);
    run(AfterEdit);
}

void Dataset::insert() {
    addNewRow(false);
}

// An empty dataset inserts and appends alike.
void Dataset::append() {
    // On an empty dataset atEnd is false, so append() and insert() both place the row at 0.
    addNewRow(!m_view.empty());
}

// A new row in insert state, before the current row or after the last one.
void Dataset::addNewRow(bool atEnd) {
    if (!isActive()) throw DbError(QStringLiteral("%1: набор данных закрыт").arg(m_name));
    checkBrowseMode();
    if (!canModify()) throw DbError(QStringLiteral("%1: набор данных только для чтения").arg(m_name));
    run(BeforeInsert);
    run(BeforeScroll);
    auto row = std::make_unique<Row>();
    row->id = m_nextId++;
    row->values.resize(m_storedCount);
    Row* raw = row.get();
    m_store.push_back(std::move(row));
    m_storeSorted = false;
    // Insert goes before the current row, or at 0 when there is none; append goes after the last
    // one.
    const int pos = atEnd ? int(m_view.size()) : std::max(m_recNo, 0);
    notify(DataEvent::RowAboutToBeInserted, nullptr, pos);
    m_view.insert(m_view.begin() + pos, raw);
    // In paging mode the new row's key slot holds 0: readPage skips keys <= 0, and the row's id
    // lacks PagedRowId, so it is never dropped.
    if (m_paged) m_keys.insert(m_keys.begin() + pos, 0);
    setRecNo(pos);
    m_bof = m_eof = false;
    m_editRow = raw;
    m_oldValues = raw->values;
    m_modified = false;
    m_state = DatasetState::Insert;
    notify(DataEvent::RowInserted, nullptr, pos);
    notify(DataEvent::StateChanged);
    // Defaults and OnNewRecord run once the state is Insert, so they may set values.
    newRecordDefaults();
    run(OnNewRecord);
    run(AfterInsert);
    run(AfterScroll);
}

void Dataset::checkRequiredFields() {
    for (const auto& f : m_fields)
        if (f->isData() && f->required && f->type() != FieldType::AutoInc && currentValue(*f).isNull())
            throw DbError(QStringLiteral("Поле '%1' должно иметь значение").arg(f->name()));
}

void Dataset::internalPost() {
    checkRequiredFields();
    Row* row = m_editRow;
    // With an InsertStep, it and the row's insert run in one transaction, and commit() is reached
    // only when both return.
    if (m_state == DatasetState::Insert && InsertStep) {
        Transaction tx(*m_db, true);
        InsertStep(*this);
        writeInsert(*row);
        tx.commit();
    } else if (m_state == DatasetState::Insert)
        writeInsert(*row);
    else
        writeUpdate(*row, m_oldValues);
}

void Dataset::internalDelete() {
    writeDelete(*currentRow());
}

void Dataset::updateRecord() {
    // With its controls held back the dataset is being worked on by code, not typed into. A control
    // writing its text moves nothing, so asking again meanwhile has nothing to hand over.
    if (!isActive() || m_disableCount > 0 || m_updatingRecord) return;
    m_updatingRecord = true;
    const auto done = qScopeGuard([this] { m_updatingRecord = false; });
    notify(DataEvent::UpdateRecord);
}

void Dataset::post() {
    updateRecord();
    if (!isEditing()) return;
    m_postRefused = false;
    run(BeforePost);
    internalPost();
    // The save may have been refused and undone by a subclass (the row is then re-read).
    if (isEditing()) {
        // A new row read in pages is known by its key from now on.
        if (const Field* key = keyField(); m_paged && key && m_state == DatasetState::Insert)
            if (const int pos = positionOf(m_editRow); pos >= 0)
                m_keys[size_t(pos)] = m_editRow->values[size_t(key->index())].toLongLong();
        finishEditing();
        notify(DataEvent::StateChanged);
        notify(DataEvent::RecordChanged);
    }
    // AfterPost runs even when the save was undone.
    run(AfterPost);
}

void Dataset::cancel() {
    if (!isEditing()) return;
    run(BeforeCancel);
    Row* row = m_editRow;
    const bool inserting = m_state == DatasetState::Insert;
    // An Edit gets its old values back; an Insert has its row removed after the state is back to
    // Browse.
    if (!inserting) row->values = m_oldValues;
    finishEditing();
    if (inserting) dropRow(row);
    notify(DataEvent::StateChanged);
    if (!inserting) notify(DataEvent::RecordChanged);
    run(AfterCancel);
}

void Dataset::removeRowFromView(Row* row) {
    auto it = std::find(m_view.begin(), m_view.end(), row);
    if (it == m_view.end()) return;
    const int pos = int(it - m_view.begin());
    m_view.erase(it);
    if (m_paged) m_keys.erase(m_keys.begin() + pos);
    // The same row stays current where it can. With 5 rows and current 3, removing row 1 makes it
    // 2. Removing the current row leaves the next row at the same position. Removing the last row
    // while on it moves to the new last row.
    if (m_view.empty())
        setRecNo(-1);
    else if (pos < m_recNo || m_recNo >= int(m_view.size()))
        setRecNo(std::min(m_recNo - (pos < m_recNo ? 1 : 0), int(m_view.size()) - 1));
    else
        setRecNo(m_recNo);
    m_bof = m_recNo <= 0;
    m_eof = m_view.empty();
}

void Dataset::remove() {
    if (!isActive()) throw DbError(QStringLiteral("%1: набор данных закрыт").arg(m_name));
    // Deleting while inserting means giving up the new row.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (m_view.empty()) throw DbError(QStringLiteral("%1: нет строки для удаления").arg(m_name));
    checkBrowseMode();
    if (!canModify()) throw DbError(QStringLiteral("%1: набор данных только для чтения").arg(m_name));
    run(BeforeDelete);
    Row* row = currentRow();
    // If internalDelete moved the generation on (for example by rereading the rows), the row is
    // already gone and is not dropped a second time.
    const quint64 generationBefore = m_generation;
    internalDelete();
    // A refused delete may have re-read the dataset; then the row is gone already.
    if (m_generation == generationBefore && isActive()) dropRow(row);
    run(AfterDelete);
    run(AfterScroll);
}

// ---------------------------------------------------------------- values

QVariant Dataset::currentValue(const Field& f) const {
    // m_ctxRow is set while a row is being calculated, so handlers reading fields see that row
    // rather than the current one.
    const Row* row = m_ctxRow ? m_ctxRow : currentRow();
    switch (f.kind()) {
    case FieldKind::Data:
        return row ? row->values[f.index()] : QVariant();
    case FieldKind::Lookup:
        return lookupValue(f, row);
    case FieldKind::Calculated:
        if (!row) return QVariant();
        // Inside the calculation handler the values being filled in are returned as they stand,
        // without recalculating.
        if (!m_inCalc) calculate(row);
        return m_calcValues[f.index()];
    }
    return QVariant();
}

void Dataset::setCurrentValue(Field& f, const QVariant& value) {
    // A calculated field can be set only from the calculation handler; any other call is silently
    // ignored.
    if (f.kind() == FieldKind::Calculated) {
        if (m_inCalc && f.index() < int(m_calcValues.size()))
            m_calcValues[f.index()] = Field::normalize(f.type(), value);
        return;
    }
    if (f.kind() == FieldKind::Lookup)
        throw DbError(QStringLiteral("Поле '%1' нельзя изменить").arg(f.name()));
    if (!isEditing())
        throw DbError(QStringLiteral("%1: набор данных не в режиме редактирования или вставки").arg(m_name));
    if (f.readOnly) throw DbError(QStringLiteral("Поле '%1' нельзя изменить").arg(f.name()));
    // The value is converted to the field's type first, so the sign check sees the stored form.
    QVariant stored = Field::normalize(f.type(), value);
    if (f.nonNegative && isNegative(stored))
        throw DbError(QStringLiteral("«%1»: значение не может быть отрицательным (введено %2).")
                          .arg(f.displayLabel.isEmpty() ? f.name() : f.displayLabel,
                               Field::plainText(f.type(), stored)));
    m_editRow->values[f.index()] = std::move(stored);
    m_modified = true;
    // Each value set counts as a change, so calculated values anywhere on the connection are
    // recomputed.
    markChanged();
    notify(DataEvent::FieldChanged, &f);
    f.OnChange(f);
}

void Dataset::calculate(const Row* row) const {
    // The cache holds for one row id under one shared change count, so any value change on the
    // connection recalculates it.
    if (m_calcRowId == row->id && m_calcGeneration == m_changes->value() &&
        int(m_calcValues.size()) == m_calcCount)
        return;
    m_calcValues.assign(m_calcCount, QVariant());
    if (OnCalcFields) {
        // Switches the context row to the row being calculated and restores it afterwards, on both
        // the normal and the exception path.
        const Row* savedCtx = m_ctxRow;
        m_ctxRow = row;
        m_inCalc = true;
        try {
            OnCalcFields(const_cast<Dataset&>(*this));
        } catch (...) {
            m_inCalc = false;
            m_ctxRow = savedCtx;
            throw;
        }
        m_inCalc = false;
        m_ctxRow = savedCtx;
    }
    m_calcRowId = row->id;
    m_calcGeneration = m_changes->value();
}

QVariant Dataset::lookupValue(const Field& f, const Row* row) const {
    if (!row || !f.lookupDataset) return QVariant();
    // keyFields is used as a single field name; an unknown or unstored key field gives null.
    const Field* key = findField(f.keyFields);
    if (!key || !key->isData()) return QVariant();
    return f.lookupDataset->lookup(f.lookupKeyField, row->values[key->index()], f.lookupResultField);
}

const Row* Dataset::rowAt(int position) const {
    if (position < 0 || position >= int(m_view.size())) return nullptr;
    if (!m_paged) return m_view[position];
    // A paged read marks the row's last use, which dropLongestUnused goes by.
    Row* row = m_view[position] ? m_view[position] : heldRow(position);
    row->lastUse = ++m_useClock;
    return row;
}

QVariant Dataset::valueAt(int position, const Field& f) const {
    const Row* row = rowAt(position);
    return row ? valueOf(*row, f) : QVariant();
}

QVariant Dataset::valueOf(const Row& row, const Field& f) const {
    if (f.isData()) return row.values[f.index()];
    if (f.kind() == FieldKind::Lookup) return lookupValue(f, &row);
    // m_calcValues then holds the values of the row being calculated, so another row's calculated
    // value cannot be given.
    if (m_inCalc) // a calculation handler reading another row's calculated value: not available
        return QVariant();
    const Row* savedCtx = m_ctxRow;
    m_ctxRow = &row;
    QVariant v;
    try {
        // Calculating another row replaces the cached values of the row calculated before.
        calculate(&row);
        v = m_calcValues[f.index()];
    } catch (...) {
        m_ctxRow = savedCtx;
        throw;
    }
    m_ctxRow = savedCtx;
    return v;
}

QString Dataset::displayTextAt(int position, const Field& f) const {
    return f.formatValue(valueAt(position, f));
}

QString Dataset::displayTextOf(const Row& row, const Field& f) const {
    return f.formatValue(valueOf(row, f));
}

std::vector<const Row*> Dataset::rowsWithoutControlFilter() const {
    // Pointers to every row must stay valid: the rows are all read and held.
    if (m_paged) const_cast<Dataset*>(this)->leavePaging();
    std::vector<const Row*> rows;
    if (!m_controlFilter) {
        // With no control filter, the view is exactly the rows that pass the own filter.
        rows.assign(m_view.begin(), m_view.end());
        return rows;
    }
    // The view is the stored rows in their order, passed through both filters.
    const bool own = m_filtered && m_filter;
    rows.reserve(m_store.size());
    for (const auto& r : m_store)
        if (!own || m_filter(*this, *r)) rows.push_back(r.get());
    return rows;
}

const QVariant& Dataset::storedValue(const Row& row, const Field& f) const {
    static const QVariant none;
    // Returns a reference: a shared empty value for a field that is not stored, belongs to another
    // dataset, or has no slot in this row.
    if (!f.isData() || f.dataset() != this || f.index() >= int(row.values.size())) return none;
    return row.values[size_t(f.index())];
}

// ---------------------------------------------------------------- filter, sort

void Dataset::setFilter(FilterFn filter) {
    m_filter = std::move(filter);
    // The view is rebuilt only while filtering is on, and the first row then becomes current.
    if (isActive() && m_filtered) {
        rebuildView();
        setRecNo(m_view.empty() ? -1 : 0);
        notify(DataEvent::DatasetChanged);
    }
}

void Dataset::setFilterText(const QString& text) {
    // A dataset whose fields come from its first read reads the text once it has them.
    const bool hasFields =
        std::any_of(m_fields.begin(), m_fields.end(), [](const auto& f) { return f->isData(); });
    // Before the fields exist, the filter stays null and the text is parsed in endLoad. Only
    // non-blank text is held back, and pagingPossible treats it as a filter.
    FilterFn filter = hasFields ? parseFilterText(*this, text) : nullptr;
    m_filterText = text;
    m_filterTextPending = !hasFields && !text.trimmed().isEmpty();
    setFilter(std::move(filter));
}

void Dataset::setControlFilter(FilterFn filter) {
    // A pending edit is settled first, because the rebuilt view may no longer hold the row.
    if (isActive()) checkBrowseMode();
    m_controlFilter = std::move(filter);
    if (!isActive()) return;
    // Without a filter any more, the rows are read in pages again (anew).
    if (!m_paged && pagingPossible()) {
        readKeysAnew();
        return;
    }
    // The current row is kept by bookmark when it still passes the filters; otherwise the first
    // row becomes current.
    const Bookmark b = bookmark();
    rebuildView();
    int pos = -1;
    for (int i = 0; i < int(m_view.size()) && pos < 0; ++i)
        if (m_view[i]->id == b) pos = i;
    setRecNo(pos >= 0 ? pos : (m_view.empty() ? -1 : 0));
    m_bof = m_recNo <= 0;
    m_eof = m_view.empty();
    notify(DataEvent::DatasetChanged);
}

void Dataset::setFiltered(bool on) {
    if (m_filtered == on) return;
    if (isActive()) checkBrowseMode();
    m_filtered = on;
    // Switching filtering off may let the rows be read in pages again.
    if (isActive() && !m_paged && pagingPossible()) {
        readKeysAnew();
        return;
    }
    if (isActive()) {
        const Bookmark b = bookmark();
        rebuildView();
        int pos = -1;
        for (int i = 0; i < int(m_view.size()); ++i)
            if (m_view[i]->id == b) pos = i;
        setRecNo(pos >= 0 ? pos : (m_view.empty() ? -1 : 0));
        m_bof = m_recNo <= 0;
        m_eof = m_view.empty();
        notify(DataEvent::DatasetChanged);
    }
}

void Dataset::setSortFields(const std::vector<SortField>& fields) {
    m_sort = fields;
    // Moving the generation on drops lookup indexes keyed on the old positions.
    ++m_generation;
    m_storeSorted = false;
    if (isActive()) {
        // The database sorts when it can and nothing unsaved would be lost with the rows let go.
        if (pagingPossible() && !isEditing()) {
            readKeysAnew();
            return;
        }
        const Bookmark b = bookmark();
        sortView();
        for (int i = 0; i < int(m_view.size()); ++i)
            if (m_view[i]->id == b) setRecNo(i);
        notify(DataEvent::DatasetChanged);
    }
}

// ---------------------------------------------------------------- reading in pages

bool Dataset::pagingPossible() const {
    // Paging needs no active filter, a stored key field, and only stored sort fields that the
    // database can sort by. A sort on a calculated field, for example, forces reading every row.
    if ((m_filtered && (m_filter || m_filterTextPending)) || m_controlFilter) return false;
    const Field* key = keyField();
    if (!key || !key->isData()) return false;
    for (const SortField& s : m_sort)
        if (const Field* f = findField(s.field); !f || !f->isData()) return false;
    return canReadInPages();
}

void Dataset::readKeysAnew() {
    const Field* key = keyField();
    const QVariant current = isEmpty() ? QVariant() : currentValue(*key);
    const int oldRecNo = m_recNo;
    // Nothing changes when the keys cannot be read: the rows shown stay.
    std::vector<qint64> keys = readKeys();
    m_editRow = nullptr;
    m_modified = false;
    m_view.clear();
    discardRows();
    holdKeys(std::move(keys));
    markChanged();
    ++m_generation;
    // The same key is looked for first; otherwise the old position, clamped to the new size, stays
    // current.
    int pos = current.isNull() ? -1 : keyPosition(current.toLongLong());
    if (pos < 0) pos = m_view.empty() ? -1 : std::clamp(oldRecNo, 0, int(m_view.size()) - 1);
    setRecNo(pos);
    m_bof = m_recNo <= 0;
    m_eof = m_view.empty();
    notify(DataEvent::DatasetChanged);
}

void Dataset::holdKeys(std::vector<qint64> keys) {
    m_keys = std::move(keys);
    // Each slot stays null until its page is read.
    m_view.assign(m_keys.size(), nullptr);
    m_paged = true;
}

Row* Dataset::heldRow(int position) const {
    // Reading rows the dataset already has a place for changes nothing it shows.
    auto* self = const_cast<Dataset*>(this);
    self->readPage(position, true);
    return m_view[size_t(position)];
}

void Dataset::readPage(int position, bool mayDropRows) {
    // With a PageSize of 100, position 234 reads positions 200..299, fewer if the view ends
    // earlier.
    const int first = position - position % PageSize;
    const int end = std::min(first + PageSize, int(m_view.size()));
    const Field* key = keyField();
    // A row another workstation deleted meanwhile keeps its place with its key alone.
    std::vector<qint64> keys;
    QHash<qint64, Row*> rowOfKey;
    const size_t heldBefore = m_store.size();
    for (int i = first; i < end; ++i) {
        // Slots already held are skipped, and so are new rows with key 0 or below.
        if (m_view[size_t(i)] || m_keys[size_t(i)] <= 0) continue;
        const qint64 k = m_keys[size_t(i)];
        auto row = std::make_unique<Row>();
        row->id = PagedRowId | quint64(k);
        row->values.resize(size_t(m_storedCount));
        // Each row starts with its key alone, so a row the database no longer returns still fills
        // its place.
        row->values[size_t(key->index())] = Field::normalize(key->type(), qlonglong(k));
        row->lastUse = ++m_useClock;
        m_view[size_t(i)] = row.get();
        rowOfKey.insert(k, row.get());
        keys.push_back(k);
        m_store.push_back(std::move(row));
    }
    if (keys.empty()) return;
    try {
        readRowsByKey(keys, [&rowOfKey, this](qint64 k) -> Row& {
            Row* row = rowOfKey.value(k);
            // A key that was not asked for cannot be placed in the view, so it fails the whole
            // read.
            if (!row) throw DbError(QStringLiteral("%1: прочитана строка, которую не просили").arg(m_name));
            return *row;
        });
    } catch (...) {
        // The rows made here were appended at the end of m_store, so resizing back to heldBefore
        // removes exactly them, after their view slots are emptied.
        for (int i = first; i < end; ++i)
            if (m_view[size_t(i)] && rowOfKey.contains(m_keys[size_t(i)])) m_view[size_t(i)] = nullptr;
        m_store.resize(heldBefore);
        throw;
    }
    invalidateCalc();
    // Only when the caller allows it; leavePaging reads every page and needs all of them kept.
    if (mayDropRows && m_store.size() > size_t(RowBound)) dropLongestUnused();
}

void Dataset::dropLongestUnused() {
    // Half the bound goes at a time, the rows asked for longest ago; never the current row, the row being
    // edited or calculated, nor a row the dataset made (a new row is held until the rows are read anew).
    std::vector<std::pair<quint64, int>> candidates;
    for (int i = 0; i < int(m_view.size()); ++i) {
        const Row* r = m_view[size_t(i)];
        if (!r || i == m_recNo || r == m_editRow || r == m_ctxRow || (r->id & PagedRowId) == 0) continue;
        candidates.emplace_back(r->lastUse, i);
    }
    // For example, with a RowBound of 1000 and 800 candidates, 500 are kept and the 300 used
    // longest ago go.
    const size_t keep = size_t(RowBound) / 2;
    if (candidates.size() <= keep) return;
    const auto cut = candidates.begin() + std::ptrdiff_t(candidates.size() - keep);
    // nth_element puts the candidates with the smallest lastUse before `cut`, without fully
    // sorting them.
    std::nth_element(candidates.begin(), cut, candidates.end());
    constexpr quint64 Going = ~quint64(0);
    for (auto it = candidates.begin(); it != cut; ++it) {
        // Marking the doomed rows lets one erase_if pass remove them all from m_store.
        m_view[size_t(it->second)]->lastUse = Going;
        m_view[size_t(it->second)] = nullptr;
    }
    std::erase_if(m_store, [](const std::unique_ptr<Row>& r) { return r->lastUse == Going; });
    // Indexes of held rows are stale.
    ++m_generation;
    invalidateCalc();
}

void Dataset::leavePaging() {
    if (!m_paged) return;
    // Reads every page without dropping any, so the whole set is held.
    for (int i = 0; i < int(m_view.size()); i += PageSize)
        readPage(i, false);
    // The stored rows in the order shown, as a dataset that read them all holds them.
    std::vector<std::unique_ptr<Row>> ordered;
    ordered.reserve(m_view.size());
    // Ownership passes from m_store to a vector built in view order, so m_store ends up in the
    // order shown, with no row freed in between.
    for (auto& r : m_store)
        (void)r.release();
    m_store.clear();
    for (Row* r : m_view)
        ordered.emplace_back(r);
    m_store = std::move(ordered);
    m_keys.clear();
    m_paged = false;
    m_storeSorted = false;
    ++m_generation;
}

int Dataset::keyPosition(qint64 key) const {
    // A linear search; unsaved new rows hold 0 there.
    const auto it = std::find(m_keys.begin(), m_keys.end(), key);
    return it == m_keys.end() ? -1 : int(it - m_keys.begin());
}

int Dataset::positionOf(const Row* row) const {
    const auto it = std::find(m_view.begin(), m_view.end(), row);
    return it == m_view.end() ? -1 : int(it - m_view.begin());
}

// ---------------------------------------------------------------- controls

void Dataset::disableControls() {
    // The calls nest; notify holds back every notification until the count is back to 0.
    ++m_disableCount;
}

void Dataset::enableControls() {
    // Only the last enableControls sends anything, and it sends a single DatasetChanged in place
    // of everything that was held back.
    if (m_disableCount > 0 && --m_disableCount == 0 && m_pendingChange) {
        m_pendingChange = false;
        notify(DataEvent::DatasetChanged);
    }
}

void Dataset::notify(DataEvent event, Field* f, int row) {
    if (m_disableCount > 0) {
        m_pendingChange = true;
        return;
    }
    DataChanged(event, f, row);
}

void PostIfEditing(Dataset& ds) {
    // post() first takes the typing still in a control, which counts as a pending edit, and does nothing
    // when there is none.
    if (ds.isActive()) ds.post();
}

void CancelIfEditing(Dataset& ds) {
    // Only an edit or insert in progress is undone; a closed or browsing dataset is left as it is.
    if (ds.isActive() && ds.isEditing()) ds.cancel();
}

} // namespace db
