// Draws receipt numbers from a database file as fast as it can and prints them, one a line: two of
// these run at once against one file in the numbering test.
#include "data/dm.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    data::TDM dm(QString::fromLocal8Bit(argv[1]));
    if (!dm.ConnectDB()) return 3;
    const int count = QString::fromLatin1(argv[2]).toInt();
    for (int i = 0; i < count; ++i)
        std::printf("%s\n", dm.NextDocNumber().value_or(QString()).toUtf8().constData());
    return 0;
}
