#pragma once

#include "data/connection.h"

#include <QString>
#include <QTemporaryDir>

// A new workshop database in a temporary folder, made by the same creation code as the program's.
class TempDatabase {
public:
    TempDatabase();
    QString path() const { return m_path; }
    QString dir() const { return m_dir.path(); }
    // A second connection to the same file, for checking what was really stored.
    data::Connection& raw();
    // Closes that second connection (it is opened again on the next raw()).
    void closeRaw() { m_raw.close(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    data::Connection m_raw;
};
