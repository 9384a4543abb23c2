/*
 * Checks the window helpers. LockWindowUpdateNested keeps one locked window and a depth counter,
 * and nullptr unlocks. RedrawControl depends on the interface lock and the wait cursor.
 * DrawGradient is checked pixel by pixel, FitCaption for eliding with doubled ampersands, and
 * CopyMenuToPopup for rebuilding popups. The lock and the main-form windows are process-wide, so
 * the fixture resets them around every test.
 */
#include "core/widgets/window_helpers.h"

#include "core/program_flags.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/widget_application.h"

namespace {

// Counts paint events, which shows whether and when a widget was repainted.
class PaintCounter : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

class WindowHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    core::ResetWindowUpdateLock();
  }
  void TearDown() override {
    core::ResetWindowUpdateLock();
    core::SetMainFormWindows(nullptr, nullptr);
  }
};

// Window-update lock

TEST_F(WindowHelpersTest, NestedLockCountsDepthAndIgnoresTheSameWindowTwice) {
  QWidget a, b;
  // With nothing locked, an unlock matches the last locked window (none) and returns false.
  EXPECT_FALSE(core::LockWindowUpdateNested(nullptr)) << "unlock at start: same as the last (none)";
  EXPECT_EQ(core::WindowUpdateLockDepth(), 0);

  EXPECT_TRUE(core::LockWindowUpdateNested(&a));
  EXPECT_EQ(core::WindowUpdateLockDepth(), 1);
  EXPECT_FALSE(a.updatesEnabled());
  EXPECT_FALSE(core::LockWindowUpdateNested(&a)) << "same window twice";
  EXPECT_EQ(core::WindowUpdateLockDepth(), 1);

  // A second window: the single lock is taken, but the depth counts the call.
  EXPECT_FALSE(core::LockWindowUpdateNested(&b));
  EXPECT_EQ(core::WindowUpdateLockDepth(), 2);
  EXPECT_TRUE(b.updatesEnabled());

  // One unlock after two locks brings the depth to 0 and frees the lock.
  EXPECT_TRUE(core::LockWindowUpdateNested(nullptr));
  EXPECT_EQ(core::WindowUpdateLockDepth(), 0);
  EXPECT_TRUE(a.updatesEnabled());
  EXPECT_EQ(core::WindowUpdateLocked(), nullptr);
  EXPECT_FALSE(core::LockWindowUpdateNested(nullptr)) << "unlock twice";
  EXPECT_EQ(core::WindowUpdateLockDepth(), 0);
}

TEST_F(WindowHelpersTest, BalancedLockRedrawsTheLastLockedWindow) {
  PaintCounter w;
  w.resize(40, 20);
  w.show();
  QApplication::processEvents();
  const int before = w.paints;
  ASSERT_TRUE(core::LockWindowUpdateNested(&w));
  // A balanced lock and unlock re-enables updates. The paint itself comes from the following event
  // pass.
  ASSERT_TRUE(core::LockWindowUpdateNested(nullptr));
  QApplication::processEvents();
  EXPECT_GT(w.paints, before);
  EXPECT_TRUE(w.updatesEnabled());
}

TEST_F(WindowHelpersTest, WhileTheMainFormIsLockedAnotherWindowIsRefusedButCounted) {
  QWidget form, other;
  core::SetMainFormWindows(&form, nullptr);
  EXPECT_TRUE(core::LockWindowUpdateNested(&form));
  // Refused because the main form holds the lock, yet still counted in the depth.
  EXPECT_FALSE(core::LockWindowUpdateNested(&other));
  EXPECT_TRUE(other.updatesEnabled());
  EXPECT_EQ(core::WindowUpdateLocked(), &form);
  EXPECT_EQ(core::WindowUpdateLockDepth(), 2);
  EXPECT_TRUE(core::LockWindowUpdateNested(nullptr));
  EXPECT_EQ(core::WindowUpdateLockDepth(), 0);
  EXPECT_TRUE(form.updatesEnabled());
}

// Redraw

TEST_F(WindowHelpersTest, RedrawControl) {
  PaintCounter form, panel;
  for (QWidget* w : {static_cast<QWidget*>(&form), static_cast<QWidget*>(&panel)}) {
    w->resize(30, 30);
    w->show();
  }
  QApplication::processEvents();
  core::SetMainFormWindows(&form, &panel);

  // Forced: painted at once, the main form standing for its panel.
  const int panelBefore = panel.paints;
  const int formBefore = form.paints;
  core::RedrawControl(&form, true);
  // Exactly one more paint before any event pass, so a forced redraw paints at once.
  EXPECT_EQ(panel.paints, panelBefore + 1);
  EXPECT_EQ(form.paints, formBefore);

  // Unforced while locked: nothing.
  {
    core::UILockGuard lock;
    core::RedrawControl(&panel, false);
    // The event pass runs inside the lock, so no update could have been queued.
    QApplication::processEvents();
  }
  EXPECT_EQ(panel.paints, panelBefore + 1);

  // Unforced: an update, painted by the next pass.
  core::RedrawControl(&panel, false);
  QApplication::processEvents();
  EXPECT_EQ(panel.paints, panelBefore + 2);

  // Under the wait cursor: nothing, even forced.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  core::RedrawControl(&panel, true);
  // The override cursor is restored at once so it cannot reach later tests.
  QApplication::restoreOverrideCursor();
  EXPECT_EQ(panel.paints, panelBefore + 2);
}

// Gradient

QImage Gradient(int width, int height, bool horizontal, const QList<QColor>& colors, QRect rect = {}) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // A distinctive pen is set first so the helper can check that DrawGradient leaves it as it found
  // it.
  const QPen pen(Qt::magenta, 3, Qt::DashLine);
  painter.setPen(pen);
  // A null rect means the whole image.
  core::DrawGradient(painter, rect.isNull() ? image.rect() : rect, horizontal, colors);
  EXPECT_EQ(painter.pen(), pen) << "pen restored";
  return image;
}

TEST_F(WindowHelpersTest, GradientOfThreeColoursHasTwoSegmentsOfFiftyPixels) {
  // 100 pixels and 3 colours make 2 segments of 50. At x=25, red is 255-255*25/50=127.5, truncated
  // to 127, and green is 127 too. At x=99, segment 2 is at offset 49, giving green 5 and blue 249,
  // so the last pixel stops one step short of blue.
  const QImage image = Gradient(100, 4, true, {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)});
  struct Case {
    int x;
    QRgb rgb;
  };
  const Case cases[] = {
      {0, qRgb(255, 0, 0)},    // first colour
      {25, qRgb(127, 127, 0)}, // halfway, truncated
      {49, qRgb(5, 249, 0)},
      {50, qRgb(0, 255, 0)},   // second segment starts on the middle colour
      {75, qRgb(0, 127, 127)},
      {99, qRgb(0, 5, 249)},   // ends one step before the last colour
  };
  for (const Case& c : cases) {
    for (int y : {0, 3}) EXPECT_EQ(image.pixel(c.x, y), c.rgb) << "x=" << c.x << " y=" << y;
  }
}

TEST_F(WindowHelpersTest, VerticalGradientDrawsRowsInsideItsRect) {
  // One segment of 10 rows starting at y=5. Row 10 is at offset 5: 255*5/10=127.5, giving 127
  // grey.
  const QImage image = Gradient(10, 20, false, {Qt::black, Qt::white}, QRect(2, 5, 4, 10));
  EXPECT_EQ(image.pixel(2, 5), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(5, 10), qRgb(127, 127, 127));
  EXPECT_EQ(image.pixel(1, 10), qRgb(255, 255, 255)) << "left of the rect";
  EXPECT_EQ(image.pixel(6, 10), qRgb(255, 255, 255)) << "right of the rect";
  EXPECT_EQ(image.pixel(3, 4), qRgb(255, 255, 255)) << "above the rect";
}

TEST_F(WindowHelpersTest, DegenerateGradients) {
  // An empty colour list draws nothing and leaves plain white, the reference for the degenerate
  // cases.
  const QImage white = Gradient(8, 8, true, {});
  EXPECT_EQ(Gradient(8, 8, true, {Qt::red}), white) << "one colour draws nothing";
  EXPECT_EQ(Gradient(8, 8, true, {Qt::red, Qt::blue}, QRect(0, 0, 0, 8)), white) << "zero width";

  // More colours than pixels: segments of length 0, nothing drawn outside the rect.
  const QImage tiny = Gradient(8, 2, true, {Qt::red, Qt::green, Qt::blue, Qt::black, Qt::red}, QRect(0, 0, 2, 2));
  // Columns 2 to 7 lie outside the 2-pixel rect and must stay white.
  for (int x = 2; x < 8; ++x) EXPECT_EQ(tiny.pixel(x, 0), qRgb(255, 255, 255)) << x;

  // 10 pixels over 4 segments: length 2 (2.5 rounded to even), so the last
  // segment runs 4 pixels long and would overshoot its colours without clamping.
  const QImage over = Gradient(10, 1, true, {QColor(0, 0, 0), QColor(0, 0, 0), QColor(0, 0, 0), QColor(0, 255, 255), QColor(255, 0, 0)});
  // The last segment starts at x=6 on cyan. x=8 is at offset 2 of length 2, which is full red.
  // x=9, at offset 3, would run past red without the clamp.
  EXPECT_EQ(over.pixel(6, 0), qRgb(0, 255, 255));
  EXPECT_EQ(over.pixel(8, 0), qRgb(255, 0, 0));
  EXPECT_EQ(over.pixel(9, 0), qRgb(255, 0, 0)) << "clamped, not wrapped";
}

// Caption

TEST_F(WindowHelpersTest, FitCaption) {
  QFont font;
  // A fixed pixel size keeps the width checks from depending on the default font.
  font.setPixelSize(12);
  const QFontMetrics fm(font);
  const QString rock = QStringLiteral("Rock & Roll");
  // With room to spare the caption is only escaped: its & is doubled so it shows as a character.
  EXPECT_EQ(core::FitCaption(fm, rock, 10000), "Rock && Roll");
  EXPECT_EQ(core::FitCaption(fm, "", 0), "");

  const int full = fm.horizontalAdvance("Rock && Roll");
  // Every width from one below the full advance down to -1 must give a prefix of the escaped text
  // plus "...", and must never end on half of a doubled &.
  for (int width = full - 1; width >= -1; --width) {
    const QString fitted = core::FitCaption(fm, rock, width);
    ASSERT_TRUE(fitted.endsWith("...")) << width;
    const QString kept = fitted.chopped(3);
    EXPECT_TRUE(QString("Rock && Roll").startsWith(kept)) << fitted.toStdString();
    // When nothing is kept, "..." alone may be wider than the width.
    if (!kept.isEmpty()) {
      EXPECT_LE(fm.horizontalAdvance(fitted), width) << fitted.toStdString();
    }
    int trailingAmps = 0;
    while (trailingAmps < kept.size() && kept[kept.size() - 1 - trailingAmps] == '&') ++trailingAmps;
    EXPECT_EQ(trailingAmps % 2, 0) << "half of a doubled & left: " << fitted.toStdString();
  }
  EXPECT_EQ(core::FitCaption(fm, rock, 0), "...") << "not even the dots fit";
}

// Menus

TEST_F(WindowHelpersTest, CopyMenuToPopupSharesItemsAndRebuildsSubMenus) {
  QMenu main;
  QAction* play = main.addAction("Play");
  QAction* shuffle = main.addAction("Shuffle");
  shuffle->setCheckable(true);
  QMenu* sub = main.addMenu("Sort");
  sub->setObjectName("SortMenu");
  QAction* byTitle = sub->addAction("By title");
  main.addSeparator();

  int hookRuns = 0;
  // The hook runs before each copy; it checks the item so the copy has to show the change.
  core::SetMainMenuPopupPopup([&] {
    ++hookRuns;
    shuffle->setChecked(true);
  });
  QMenu popup;
  // A stale entry that every copy must clear out.
  popup.addAction("stale");
  for (int round = 0; round < 2; ++round) {
    // Plain items and separators are shared with the source, not duplicated. A submenu becomes a
    // new menu owned by the popup, named after the source with a 1 added.
    core::CopyMenuToPopup(&main, &popup);
    const QList<QAction*> items = popup.actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], play);
    EXPECT_EQ(items[1], shuffle);
    EXPECT_TRUE(items[1]->isChecked()) << "the hook ran before the copy";
    QMenu* copied = items[2]->menu();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, sub);
    EXPECT_EQ(copied->objectName(), "SortMenu1");
    EXPECT_EQ(copied->title(), "Sort");
    EXPECT_EQ(copied->parent(), &popup);
    EXPECT_EQ(copied->actions(), QList<QAction*>{byTitle});
    EXPECT_TRUE(items[3]->isSeparator());
    // Copies from the round before are gone, not piling up.
    EXPECT_EQ(popup.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
  }
  EXPECT_EQ(hookRuns, 2);
  EXPECT_EQ(main.actions().size(), 4) << "the source is untouched";
  // Clears the hook, because its lambda captures locals of this test.
  core::SetMainMenuPopupPopup(nullptr);
}

}  // namespace
