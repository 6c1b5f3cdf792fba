/*
 * Holds the SQL text that inserts, updates and deletes Csh rows, with parameters named after the
 * columns and OLD_CshID picking the row. It also sets the defaults for a new money entry.
 */
#include "data/moneyentry.h"

#include "db/dataset.h"
#include "rules/datetimeformat.h"

namespace data {

const char* const CshInsert = "INSERT INTO Csh (Dvc, Dt, Amt, Nts, _Dt, _Usr, TMCMv, DvcWrk) "
                              "VALUES (:Dvc, :Dt, :Amt, :Nts, :_Dt, :_Usr, :TMCMv, :DvcWrk)";
const char* const CshModify = "UPDATE Csh SET Dvc = :Dvc, Dt = :Dt, Amt = :Amt, Nts = :Nts, _Dt = :_Dt, "
                              "_Usr = :_Usr, TMCMv = :TMCMv, DvcWrk = :DvcWrk WHERE Csh.CshID = :OLD_CshID";
const char* const CshDelete = "DELETE FROM Csh WHERE Csh.CshID = :OLD_CshID";

void setNewMoneyEntryDefaults(db::Dataset& ds) {
    ds.field("Dt").setValue(rules::nowDateTime());
    ds.field("Dvc").clear();
    ds.field("TMCMv").clear();
    ds.field("DvcWrk").clear();
}

} // namespace data
