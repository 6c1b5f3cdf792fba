#pragma once

#include "core/settingsstore.h"
#include "data/linkedorders.h"
#include "data/materialsarea.h"
#include "data/orderarea.h"
#include "data/orderlistarea.h"
#include "data/receiptnumbering.h"
#include "db/connection.h"
#include "db/datasource.h"
#include "db/hzdatasets.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace data {

// Where the workshop's data lives: an SQLite file, or a PostgreSQL database named by a libpq connection
// string.
enum class DatabaseKind { File, Server };

// The data module: the connection and every dataset the windows edit or show, with their handlers. The
// order list, the current order and the materials are areas of their own (members orderList, order,
// materials; see data/README.md). It calls no window: what a window shows of it is announced by events.
//
// Names: the module's established operations, datasets and handlers keep their names (ConnectDB,
// NextDocNumber, qrDvc_TMCMv, qrLstAfterPost: dataset + event); its own helpers are written in
// lowerCamelCase, like the rest of the program.
class TDM : public ReceiptNumbering {
public:
    explicit TDM(const QString& dbPath, DatabaseKind kind = DatabaseKind::File);
    ~TDM() override;

    // Connects and opens the base datasets. On failure the user has been shown one message box and
    // the result is false: the program must end (exit code 0).
    bool ConnectDB();
    void DisconnectDB();
    bool isConnected() const { return DB.isOpen(); }

    // The settings text of the Cfg row, read into settingsStore (reopen: the row is read afresh first),
    // and written back from it.
    void LoadSettings(bool reopen);
    void SaveSettings();
    // The program's settings as last loaded from the database; empty until then.
    settings::SettingsStore settingsStore;

    // The next automatic receipt number, or nothing when none can be drawn (the user has been told).
    std::optional<QString> NextDocNumber() override;
    std::optional<QString> drawNumberDeferringReasons(QStringList& reasons) override;
    void tellNoNumber(const QString& reason) override;
    // The number the next automatic number will be, drawn with this format, digit count and counter
    // value today, without drawing it: the first counter value from `counter` on whose number no order
    // carries yet. Throws DbError.
    struct NumberPreview {
        QString number;
        qint64 counter = 0;
        // Numbers passed over because orders already carry them.
        qint64 skipped = 0;
    };
    NumberPreview previewDocNumber(const QString& format, int digits, qint64 counter);

    Connection DB;
    QString dbPath; // the file, or the connection string of the server
    DatabaseKind kind;
    // The picture folders of the works' sketches and the materials' photos: "WrkImg" and "MatImg" beside
    // the database file; on a server, the names of the two books of its picture table.
    QString WrkImgDir;
    QString MatImgDir;

    THZTable tbSelf, tbClnt, tbDvcTp, tbBrnd, tbUnt, tbTMC, tbWrk, tbSts, tbServTp, tbCfg;

    MaterialsArea materials;
    OrderListArea orderList;
    OrderArea order;

    THZQuery qrCshAll;
    // The orders named by the cash book's link texts, read as the texts are drawn.
    LinkedOrders qrCshAll_Dvc;
    THZQuery qrDBInfo;

    DataSource dsClnt, dsDvcTp, dsBrnd, dsTMC, dsSts, dsServTp, dsCfg, dsCshAll;

    // Handlers (public so that windows can call, save and restore them by name).
    void tbSelfBeforeDelete(Dataset&);
    void tbClntAfterInsert(Dataset&);
    void qrCshAllAfterInsert(Dataset&);
    void qrCshAllCalcFields(Dataset&);
    void qrCshAllBeforeOpen(Dataset&);
    void qrCshAllAfterClose(Dataset&);

private:
    void defineFields();
    void wireHandlers();
    void checkIsProgramDatabase();
    // Draws a counter value, advancing the counter at least past `from`; see dm_numbering.cpp.
    std::optional<qint64> drawCounter(qint64 from);
    // The first counter value from `from` on whose number no order carries (`from` itself for a format
    // that does not change with the counter).
    qint64 firstFreeCounter(const QString& format, int digits, qint64 from, int year);
    // NextDocNumber, with an error of the database passed on.
    std::optional<QString> drawDocNumber();
    void refuseNumber(const QString& text);

    // While a new order is stored, where the reasons no number could be drawn wait for the end of the save.
    QStringList* m_heldNumberReasons = nullptr;
    // The data module's own listeners on its datasets.
    std::vector<core::Subscription> m_subscriptions;
};

} // namespace data
