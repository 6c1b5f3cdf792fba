#pragma once

#include <QString>

namespace db {
class Dataset;
} // namespace db

namespace data {

// One reference book as its window changes it: the intents on the book's rows. The window shows the rows
// through a data source bound to the same dataset, and its grid edits and saves cells as they are typed.
class ReferenceBook {
public:
    // keyField names the rows' key (empty: a refused delete is not told apart).
    ReferenceBook(db::Dataset& rows, const QString& keyField) : m_rows(rows), m_keyField(keyField) {}

    db::Dataset& rows() const { return m_rows; }

    // Reads the rows unless they are read already.
    void open();
    // Starts a new row at the current one.
    void addRow();
    // Deletes the current row (nothing on an empty book). core::AbortError when the book refuses deletes
    // of its own accord, or when the database refused the delete: a row that other rows use stays, and
    // the user has been told how many rows use it.
    void deleteCurrentRow();
    // Saves a row left in edit or insert state.
    void saveRow();
    // Drops a new row nobody has typed into.
    void dropUntypedRow();
    // Saves a row left in edit or insert state; a row that cannot be saved is dropped (the user has been
    // told why), so that the book is left without pending changes.
    void saveOrDropRow();
    // Reads the rows afresh, keeping the current one.
    void reread();

private:
    db::Dataset& m_rows;
    QString m_keyField;
};

} // namespace data
