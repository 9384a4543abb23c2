/*
 * Checks that a TerminationSignals watcher turns SIGTERM, SIGINT and SIGHUP into callback calls
 * that arrive later through the Qt event loop rather than during the handler. It also checks that
 * the watcher puts back the handlers it replaced and that only one watcher is installed at a time.
 * Signals are sent with std::raise, and then events are pumped until the expected calls show up.
 */
#include "core/termination_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <csignal>

#include "tests/support/application.h"

namespace {

using core::TerminationSignals;

// Processes events in slices of up to 20 ms until done holds or ms runs out, then returns either
// way, so the check after each call decides the outcome.
void PumpUntil(const std::function<bool()>& done, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(TerminationSignals, EverySignalReachesTheCallbackThroughTheEventLoop) {
  test_support::EnsureCoreApplication();
  QList<int> received;
  TerminationSignals watcher([&received](int number) { received.append(number); });
  ASSERT_TRUE(watcher.Installed());

  ASSERT_EQ(std::raise(SIGTERM), 0);
  EXPECT_TRUE(received.isEmpty());  // not from inside the handler
  PumpUntil([&] { return received.size() == 1; });
  EXPECT_EQ(received, QList<int>{SIGTERM});

  // A repeated signal asks again; the other two signals count as well.
  for (int number : {SIGTERM, SIGINT, SIGHUP}) ASSERT_EQ(std::raise(number), 0);
  // Four entries in raise order show that each signal, including a second SIGTERM, is delivered on
  // its own.
  PumpUntil([&] { return received.size() == 4; });
  EXPECT_EQ(received, (QList<int>{SIGTERM, SIGTERM, SIGINT, SIGHUP}));
}

TEST(TerminationSignals, PutsBackTheEarlierHandlersAndAllowsOneOwner) {
  test_support::EnsureCoreApplication();
  // Static storage because the captureless lambda becomes a plain function pointer, and a handler
  // may only set a volatile sig_atomic_t.
  static volatile std::sig_atomic_t earlier = 0;
  struct sigaction custom {};
  custom.sa_handler = [](int) { earlier = 1; };
  sigemptyset(&custom.sa_mask);
  struct sigaction before {};
  // Keeps the prior SIGHUP action so it can be restored below and does not leak into later tests.
  ASSERT_EQ(sigaction(SIGHUP, &custom, &before), 0);
  {
    int calls = 0;
    TerminationSignals first([&calls](int) { ++calls; });
    TerminationSignals second([](int) {});
    EXPECT_TRUE(first.Installed());
    // A second watcher made while the first is alive reports that it did not install.
    EXPECT_FALSE(second.Installed());
  }
  ASSERT_EQ(std::raise(SIGHUP), 0);
  // The custom handler runs during raise itself, so earlier is already 1 only if leaving the block
  // put back the handler that was there before.
  EXPECT_EQ(earlier, 1);
  sigaction(SIGHUP, &before, nullptr);

  // The next owner works after the first has gone.
  int calls = 0;
  TerminationSignals next([&calls](int) { ++calls; });
  ASSERT_TRUE(next.Installed());
  ASSERT_EQ(std::raise(SIGINT), 0);
  PumpUntil([&] { return calls == 1; });
  EXPECT_EQ(calls, 1);
}

}  // namespace
