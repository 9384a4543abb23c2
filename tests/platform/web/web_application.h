#pragma once
// The QApplication of the web-pane tests.
//
// CI runs the tests as root, where the engine's sandbox refuses to run, and
// without a display or GPU. Only here, in the tests' own process, the sandbox
// is turned off for root and the engine renders in software.

#include "tests/support/widget_application.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <unistd.h>

#include <functional>

namespace web_test {

inline void EnsureWebApplication() {
  if (!QCoreApplication::instance()) {
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
      qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    }
  }
  test_support::EnsureWidgetApplication();
}

// Runs the event loop until Done answers true or Ms milliseconds passed;
// returns Done's last answer. The engine posts its work as a stream of small
// events, which a real event loop runs at once; QTest::qWaitFor sleeps
// between rounds and makes every page take seconds.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 30000) {
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done() || clock.elapsed() >= ms) loop.quit();
  });
  poll.start(5);
  if (!done()) loop.exec();
  return done();
}

// Runs the event loop for Ms milliseconds.
inline void Spin(int ms) {
  WaitUntil([] { return false; }, ms);
}

}  // namespace web_test
