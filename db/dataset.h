#pragma once

#include "db/datageneration.h"
#include "db/field.h"

#include "core/event.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace db {

class Connection;

enum class DatasetState { Inactive, Browse, Edit, Insert };

enum class DataEvent {
    FieldChanged,         // a field of the current row got a new value
    RecordChanged,        // the current row's values changed as a whole (cancel, post)
    DatasetChanged,       // the rows were re-read, filtered or sorted; the dataset opened or closed
    RowAboutToBeInserted, // a row is about to appear at a position; the rows are still as they were
    RowInserted,          // one row appeared at a position (the new row of an insert)
    RowAboutToBeRemoved,  // the row at a position is about to go; the rows are still as they were
    RowRemoved,           // the row at a position went (deleted, or an insert cancelled)
    Scrolled,             // another row became current
    StateChanged,         // browse, edit, insert, inactive
    UpdateRecord,         // controls hand what is typed in them and not yet written to the current row
};

// A row of a dataset: the stored values in field order and an identity that outlives sorting.
struct Row {
    quint64 id = 0;
    std::vector<QVariant> values;
    // When the row was last asked for: a dataset reading in pages lets the longest unused rows go first.
    mutable quint64 lastUse = 0;
};

using Bookmark = quint64; // 0 is no bookmark

struct SortField {
    QString field;
    bool descending = false;
};

// The in-memory dataset: rows read from the database, typed fields (stored, calculated, lookup),
// states, navigation, editing with events, client-side filter and sort, bookmarks. Subclasses read and
// write the database (Table, Query).
//
// The data layer is single-threaded by design: datasets, their connection and everything linked to them
// are used from the GUI thread only. A worker thread never touches them; it hands plain values back to
// the GUI thread, which writes them.
//
// Rows are shown through two filter layers that combine: the dataset's own filter (setFilter or
// setFilterText, switched by setFiltered) and a control's filter (setControlFilter, e.g. a grid's quick
// and dialog filters), which narrows whatever the own filter lets through and is always on while set.
//
// Reading in pages: a subclass that can read the keys of its rows alone, in the order shown, and rows by
// their keys (canReadInPages) has only its keys read at the open; a row is read, with the page of rows
// around it, when it is first asked for, and the rows held are bounded (RowBound): the longest unused go
// first and are read again when asked for. The row count, positions, navigation, editing, bookmarks and
// locating by key work as with every row held. The database sorts; a filter or a sort it cannot serve
// (a filter of the dataset or of a control, a sort by a calculated or lookup field) has every row read
// and the dataset holds them all from then on, as a dataset that does not read in pages.
class Dataset {
public:
    Dataset(Connection* db, const QString& name);
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    const QString& name() const { return m_name; }
    Connection* connection() const { return m_db; }

    // --- fields
    Field& addField(const QString& name, FieldType type, FieldKind kind = FieldKind::Data);
    Field& addLookupField(const QString& name, FieldType type, const QString& keyField, Dataset* lookup,
                          const QString& lookupKey, const QString& result);
    Field* findField(const QString& name) const;
    Field& field(const QString& name) const; // throws DbError when missing
    Field& operator[](const QString& name) const { return field(name); }
    const std::vector<std::unique_ptr<Field>>& fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }

    // --- events
    // Each event holds any number of listeners; subscribe() returns a core::Subscription that takes the
    // listener out when it ends. Order: the subscribers run in the order they subscribed. A window that
    // takes an event over for a while holds an override (override()): while it lives it runs alone (of
    // several, the newest), the earlier listeners wait and run again once it ends, also when it ends by
    // an exception; the override can hand a call on to the listeners it hides with passOn(). An exception
    // from a listener stops the operation that raised the event, and the listeners after it do not run.
    // A handler that must not run again for a change it makes itself keeps a guard flag of its own.
    // Before an insert, an edit, a save and a delete a listener may refuse (core::Veto::Refuse): the
    // listeners after it do not run and the operation stops silently with core::AbortError, the dataset
    // as it was when the refusal came. A listener that returns nothing allows.
    using Event = core::Event<Dataset&>;
    using VetoEvent = core::VetoEvent<Dataset&>;
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    VetoEvent BeforeInsert, BeforeEdit, BeforePost, BeforeDelete;
    Event AfterInsert, AfterEdit, AfterPost, BeforeCancel, AfterCancel;
    Event AfterDelete, BeforeScroll, AfterScroll;
    Event OnNewRecord, OnCalcFields;
    // Runs when a new row is saved, just before it is written and in one write transaction with it: what
    // it stores and what it sets in the row go in with the row or not at all.
    Event InsertStep;
    // What the bound data sources and detail datasets follow: the change (row: the position of the row
    // events, -1 for the others; field: the field of FieldChanged). Held back while the controls are
    // disabled (one DatasetChanged follows).
    core::Event<DataEvent, Field*, int> DataChanged;
    // The dataset is going away: its listeners forget it.
    core::Event<Dataset&> Destroyed;

    // --- state
    DatasetState state() const { return m_state; }
    bool isActive() const { return m_state != DatasetState::Inactive; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    bool isModified() const { return m_modified; }
    // The last post was refused by the database and its changes dropped (its after-post handler still
    // runs); cleared by the next post.
    bool postRefused() const { return m_postRefused; }
    virtual bool canModify() const;

    void open();
    void close();
    // Re-reads the rows from the database and stays on the same row (by key) where possible. When they
    // cannot be read, the dataset keeps the rows it held and the error passes on.
    void refresh();

    // --- navigation
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int recNo() const { return m_recNo; } // 0-based position of the current row, -1 when empty
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int recNo);
    bool locate(const QString& fieldNames, const QVariantList& values, bool caseInsensitive = false,
                bool partialKey = false);
    bool locate(const QString& fieldName, const QVariant& value, bool caseInsensitive = false) {
        return locate(fieldName, QVariantList{value}, caseInsensitive);
    }
    // The value of `resultField` in the first row whose `keyField` equals `key`; does not move.
    QVariant lookup(const QString& keyField, const QVariant& key, const QString& resultField) const;
    // Position of the first row whose field equals the value, or -1; does not move.
    int findRow(const QString& fieldName, const QVariant& value) const;
    // The first row held by the dataset, whether the filter shows it or not, whose stored field equals the
    // value; nullptr when there is none. Does not move and does not touch the filter.
    const Row* findStoredRow(const QString& fieldName, const QVariant& value) const;

    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    bool gotoBookmark(Bookmark b);

    // --- editing
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void remove();
    void checkBrowseMode(); // posts pending changes, or cancels an untouched insert
    // Asks the bound controls to write into the current row what is typed in them and not written yet
    // (an open cell editor). Runs before every save of the row and before the row is left, so that
    // no command that saves or moves loses typing; it may put the dataset into edit state.
    void updateRecord();

    // --- filter and sort (client side)
    using FilterFn = std::function<bool(const Dataset&, const Row&)>;
    void setFilter(FilterFn filter);
    // "Field=Value [AND Field=Value ...]"; values are numbers, quoted texts or null (see rowfilter.h).
    // Empty: no filter. A text that cannot be read throws DbError and leaves the filter as it was.
    void setFilterText(const QString& text);
    QString filterText() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    void setSortFields(const std::vector<SortField>& fields);
    const std::vector<SortField>& sortFields() const { return m_sort; }
    // The second filter layer, owned by a control; nullptr removes it. The current row stays current
    // when it passes.
    void setControlFilter(FilterFn filter);
    bool hasControlFilter() const { return bool(m_controlFilter); }
    // The control's filter now set (empty when none), for a control that narrows it for a while and
    // puts it back afterwards.
    const FilterFn& controlFilter() const { return m_controlFilter; }

    // --- controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- row access for grids and reports (no events, no movement)
    const Row* rowAt(int position) const;
    QVariant valueAt(int position, const Field& field) const;
    QString displayTextAt(int position, const Field& field) const;
    // The stored value of a data field in a row of this dataset (null for calculated and lookup fields).
    const QVariant& storedValue(const Row& row, const Field& field) const;
    // The rows the dataset's own filter lets through, whatever a control's filter hides, in the order
    // they are shown: for rules that concern every row (all the lines of an order), not those a grid
    // shows at the moment.
    std::vector<const Row*> rowsWithoutControlFilter() const;
    // A field's value (of any kind) and display text in one of the dataset's rows.
    QVariant valueOf(const Row& row, const Field& field) const;
    QString displayTextOf(const Row& row, const Field& field) const;

    // Raised when a stored value of any row changed (post, delete, refresh); lookup caches listen.
    quint64 generation() const { return m_generation; }

    // --- reading in pages
    static constexpr int PageSize = 100;   // rows read by one statement
    static constexpr int RowBound = 10000; // rows held at most, beyond those being edited
    // Whether the rows are read in pages as they are asked for.
    bool readsInPages() const { return m_paged; }
    // How many rows are held in memory now.
    int heldRowCount() const { return int(m_store.size()); }

protected:
    // Reads all rows; the base appends them with appendLoadedRow.
    virtual void internalOpen() = 0;
    // Writes the pending row to the database; the base checks required fields first.
    virtual void internalPost();
    virtual void internalDelete();
    virtual void writeInsert(Row& row) = 0;
    virtual void writeUpdate(Row& row, const std::vector<QVariant>& old) = 0;
    virtual void writeDelete(const Row& row) = 0;

    // Loading helpers for subclasses.
    void beginLoad();
    Row& appendLoadedRow();
    void endLoad();
    void createFieldsIfNone(const QStringList& columns, const std::vector<FieldType>& types);
    int storedFieldCount() const { return m_storedCount; }
    Field* keyField() const;
    void setKeyFieldName(const QString& name) { m_keyFieldName = name; }
    const QString& keyFieldName() const { return m_keyFieldName; }
    void notify(DataEvent event, Field* field = nullptr, int row = -1);
    void setPostRefused() { m_postRefused = true; }
    void checkRequiredFields();
    // Fills the values a new row gets before OnNewRecord runs (a detail's link to its master).
    virtual void newRecordDefaults() {}

    // Reading in pages (see the class comment), asked only while every sort field is a stored field:
    // whether the subclass can read so; the keys of every row in the order shown, the sort fields' order
    // first and ties by key; the rows of some keys, in any order, each into the row `rowFor(key)` gives.
    virtual bool canReadInPages() const { return false; }
    virtual std::vector<qint64> readKeys() { return {}; }
    virtual void readRowsByKey(const std::vector<qint64>&, const std::function<Row&(qint64)>&) {}

private:
    friend class Field;
    // Values of the row in context, for Field.
    QVariant currentValue(const Field& field) const;
    void setCurrentValue(Field& field, const QVariant& value);
    void addNewRow(bool atEnd);
    // A stored value changed: lookups, indexes and calculated values are stale.
    void markChanged();
    // Back to browse state after a post or a cancel.
    void finishEditing();
    // Takes a row out of the view and the store, announcing it before and after.
    void dropRow(Row* row);
    void discardRows();
    // Frees that many rows of the set still waiting to be freed (all when no count is given).
    void freeDiscardedRows(size_t count = size_t(-1));
    static constexpr size_t BigRowSet = 20000; // freed later, in the event loop
    static constexpr size_t FreeStep = 64;     // rows read between two frees of as many waiting rows
    void rebuildView();
    void sortView();
    void sortStore();
    // Positions and directions of the stored fields the rows are sorted by.
    std::vector<std::pair<int, bool>> sortKeys() const;
    static bool rowLess(const std::vector<std::pair<int, bool>>& keys, const Row& a, const Row& b);
    void setRecNo(int recNo);
    void doScroll(int recNo);
    void calculate(const Row* row) const;
    QVariant lookupValue(const Field& f, const Row* row) const;
    void setState(DatasetState s);
    Row* currentRow() const;
    void removeRowFromView(Row* row);
    void invalidateCalc() const { m_calcRowId = 0; }
    void run(const Event& event) { event(*this); }
    // A refusal stops the operation silently.
    void run(const VetoEvent& event);
    int lookupIndex(const QString& keyField, const QVariant& key) const;

    // Reading in pages.
    bool pagingPossible() const;
    // Reads the keys anew and lets every held row go; the current row stays current by its key.
    void readKeysAnew();
    // Reads in pages from now on over these keys, no row held yet.
    void holdKeys(std::vector<qint64> keys);
    // The row at a position, read with its page when it is not held.
    Row* heldRow(int position) const;
    void readPage(int position, bool mayDropRows);
    void dropLongestUnused();
    // Reads every row not read yet; the dataset holds them all from then on.
    void leavePaging();
    int keyPosition(qint64 key) const;
    int positionOf(const Row* row) const;
    int bookmarkPosition(Bookmark b) const;
    // The identity of a row read in pages: its key with this bit, so that it is the same each time the row
    // is read (rows made by the dataset count up from 1).
    static constexpr quint64 PagedRowId = quint64(1) << 62;

    Connection* m_db;
    QString m_name;
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, Field*> m_fieldByName; // lower-case names
    int m_storedCount = 0;
    int m_calcCount = 0;
    QString m_keyFieldName;

    DatasetState m_state = DatasetState::Inactive;
    std::vector<std::unique_ptr<Row>> m_store;
    bool m_storeSorted = false; // the stored rows are in sort order (cleared when a stored value changes)
    std::weak_ptr<std::vector<std::unique_ptr<Row>>> m_discarded; // the last big set, until it is freed
    std::vector<Row*> m_view;
    int m_recNo = -1;
    bool m_bof = true;
    bool m_eof = true;
    quint64 m_nextId = 1;
    quint64 m_generation = 1;

    // Pending edit of the current row.
    Row* m_editRow = nullptr;
    std::vector<QVariant> m_oldValues;
    bool m_modified = false;
    bool m_postRefused = false;

    // Calculated values of one row at a time; m_ctxRow is the row the fields read from while
    // calculating another row than the current one.
    mutable const Row* m_ctxRow = nullptr;
    mutable std::vector<QVariant> m_calcValues;
    mutable quint64 m_calcRowId = 0;
    mutable quint64 m_calcGeneration = 0;
    mutable bool m_inCalc = false;
    // The change count the calculated values hold for: the connection's, else the dataset's own.
    DataGeneration m_ownGeneration;
    DataGeneration* m_changes = nullptr;

    FilterFn m_filter;
    FilterFn m_controlFilter;
    QString m_filterText;
    bool m_filterTextPending = false;
    bool m_filtered = false;
    std::vector<SortField> m_sort;

    // While reading in pages: the key of the row at each position (0: a new row not stored yet); a
    // position whose row is not held has no row in m_view.
    bool m_paged = false;
    std::vector<qint64> m_keys;
    mutable quint64 m_useClock = 0;

    int m_disableCount = 0;
    bool m_pendingChange = false;
    bool m_updatingRecord = false;

    // Key → position indexes for lookups by other datasets, rebuilt when the rows change.
    mutable QHash<QString, QHash<QString, int>> m_lookupIndexes;
    mutable quint64 m_lookupIndexGeneration = 0;
    mutable QHash<QString, QHash<QString, const Row*>> m_storeIndexes;
    mutable quint64 m_storeIndexGeneration = 0;
};

// Order of two field values in canonical form (nulls first): -1, 0 or 1.
int compareValues(const QVariant& a, const QVariant& b);

// Helpers used throughout the program.
void PostIfEditing(Dataset& ds);
void CancelIfEditing(Dataset& ds);

// Holds back the dataset's change events for the scope's life; one DatasetChanged follows at its end
// when anything changed meanwhile.
class ControlsDisabled {
public:
    explicit ControlsDisabled(Dataset& dataset) : m_dataset(dataset) { m_dataset.disableControls(); }
    ~ControlsDisabled() { m_dataset.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    Dataset& m_dataset;
};

// Takes a control's filter off the dataset for the scope's life, so that every row can be visited, and
// puts it back at its end (the current row stays current where the filter lets it through).
class ControlFilterLifted {
public:
    explicit ControlFilterLifted(Dataset& dataset) : m_dataset(dataset), m_filter(dataset.controlFilter()) {
        if (m_filter) m_dataset.setControlFilter(nullptr);
    }
    ~ControlFilterLifted() {
        if (m_filter) m_dataset.setControlFilter(std::move(m_filter));
    }
    ControlFilterLifted(const ControlFilterLifted&) = delete;
    ControlFilterLifted& operator=(const ControlFilterLifted&) = delete;

private:
    Dataset& m_dataset;
    Dataset::FilterFn m_filter;
};

} // namespace db
