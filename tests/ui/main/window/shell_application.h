#pragma once
// The application of the main-window shell tests: a TApplication on the
// offscreen platform with two monitors side by side, 1280 x 1024 at (0, 0)
// and 1600 x 900 at (1280, 0).

#include <QDir>
#include <QFile>

#include "ui/main/window/application.h"

namespace test_support {

inline constexpr QRect kMonitor1(0, 0, 1280, 1024);
inline constexpr QRect kMonitor2(1280, 0, 1600, 900);

inline void EnsureShellApplication() {
  if (QCoreApplication::instance()) return;
  const QString config =
      QDir::temp().filePath(QStringLiteral("orbelanto_shell_screens_%1.json").arg(QCoreApplication::applicationPid()));
  QFile file(config);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    file.write(R"({"screens": [
      {"name": "left", "x": 0, "y": 0, "width": 1280, "height": 1024,
       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
      {"name": "right", "x": 1280, "y": 0, "width": 1600, "height": 900,
       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    file.close();
  }
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  static int argc = 1;
  static char name[] = "orbelanto_ui_shell_tests";
  static char* argv[] = {name, nullptr};
  new ui::TApplication(argc, argv);
  QFile::remove(config);
}

}  // namespace test_support
