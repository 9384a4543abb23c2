// Writing the window rectangle on every resize: the four keys in one rewrite
// of the settings file (WriteValues) against one key alone, and against four
// single writes. The batch should cost about what one key costs.

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "platform/ini/ini_file.h"

namespace {

using platform::ini::IniFile;

// A settings file of realistic size: a few hundred keys in several sections.
struct SettingsFile {
  SettingsFile() : ini(dir.filePath(QStringLiteral("orbelanto.ini"))) {
    for (int s = 0; s < 8; ++s) {
      QList<QPair<QString, QString>> values;
      for (int k = 0; k < 40; ++k) values.append({QStringLiteral("Key%1").arg(k), QStringLiteral("value %1").arg(k)});
      ini.WriteValues(QStringLiteral("Section%1").arg(s), values);
    }
  }
  QTemporaryDir dir;
  IniFile ini;
};

void BM_OneKey(benchmark::State& state) {
  SettingsFile file;
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(file.ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("FormHeight"), ++n));
  }
}
BENCHMARK(BM_OneKey);

void BM_FourKeysBatch(benchmark::State& state) {
  SettingsFile file;
  int n = 0;
  for (auto _ : state) {
    ++n;
    benchmark::DoNotOptimize(
        file.ini.WriteValues(QStringLiteral("Settings"), {{QStringLiteral("FormHeight"), QString::number(n)},
                                                          {QStringLiteral("FormWidth"), QString::number(n + 1)},
                                                          {QStringLiteral("FormLeft"), QString::number(n + 2)},
                                                          {QStringLiteral("FormTop"), QString::number(n + 3)}}));
  }
}
BENCHMARK(BM_FourKeysBatch);

void BM_FourKeysOneByOne(benchmark::State& state) {
  SettingsFile file;
  int n = 0;
  for (auto _ : state) {
    ++n;
    file.ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("FormHeight"), n);
    file.ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("FormWidth"), n + 1);
    file.ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("FormLeft"), n + 2);
    file.ini.WriteInteger(QStringLiteral("Settings"), QStringLiteral("FormTop"), n + 3);
  }
}
BENCHMARK(BM_FourKeysOneByOne);

}  // namespace
