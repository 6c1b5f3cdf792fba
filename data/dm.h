#pragma once

#include "db/connection.h"
#include "db/datasource.h"
#include "db/hzdatasets.h"
#include "data/linkedorders.h"
#include "data/materialcache.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace data {

// The window that shows an order's sketch; the data module asks it to redraw when the works change.
class SketchView {
public:
    virtual ~SketchView() = default;
    // currentLineOnly: show the sketch of the current work line if it is flagged, else none;
    // otherwise: show the sketch of the order's first flagged line.
    virtual void RefreshSketch(bool currentLineOnly) = 0;
};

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

// The data module: the connection and every dataset the windows edit or show, with their handlers.
class TDM {
public:
    explicit TDM(const QString& dbPath, DatabaseKind kind = DatabaseKind::File);
    ~TDM();

    // Connects and opens the base datasets. On failure the user has been shown one message box and
    // the result is false: the program must end (exit code 0).
    bool ConnectDB();
    void DisconnectDB();
    bool isConnected() const { return DB.isOpen(); }

    void LoadSettings(bool reopen);
    void SaveSettings();

    // The next automatic receipt number, or nothing when none can be drawn (the user has been told).
    std::optional<QString> NextDocNumber();
    GramsConversion ConvertToGrams(const QVariant& materialKey, const QVariant& quantity,
                                   bool wantUnit = true, bool wantGrams = true, bool wantBaseUnit = true);
    void FillConversionFields(const QVariant& materialKey, const QVariant& quantity, Field* unitName,
                              Field* gramsText, Field* grams, Field* baseUnitName);
    // Class 1..3 of a material from its folders (0: none).
    int MaterialClass(const QVariant& materialKey);
    QString MaterialFullName(const QVariant& materialKey);

    void setSketchView(SketchView* view) { m_sketchView = view; }

    Connection DB;
    QString dbPath; // the file, or the connection string of the server
    DatabaseKind kind;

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
    void refreshSketch(bool currentLineOnly);
    std::optional<qint64> drawCounter();
    // NextDocNumber, with an error of the database passed on.
    std::optional<QString> drawDocNumber();
    void refuseNumber(const QString& text);

    MaterialCache m_materials;
    SketchView* m_sketchView = nullptr;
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

// The one data module of the running program (set at start-up).
extern TDM* DM;

} // namespace data
