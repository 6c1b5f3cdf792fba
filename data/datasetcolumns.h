#pragma once

#include "db/dataset.h"

#include <QString>
#include <QStringList>

namespace data {

// Adds stored fields to a dataset, named as the table's columns, with the schema's types and required
// marks; the table's key is read-only.
void addColumns(Dataset& ds, const QString& table, const QStringList& names);
// Every column of a table, in the schema's order.
QStringList allColumns(const QString& table);

// The statements that store a money entry (table Csh), for the datasets whose query reads entries
// through joins.
inline constexpr const char* CshInsert = "INSERT INTO Csh (Dvc, Dt, Amt, Nts, _Dt, _Usr, TMCMv, DvcWrk) "
                                         "VALUES (:Dvc, :Dt, :Amt, :Nts, :_Dt, :_Usr, :TMCMv, :DvcWrk)";
inline constexpr const char* CshModify =
    "UPDATE Csh SET Dvc = :Dvc, Dt = :Dt, Amt = :Amt, Nts = :Nts, _Dt = :_Dt, "
    "_Usr = :_Usr, TMCMv = :TMCMv, DvcWrk = :DvcWrk WHERE Csh.CshID = :OLD_CshID";
inline constexpr const char* CshDelete = "DELETE FROM Csh WHERE Csh.CshID = :OLD_CshID";

} // namespace data
