#pragma once

#include "core/settingsstore.h"
#include "data/linkedorders.h"
#include "data/materialcache.h"
#include "db/connection.h"
#include "db/datasource.h"
#include "db/hzdatasets.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace data {

// Outputs of ConvertToGrams; each is filled only when asked for.
struct GramsConversion {
    QString unitName;
    QString gramsText;
    double grams = 0.0;
    QString baseUnitName;
};

// Where the workshop's data lives: an SQLite file, or a PostgreSQL database named by a libpq connection
// string.
enum class DatabaseKind { File, Server };

// The data module: the connection and every dataset the windows edit or show, with their handlers, and
// the rules of an order's lines. It calls no window: what a window shows of it is announced by events.
//
// Names: the module's established operations, datasets and handlers keep their names (ConnectDB,
// NextDocNumber, qrDvc_TMCMv, qrLstAfterPost: dataset + event); its own helpers are written in
// lowerCamelCase, like the rest of the program.
class TDM {
public:
    explicit TDM(const QString& dbPath, DatabaseKind kind = DatabaseKind::File);
    ~TDM();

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
    std::optional<QString> NextDocNumber();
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
    GramsConversion ConvertToGrams(const QVariant& materialKey, const QVariant& quantity,
                                   bool wantUnit = true, bool wantGrams = true, bool wantBaseUnit = true);
    void FillConversionFields(const QVariant& materialKey, const QVariant& quantity, Field* unitName,
                              Field* gramsText, Field* grams, Field* baseUnitName);
    // Class 1..3 of a material from its folders (0: none).
    int MaterialClass(const QVariant& materialKey);
    QString materialFullName(const QVariant& materialKey);

    // --- the lines of the current order (the current row of qrLst)
    // Saves the current order before its lines refer to it: a new order gets its key and its receipt
    // number. A line being added that the saving re-read away is started again. False, with the line's
    // pending changes dropped, when the order could not be saved (the user has been told).
    bool saveOrderForLines(Dataset& lines);
    // Gives the current material line (new or edited) the material: saves the order first, makes the
    // order's material document ("S-" and the receipt number) when it has none yet, and sets the line's
    // default loss (by the material's class and the order's service), material and document. The line
    // stays in edit state. False as saveOrderForLines.
    bool setLineMaterial(int material);
    // Gives the current work line (new or edited) the work with its price from the works book and the
    // quantity 1; a new line starts without the sketch flag, set without the flag's reaction. The line
    // stays in edit state. False as saveOrderForLines.
    bool setLineWork(int work);
    // The work whose sketch the order shows (null: none). currentLineOnly: the current line's work when
    // the line carries the sketch flag; otherwise the work of the first line of the order that carries
    // it, among every line of the order whatever a grid's filter shows. Nothing while the works are
    // closed, or while the current line has no flag or no work yet.
    QVariant sketchWork(bool currentLineOnly) const;

    // Announced when the order's sketch may have changed: a line's sketch flag or work changed
    // (currentLineOnly true) or a work line was deleted (false). The page that shows the sketch listens.
    core::Event<bool> sketchChanged;

    Connection DB;
    QString dbPath; // the file, or the connection string of the server
    DatabaseKind kind;
    // The picture folders of the works' sketches and the materials' photos: "WrkImg" and "MatImg" beside
    // the database file; on a server, the names of the two books of its picture table.
    QString WrkImgDir;
    QString MatImgDir;

    THZTable tbSelf, tbClnt, tbDvcTp, tbBrnd, tbUnt, tbTMC, tbWrk, tbSts, tbServTp, tbCfg;
    THZQuery qrLst, qrDvc_TMCDoc, qrDvc_TMCMv, qrDvc_Wrk, qrDvc_Csh, qrCshAll;
    // The orders named by the cash book's link texts, read as the texts are drawn.
    LinkedOrders qrCshAll_Dvc;
    THZQuery qrDBInfo;

    DataSource dsClnt, dsDvcTp, dsBrnd, dsTMC, dsSts, dsServTp, dsCfg, dsLst, dsDvc_TMCDoc, dsDvc_TMCMv,
        dsDvc_Wrk, dsDvc_Csh, dsCshAll;

    // Handlers (public so that windows can call, save and restore them by name).
    void tbSelfBeforeDelete(Dataset&);
    void tbClntAfterInsert(Dataset&);
    void qrLstInsertStep(Dataset&);
    void qrLstAfterPost(Dataset&);
    void qrDvc_TMCMvIQntChange(Field&);
    void qrDvc_TMCMvQntChange(Field&);
    void qrDvc_TMCMvBQntChange(Field&);
    void qrDvc_TMCMvIBQntChange(Field&);
    void qrDvc_TMCMvCalcFields(Dataset&);
    void qrDvc_WrkCalcFields(Dataset&);
    void qrDvc_WrkFotoChange(Field&);
    void qrDvc_WrkWrkChange(Field&);
    void qrDvc_WrkAfterDelete(Dataset&);
    void qrDvc_CshAfterInsert(Dataset&);
    void qrDvc_CshCalcFields(Dataset&);
    void qrCshAllAfterInsert(Dataset&);
    void qrCshAllCalcFields(Dataset&);
    void qrCshAllBeforeOpen(Dataset&);
    void qrCshAllAfterClose(Dataset&);

private:
    void DataModuleCreate();
    void defineFields();
    void wireHandlers();
    void EnsureMaterialClasses();
    void checkIsProgramDatabase();
    // Draws a counter value, advancing the counter at least past `from`; see dm_numbering.cpp.
    std::optional<qint64> drawCounter(qint64 from);
    // The first counter value from `from` on whose number no order carries (`from` itself for a format
    // that does not change with the counter).
    qint64 firstFreeCounter(const QString& format, int digits, qint64 from, int year);
    // NextDocNumber, with an error of the database passed on.
    std::optional<QString> drawDocNumber();
    void refuseNumber(const QString& text);

    MaterialCache m_materials;
    // While a new order is stored, the reasons no number could be drawn wait for the end of the save.
    bool m_deferNumberMessages = false;
    QStringList m_numberMessages;
    bool m_numberDrawnOnInsert = false;
    // Set while the order's number is saved after the order itself, so that save numbers nothing again.
    bool m_numberingSave = false;
    // Set while the sketch mark's reaction saves and clears marks, which must not react again.
    bool m_inSketchMarkChange = false;
    // The data module's own listeners on its datasets.
    std::vector<core::Subscription> m_subscriptions;
};

} // namespace data
