#pragma once

#include <QFile>
#include <QString>
#include <QTest>

// Compares a prepared report's text dump with its stored dump at `path`; with GMV_UPDATE_GOLDEN set it
// writes the dump there instead (review the difference before committing it).
inline void compareWithGolden(const QString& dump, const QString& path) {
    if (qEnvironmentVariableIsSet("GMV_UPDATE_GOLDEN")) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(dump.toUtf8());
        return;
    }
    QFile in(path);
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(path));
    QCOMPARE(dump, QString::fromUtf8(in.readAll()));
}
