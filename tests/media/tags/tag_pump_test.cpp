// The tag readers' pump: events get through on the GUI thread, at most once
// per interval unless a wait is asked for, and never from another thread.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "media/tags/tag_pump.h"
#include "tests/support/application.h"

namespace media::tags {
namespace {

const QEvent::Type kPing = static_cast<QEvent::Type>(QEvent::registerEventType());

class Counter : public QObject {
 public:
  int pings = 0;
  bool event(QEvent* event) override {
    if (event->type() != kPing) return QObject::event(event);
    ++pings;
    return true;
  }
  void Post() { QCoreApplication::postEvent(this, new QEvent(kPing)); }
};

void PastTheInterval() { std::this_thread::sleep_for(std::chrono::milliseconds(kTagPumpIntervalMs + 5)); }

class TagPumpTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::EnsureCoreApplication(); }
  void TearDown() override { QCoreApplication::removePostedEvents(&counter); }
  Counter counter;
};

TEST_F(TagPumpTest, PumpsOnTheGuiThreadAtMostOncePerInterval) {
  PastTheInterval();
  counter.Post();
  TagFacadePump();
  EXPECT_EQ(counter.pings, 1);

  // Right after a pump, calls between frames cost nothing and deliver nothing.
  counter.Post();
  for (int i = 0; i < 100; ++i) TagFacadePump();
  EXPECT_EQ(counter.pings, 1);

  PastTheInterval();
  TagFacadePump();
  EXPECT_EQ(counter.pings, 2);
}

TEST_F(TagPumpTest, AWaitPumpsWhateverTheInterval) {
  PastTheInterval();
  TagFacadePump();
  counter.Post();
  TagFacadePump(1);
  EXPECT_EQ(counter.pings, 1);
}

TEST_F(TagPumpTest, AnotherThreadDeliversNothing) {
  counter.Post();
  PastTheInterval();
  std::thread([] { TagFacadePump(); }).join();
  EXPECT_EQ(counter.pings, 0);
  TagFacadePump();
  EXPECT_EQ(counter.pings, 1);
}

}  // namespace
}  // namespace media::tags
