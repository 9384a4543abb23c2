#pragma once
// Shared pieces of the benchmark programs: the one application object that
// widgets and tables need, and the SQL that fills a library, which must not
// fail silently (an empty library would measure nothing).

#include <QApplication>
#include <QByteArray>

#include <sqlite3.h>

namespace bench_support {

// Made before any widget of a fixture; offscreen unless a platform is chosen.
struct BenchApplication {
  BenchApplication() {
    static int argc = 1;
    static char name[] = "orbelanto_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
  }
};

inline void ExecOrDie(sqlite3* db, const QByteArray& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
    qFatal("cannot fill the benchmark's tables: %s", error ? error : "?");
  }
}

}  // namespace bench_support
