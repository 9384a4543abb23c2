#pragma once
// The one application object of a test program, made by whichever test needs it first.

#include <QCoreApplication>

namespace test_support {

inline void EnsureCoreApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "orbelanto_tests";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

}  // namespace test_support
