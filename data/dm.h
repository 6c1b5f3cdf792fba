#pragma once

#include "data/cashbookarea.h"
#include "data/configarea.h"
#include "data/materialsarea.h"
#include "data/orderarea.h"
#include "data/orderlistarea.h"
#include "data/referencebooksarea.h"
#include "db/connection.h"

#include <QString>
#include <functional>
#include <vector>

namespace data {

// Where the workshop's data lives: an SQLite file, or a PostgreSQL database named by a libpq connection
// string.
enum class DatabaseKind { File, Server };

// The data module: the connection and its areas, each owning its datasets, data sources and handlers and
// offering the intents the windows call (see data/README.md). It calls no window: what a window shows of
// it is announced by events.
//
// Names: the module's established operations, datasets and handlers keep their names (ConnectDB,
// NextDocNumber, qrDvc_TMCMv, qrLstAfterPost: dataset + event); its own helpers are written in
// lowerCamelCase, like the rest of the program.
class TDM {
public:
    explicit TDM(const QString& dbPath, DatabaseKind kind = DatabaseKind::File);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Connects and opens the base datasets. On failure one notice has been told through the
    // connection's notifier and the result is false: the program must end (exit code 0).
    bool ConnectDB();
    void DisconnectDB();
    bool isConnected() const { return DB.isOpen(); }

    db::Connection DB;
    QString dbPath; // the file, or the connection string of the server
    DatabaseKind kind;
    // The picture folders of the works' sketches and the materials' photos: "WrkImg" and "MatImg" beside
    // the database file; on a server, the names of the two books of its picture table.
    QString WrkImgDir;
    QString MatImgDir;

    // The areas, each made after the ones it reads.
    ConfigArea config;
    ReferenceBooksArea books;
    MaterialsArea materials;
    OrderListArea orderList;
    OrderArea order;
    CashBookArea cashBook;

private:
    void checkIsProgramDatabase();
    // Runs the work; whatever it throws is told through the connection's notifier. True when it ran to
    // its end.
    bool tellFailure(const std::function<void()>& work);
};

} // namespace data
