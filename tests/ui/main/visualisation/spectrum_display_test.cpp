// The visualisation's displays on fixed data: bar layout and bins, the level
// meter's rows, the wave's columns and the clock text.

#include <gtest/gtest.h>

#include "tests/support/widget_application.h"
#include "tests/ui/main/visualisation/spectrum_test_support.h"
#include "ui/main/visualisation/spectrum_panel.h"

namespace {

using namespace spectrum_test;

class SpectrumDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::EnsureWidgetApplication(); }

  // A panel of type Type over a box of Box, drawn once from source_.
  QImage Frame(int type, QSize box, const std::function<void(ui::TSpectrumPanel&)>& setup = {}) {
    view_ = std::make_unique<FrameCatcher>(box, QSize(box.width() + 100, box.height() + 16));
    panel_ = ui::TSpectrumPanel{};
    panel_.Panel = view_.get();
    panel_.SpectrumType = type;
    panel_.SpectrumLeft = 50;
    panel_.SpectrumTop = 8;
    panel_.SpectrumSize = 0;
    // A plain background keeps the probes simple; the bars are bright.
    panel_.FormLineBorderColor = panel_.GradientStartColor = panel_.GradientEndColor = QColor(0x10, 0x10, 0x10);
    panel_.Spectrum1 = panel_.Spectrum2 = panel_.Spectrum3 = QColor(0xF0, 0x40, 0x40);
    if (setup) setup(panel_);
    ui::PaintSpectrum(panel_, source_);
    return view_->frames.empty() ? QImage() : view_->frames.back();
  }

  FixedSource source_;
  ui::TSpectrumPanel panel_;
  std::unique_ptr<FrameCatcher> view_;
};

TEST_F(SpectrumDisplayTest, EachBarSumsOnlyItsOwnBins) {
  // 260 px with bars of 4: 52 bars of 4 bins. Energy in bar 1's first bin
  // (bin 4) must not lift bar 0, whose bins are 0..3.
  source_.fft[4] = 0.2f;
  const QImage frame = Frame(3, QSize(260, 60), [](ui::TSpectrumPanel& p) { p.SpectrumWidth = 4; });
  ASSERT_FALSE(frame.isNull());
  const int bar0 = BarHeight(frame, panel_.BackBitmap, 1);
  const int bar1 = BarHeight(frame, panel_.BackBitmap, 5 + 1);
  const int bar2 = BarHeight(frame, panel_.BackBitmap, 10 + 1);
  EXPECT_EQ(bar0, 1) << "an empty bar shows its one-pixel floor";
  EXPECT_EQ(bar2, 1);
  // sqrt(sqrt(1.1) x 0.2) x 60 = 27.4 -> 27 + 1.
  EXPECT_EQ(bar1, 28);
  EXPECT_EQ(BarHeight(frame, panel_.BackBitmap, 5 + 4), 0) << "the column between bars stays background";
  SaveGrab(frame, "spectrum_own_bins.png");
}

TEST_F(SpectrumDisplayTest, BarCountStaysWithinOneAnd256) {
  struct Case {
    const char* what;
    int width, barWidth;
    int loudBin;       // the only bin with energy
    int expectTallAt;  // a column of the bar that holds it
  };
  const Case cases[] = {
      // A bar wider than the box used to divide by zero: now one bar of all bins.
      {"bar wider than the box", 4, 8, 200, 0},
      // 600 / 2 = 300 bars gave 0 bins per bar (every bar read bin 0): now 256 of one bin.
      {"more than 256 bars", 600, 1, 255, 255 * 2},
      // 64 bars of 4 bins: the last bar used to read bin 256, past the data.
      {"bins end at 255", 320, 4, 255, 63 * 5 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    source_.fft.assign(256, 0.0f);
    source_.fft[std::size_t(c.loudBin)] = 0.05f;
    const QImage frame = Frame(3, QSize(c.width, 40), [&](ui::TSpectrumPanel& p) { p.SpectrumWidth = c.barWidth; });
    ASSERT_FALSE(frame.isNull());
    EXPECT_GT(BarHeight(frame, panel_.BackBitmap, c.expectTallAt), 5);
    if (c.expectTallAt > 0) {
      EXPECT_LE(BarHeight(frame, panel_.BackBitmap, 0), 1) << "bar 0 holds no energy";
    }
  }
}

TEST_F(SpectrumDisplayTest, SegmentGapsShowTheBackground) {
  source_.fft.assign(256, 0.3f);
  const QImage frame = Frame(3, QSize(60, 40), [](ui::TSpectrumPanel& p) {
    p.SpectrumWidth = 4;
    p.SpectrumSize = 2;  // a gap row every 3 pixels
  });
  ASSERT_FALSE(frame.isNull());
  // The full bar (39 rows) shows the gradient except on rows 0, 3, 6, ...
  for (int y = 1; y < 40; ++y) {
    EXPECT_EQ(frame.pixel(1, y) == panel_.BackBitmap.pixel(1, y), y % 3 == 0) << "row " << y;
  }
}

TEST_F(SpectrumDisplayTest, LevelMeterRowsPerStyle) {
  struct Case {
    int vuMeter;
    int leftTop, leftBottom, rightTop, rightBottom;
  };
  // A 40-row box: large bars are the two halves around row 20, small ones the last 8 rows.
  const Case cases[] = {{1, 0, 19, 21, 39}, {0, 33, 36, 37, 39}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vuMeter);
    source_.level = 32768u | (16384u << 16);  // left full, right half
    const QImage frame = Frame(2, QSize(200, 40), [&](ui::TSpectrumPanel& p) { p.VUMeter = c.vuMeter; });
    ASSERT_FALSE(frame.isNull());
    for (int y = 0; y < 40; ++y) {
      const int expected = (y >= c.leftTop && y <= c.leftBottom)     ? 200
                           : (y >= c.rightTop && y <= c.rightBottom) ? 100
                                                                     : 0;
      EXPECT_EQ(RowLength(frame, panel_.BackBitmap, y), expected) << "row " << y;
    }
  }
}

TEST_F(SpectrumDisplayTest, LevelOutOfRangeDrawsNoBar) {
  source_.level = 40000u;  // left above full scale, right 0
  const QImage frame = Frame(2, QSize(100, 40));
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(RowLength(frame, panel_.BackBitmap, 5), 0);
}

TEST_F(SpectrumDisplayTest, SilenceDrawsAFlatWave) {
  source_.level = 32768u | (32768u << 16);
  const QImage frame = Frame(1, QSize(200, 60), [](ui::TSpectrumPanel& p) {
    p.WaveRight = Qt::green;
    p.WaveLeft = Qt::blue;
  });
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(RowsWith(frame, Qt::green), std::vector<int>{}) << "the left line is drawn over the right one";
  EXPECT_EQ(RowsWith(frame, Qt::blue), std::vector<int>{15});
  EXPECT_EQ(RowLength(frame, panel_.BackBitmap, 15), 200);
}

TEST_F(SpectrumDisplayTest, EachWaveColumnSumsItsOwnFramesClamped) {
  source_.level = 32768u | (32768u << 16);
  // One loud frame (100) in the first channel; 128 columns give one frame each.
  source_.samples[100 * 2] = 0.5f;
  QImage frame = Frame(1, QSize(128, 60), [](ui::TSpectrumPanel& p) {
    p.WaveRight = Qt::green;
    p.WaveLeft = Qt::blue;
  });
  ASSERT_FALSE(frame.isNull());
  // 0.5 x 32767 / 65535 x 60 = 15 below the base line, at column 101 only
  // (the line's pixels may fall one off).
  int lowest = 0;
  std::vector<int> deep;  // columns well below the base line
  for (int x = 0; x < 128; ++x) {
    for (int y = 18; y < 60; ++y) {
      if (frame.pixel(x, y) != QColor(Qt::green).rgb()) continue;
      lowest = std::max(lowest, y);
      if (deep.empty() || deep.back() != x) deep.push_back(x);
    }
  }
  EXPECT_NEAR(lowest, 15 + 15, 1);
  ASSERT_FALSE(deep.empty());
  EXPECT_LE(deep.size(), 2u);
  EXPECT_NEAR(deep.front(), 101, 1);
  SaveGrab(frame, "spectrum_wave_spike.png");

  // A loud block: 32 frames summed into each of 4 columns pass 16 bits: clamped, not wrapped.
  source_.samples.assign(ui::kWaveFrames * 2, 0.9f);
  frame = Frame(1, QSize(4, 60), [](ui::TSpectrumPanel& p) {
    p.WaveRight = Qt::green;
    p.WaveLeft = Qt::blue;
  });
  ASSERT_FALSE(frame.isNull());
  // 32767 / 65535 x 60 = 29: every column at 44 (clipped to the box: 59 is the last row).
  EXPECT_EQ(RowsWith(frame, Qt::blue).back(), 44);
  EXPECT_EQ(RowsWith(frame, Qt::blue).front(), 15) << "nothing above the base line: no wrap to negative";
}

TEST_F(SpectrumDisplayTest, TypeZeroShowsNoFrameAndNoClock) {
  EXPECT_TRUE(Frame(0, QSize(100, 40), [](ui::TSpectrumPanel& p) { p.FPanelTimeShow = true; }).isNull());
  EXPECT_TRUE(view_->frames.empty());
  EXPECT_FALSE(Frame(3, QSize(100, 40)).isNull());
}

TEST_F(SpectrumDisplayTest, ClockIsDrawnInItsFontAndColour) {
  const QImage frame = Frame(2, QSize(200, 60), [](ui::TSpectrumPanel& p) {
    p.FPanelTimeShow = true;
    p.FPanelTimeX = 120;
    p.FPanelTimeY = 30;
    p.FPanelTimeFColor = Qt::yellow;
    p.FPanelTimeFSize = 12;
    p.ClockTime = [] { return QTime(21, 5, 33); };
    p.ClockLocale = QLocale(QLocale::English, QLocale::UnitedStates);
  });
  ASSERT_FALSE(frame.isNull());
  SaveGrab(frame, "spectrum_clock.png");
  int yellow = 0;
  QRect box;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x)
      if (frame.pixel(x, y) == QColor(Qt::yellow).rgb()) ++yellow, box |= QRect(x, y, 1, 1);
  EXPECT_GT(yellow, 20);
  EXPECT_GE(box.left(), 120);
  EXPECT_GE(box.top(), 30);
}

TEST(SpectrumClockText, LocaleTimeWithoutZone) {
  struct Case {
    QLocale locale;
    bool seconds;
    const char* expected;
  };
  const QTime evening(21, 5, 33);
  const Case cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), false, "9:05 PM"},
      {QLocale(QLocale::English, QLocale::UnitedStates), true, "9:05:33 PM"},
      {QLocale(QLocale::German, QLocale::Germany), false, "21:05"},
      {QLocale(QLocale::German, QLocale::Germany), true, "21:05:33"},
      // The zone comes first in this locale's long format.
      {QLocale(QLocale::Chinese, QLocale::China), true, "21:05:33"},
      // AM/PM first.
      {QLocale(QLocale::Korean, QLocale::SouthKorea), false, "\354\230\244\355\233\204 9:05"},
      // A short format with seconds still loses them.
      {QLocale::c(), false, "21:05"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::ClockText(evening, c.seconds, c.locale), QString::fromUtf8(c.expected))
        << c.locale.name().toStdString() << (c.seconds ? " with seconds" : "");
  }
}

}  // namespace
