#include "benchsupport.h"

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

BenchArgs parseBenchArgs(const QStringList& args, int defaultCount) {
    BenchArgs out;
    out.count = defaultCount;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--pg") && i + 1 < args.size())
            out.server = args[++i];
        else if (args[i] == QLatin1String("--reuse"))
            out.reuse = true;
        else
            out.count = args[i].toInt();
    }
    return out;
}

bool openNewDatabase(data::Connection& db, const QString& file, const QString& server) {
    if (server.isEmpty()) {
        db.create(file);
        return true;
    }
    db.openServer(server);
    return db.scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = "
                                    "current_schema()"))
               .toLongLong() == 0;
}

double medianMs(int runs, const std::function<void()>& between, const std::function<void()>& op) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        between();
        QElapsedTimer t;
        t.start();
        op();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double medianMs(int runs, const std::function<void()>& op) {
    return medianMs(
        runs, [] {}, op);
}
