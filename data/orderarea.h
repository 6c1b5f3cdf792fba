#pragma once

#include "core/event.h"
#include "data/materialsarea.h"
#include "data/orderlistarea.h"
#include "db/datasource.h"
#include "db/hzdatasets.h"

#include <QVariant>
#include <vector>

namespace data {

// What a new money entry of an order is tied to.
struct MoneyLink {
    enum : quint8 { Order = 0, MaterialLine = 1, WorkLine = 2 };
    quint8 Kind = Order;
    qint64 Id = 0; // the order's DvcID, the material line's TMCMvID or the work line's DvcWrkID
};

// The current order (the current row of the order list) with what the details page shows of it: its
// material document, material lines, work lines and money entries, which follow the order through their
// master links while they are open, and the rules of adding, choosing and deleting lines.
//
// The intents either do what they say or throw: core::AbortError when there is nothing to do or the user has
// been told already (a save the database refused).
class OrderArea {
public:
    // The works' names and prices come from the works book, the materials' from the materials area.
    OrderArea(db::Connection& db, OrderListArea& orderList, MaterialsArea& materials, db::THZTable& tbWrk);
    OrderArea(const OrderArea&) = delete;
    OrderArea& operator=(const OrderArea&) = delete;

    db::THZQuery qrDvc_TMCDoc, qrDvc_TMCMv, qrDvc_Wrk, qrDvc_Csh;
    db::DataSource dsDvc_TMCDoc, dsDvc_TMCMv, dsDvc_Wrk, dsDvc_Csh;

    // The kinds of lines the order's grids show.
    enum class Lines { Materials, Works };

    // --- intents: the order
    // Opens the order's document, material lines and work lines (the details page is shown).
    void openOrder();
    // Closes the order's money entries, lines and document (the details page is hidden).
    void closeOrder();
    // Saves the order (a new one gets its receipt number) and its pending lines and money entry. A save
    // the database refuses is told by the dataset, and the rest is still saved.
    void acceptOrder();
    // Drops the pending changes of the order and its lines (a new order never saved goes from the list).
    void cancelEdits();

    // --- intents: the lines
    // Starts a new line of the order; core::AbortError when there is no order or its lines are closed.
    void addMaterialLine();
    void addWorkLine();
    // Starts changing the current line; core::AbortError when there is none.
    void editCurrentLine(Lines lines);
    // Drops the pending changes of the current line (a line being added goes).
    void cancelLineEdits(Lines lines);
    // Deletes the current line; core::AbortError when there is none.
    void deleteCurrentLine(Lines lines);
    // Saves the current order before its lines refer to it: a new order gets its key and its receipt
    // number. A line being added that the saving re-read away is started again. When the order could not
    // be saved (the user has been told), the line's pending changes are dropped and core::AbortError thrown.
    void saveOrderForLines(db::Dataset& lines);
    // Gives the current material line (new or edited) the material: saves the order first, makes the
    // order's material document ("S-" and the receipt number) when it has none yet, and sets the line's
    // default loss (by the material's class and the order's service), material and document. The line
    // stays in edit state. Throws as saveOrderForLines.
    void setLineMaterial(int material);
    // Gives the current work line (new or edited) the work with its price from the works book and the
    // quantity 1; a new line starts without the sketch flag, set without the flag's reaction. The line
    // stays in edit state. Throws as saveOrderForLines.
    void setLineWork(int work);

    // --- intents: the money entries
    // Saves the order and its pending lines, then opens the order's money entries.
    void openMoneyEntries();
    void closeMoneyEntries();
    // Saves the money entry being typed.
    void saveMoneyEntry();
    // A new money entry dated now, tied to the order itself or to one of its lines, ready for its amount.
    void addMoneyEntry(const MoneyLink& link);

    // The work whose sketch the order shows (null: none). currentLineOnly: the current line's work when
    // the line carries the sketch flag; otherwise the work of the first line of the order that carries
    // it, among every line of the order whatever a grid's filter shows. Nothing while the works are
    // closed, or while the current line has no flag or no work yet.
    QVariant sketchWork(bool currentLineOnly) const;

    // Announced when the order's sketch may have changed: a line's sketch flag or work changed
    // (currentLineOnly true) or a work line was deleted (false). The page that shows the sketch listens.
    core::Event<bool> sketchChanged;

    // Handlers.
    void qrDvc_TMCMvIQntChange(db::Field&);
    void qrDvc_TMCMvQntChange(db::Field&);
    void qrDvc_TMCMvBQntChange(db::Field&);
    void qrDvc_TMCMvIBQntChange(db::Field&);
    void qrDvc_TMCMvCalcFields(db::Dataset&);
    void qrDvc_WrkCalcFields(db::Dataset&);
    void qrDvc_WrkFotoChange(db::Field&);
    void qrDvc_WrkWrkChange(db::Field&);
    void qrDvc_WrkAfterDelete(db::Dataset&);
    void qrDvc_CshAfterInsert(db::Dataset&);
    void qrDvc_CshCalcFields(db::Dataset&);

private:
    void defineFields();
    void wireHandlers();
    db::Dataset& linesOf(Lines lines);

    OrderListArea& m_orderList;
    MaterialsArea& m_materials;
    db::THZTable& m_works;
    // Set while the sketch mark's reaction saves and clears marks, which must not react again.
    bool m_inSketchMarkChange = false;
    std::vector<core::Subscription> m_subscriptions;
};

} // namespace data
