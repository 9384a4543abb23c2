// Locate and Lookup by a key field in a table of 10,000 and one of 100,000
// rows, the table shown in an order of another field, as the library scan
// meets them for every song (album key, file name, folder). The time per call
// should stay within about twice as the table grows tenfold.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>

#include "platform/db/connection.h"
#include "platform/db/table.h"

namespace {

using platform::db::FieldType;

platform::db::TableDef AlbumsDef() {
  return {QStringLiteral("albums"),
          {{QStringLiteral("albumindex"), FieldType::FixedString, 8, true},
           {QStringLiteral("directory"), FieldType::Path, 260, false},
           {QStringLiteral("filename"), FieldType::Path, 260, false},
           {QStringLiteral("album"), FieldType::WideString, 100, false},
           {QStringLiteral("artist"), FieldType::WideString, 100, false}},
          {{QStringLiteral("albumindex"), {QStringLiteral("albumindex")}, true, true},
           {QStringLiteral("directory"), {QStringLiteral("directory")}, false, false},
           {QStringLiteral("filename"), {QStringLiteral("filename")}, false, true},
           {QStringLiteral("album, artist"), {QStringLiteral("album"), QStringLiteral("artist")}, false, false}}};
}

struct Fixture {
  explicit Fixture(int count) : rows(count) {
    db.SetFileName(dir.filePath(QStringLiteral("bench.adb")));
    db.CreateDatabase();
    db.Connect();
    db.CreateTable(AlbumsDef());
    // The album names run against the keys, so the order is not the key's.
    const QByteArray sql = QStringLiteral(
                               "BEGIN;"
                               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ROWS - 1) "
                               "INSERT INTO albums (albumindex, directory, filename, album, artist) "
                               "SELECT printf('%08X', i), printf('/music/Folder %06d/', i), "
                               "printf('/music/Folder %06d/01 Song.mp3', i), printf('Album %06d', (i * 7919) % ROWS), "
                               "printf('Artist %d', i % 977) FROM n;"
                               "COMMIT;")
                               .replace(QStringLiteral("ROWS"), QString::number(rows))
                               .toUtf8();
    sqlite3_exec(db.Handle(), sql.constData(), nullptr, nullptr, nullptr);
    table = std::make_unique<platform::db::Table>(db, AlbumsDef());
    table->SetIndexName(QStringLiteral("album, artist"));
    table->Open();
  }
  // The key of row I in the field benchmarked.
  QVariant Key(int field, int i) const {
    switch (field) {
      case 0:
        return QStringLiteral("%1").arg(i, 8, 16, QLatin1Char('0')).toLower();  // case-free match
      case 1:
        return QStringLiteral("/music/Folder %1/01 Song.mp3").arg(i, 6, 10, QLatin1Char('0'));
      default:
        return QStringLiteral("/music/Folder %1/").arg(i, 6, 10, QLatin1Char('0'));
    }
  }
  const int rows;
  QTemporaryDir dir;
  platform::db::Connection db;
  std::unique_ptr<platform::db::Table> table;
};

std::map<int, std::unique_ptr<Fixture>>& Fixtures() {
  static std::map<int, std::unique_ptr<Fixture>> fixtures;
  return fixtures;
}

// The tables go before the database layer's own statics do: the exit handler
// is registered after the first connection opened, so it runs before them.
Fixture& FixtureOf(int rows) {
  auto& fixture = Fixtures()[rows];
  if (!fixture) {
    fixture = std::make_unique<Fixture>(rows);
    static const bool registered = std::atexit([] { Fixtures().clear(); }) == 0;
    (void)registered;
  }
  return *fixture;
}

const QString kFields[] = {QStringLiteral("albumindex"), QStringLiteral("filename"), QStringLiteral("directory")};

void BM_LocateByKey(benchmark::State& state) {
  Fixture& f = FixtureOf(int(state.range(0)));
  const int field = int(state.range(1));
  std::mt19937 random(18);
  std::uniform_int_distribution<int> pick(0, f.rows - 1);
  for (auto _ : state) {
    if (!f.table->Locate(kFields[field], f.Key(field, pick(random)), platform::db::loCaseInsensitive)) {
      state.SkipWithError("a key was not found");
      break;
    }
  }
  state.SetLabel(kFields[field].toStdString());
}
BENCHMARK(BM_LocateByKey)->ArgsProduct({{10000, 100000}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

void BM_LookupByKey(benchmark::State& state) {
  Fixture& f = FixtureOf(int(state.range(0)));
  const int field = int(state.range(1));
  std::mt19937 random(18);
  std::uniform_int_distribution<int> pick(0, f.rows - 1);
  for (auto _ : state) {
    const QVariant found = f.table->Lookup({kFields[field]}, {f.Key(field, pick(random))}, {QStringLiteral("album")},
                                           platform::db::loCaseInsensitive);
    if (!found.isValid()) {
      state.SkipWithError("a key was not found");
      break;
    }
  }
  state.SetLabel(kFields[field].toStdString());
}
BENCHMARK(BM_LookupByKey)->ArgsProduct({{10000, 100000}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// A scan's step: a new row goes in, then the cursor goes back to a known one.
void BM_AppendThenLocate(benchmark::State& state) {
  Fixture f(int(state.range(0)));
  std::mt19937 random(18);
  std::uniform_int_distribution<int> pick(0, f.rows - 1);
  int added = 0;
  for (auto _ : state) {
    const int n = f.rows + added++;
    f.table->Append();
    f.table->SetValue(QStringLiteral("albumindex"), QStringLiteral("%1").arg(n, 8, 16, QLatin1Char('0')));
    f.table->SetValue(QStringLiteral("filename"), f.Key(1, n));
    f.table->SetValue(QStringLiteral("album"), QStringLiteral("Album %1").arg(n % f.rows, 6, 10, QLatin1Char('0')));
    f.table->Post();
    if (!f.table->Locate(kFields[1], f.Key(1, pick(random)))) {
      state.SkipWithError("a key was not found");
      break;
    }
  }
}
BENCHMARK(BM_AppendThenLocate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
