#pragma once

#include "data/cashbookarea.h"
#include "data/configarea.h"
#include "data/materialcache.h"
#include "data/referencebooksarea.h"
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

// The data module: the connection and its areas, each owning its datasets, data sources and handlers and
// offering the intents the windows call (see data/README.md), and the rules of an order's lines. It calls
// no window: what a window shows of it is announced by events.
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

    // The areas.
    ConfigArea config;
    ReferenceBooksArea books;
    CashBookArea cashBook;

    THZQuery qrLst, qrDvc_TMCDoc, qrDvc_TMCMv, qrDvc_Wrk, qrDvc_Csh;

    DataSource dsLst, dsDvc_TMCDoc, dsDvc_TMCMv, dsDvc_Wrk, dsDvc_Csh;

    // Handlers (public so that windows can call, save and restore them by name).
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

private:
    void DataModuleCreate();
    void defineFields();
    void wireHandlers();
    void EnsureMaterialClasses();
    void checkIsProgramDatabase();

    MaterialCache m_materials;
    // Set while the order's number is saved after the order itself, so that save numbers nothing again.
    bool m_numberingSave = false;
    // Set while the sketch mark's reaction saves and clears marks, which must not react again.
    bool m_inSketchMarkChange = false;
    // The data module's own listeners on its datasets.
    std::vector<core::Subscription> m_subscriptions;
};

} // namespace data
