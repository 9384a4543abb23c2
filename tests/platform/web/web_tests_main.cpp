// The web tests' main: GoogleTest's own, and then the application object is
// deleted before the process exits. The engine shuts its threads down with
// the application; left to the end of the process, its compositor thread
// could still be drawing while exit took the objects it uses, crash there,
// and the crash's report then wait for ever on the leak check.

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  delete QCoreApplication::instance();
  return result;
}
