#pragma once
// The QApplication of a widget test program (offscreen), made on first use.

#include <QApplication>

namespace test_support {

inline void EnsureWidgetApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "orbelanto_widget_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace test_support
