/*
 * Checks the splash window: its object name, frameless flag and default size, a grab of its
 * painted face that is dark at the top, lighter at the bottom and has light text in a band, and
 * deletion on close, which clears the global core::Splash1.
 */
#include "core/widgets/splash_form.h"

#include <gtest/gtest.h>

#include <QImage>

#include "core/self_update.h"
#include "tests/support/widget_application.h"

namespace {

using core::TSplash1;

TEST(Splash, IsASmallFramelessWindowThatPaintsItsWholeFace) {
  test_support::EnsureWidgetApplication();
  auto* splash = new TSplash1;
  // Stored in the global so the test can see it become null once the window is deleted.
  core::Splash1 = splash;
  EXPECT_EQ(splash->objectName(), QStringLiteral("Splash1"));
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(splash->size(), TSplash1::DefaultSize());

  const QImage face = splash->grab().toImage();
  ASSERT_EQ(face.size(), TSplash1::DefaultSize());
  // When the variable is set, the grab is saved to that folder for viewing.
  if (!qEnvironmentVariableIsEmpty("ORBELANTO_GRAB_DIR"))
    face.save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QStringLiteral("/splash.png"));

  // Dark at the top, lighter at the bottom, and the name drawn in light text.
  const QColor top = face.pixelColor(face.width() - 5, 5);
  const QColor bottom = face.pixelColor(face.width() - 5, face.height() - 5);
  EXPECT_LT(top.lightness(), 40);
  EXPECT_GT(bottom.lightness(), top.lightness());
  int lightPixels = 0;
  for (int y = 40; y < 110; ++y)
    for (int x = 20; x < 300; ++x) lightPixels += face.pixelColor(x, y).lightness() > 200 ? 1 : 0;
  EXPECT_GT(lightPixels, 500);

  // WA_DeleteOnClose: the pointer goes null when the window is closed.
  splash->show();
  splash->close();
  // No event loop runs, so the deferred delete queued by close is delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(core::Splash1.isNull());
}

}  // namespace
