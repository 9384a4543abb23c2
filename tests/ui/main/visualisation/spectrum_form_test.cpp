// The window's visualisation: the player's ticks draw into HeaderSpectrum
// over the part of the header gradient that lies behind it, wherever the
// layout puts the box.

#include "media/playback/bass_player.h"
#include "tests/media/playback/playback_test_support.h"
#include "tests/ui/main/window/form_startup.h"

namespace {

using test_support::FormStartupTest;

// The header's own background at the box's place, as its painter draws it.
QImage HeaderBehindBox(ui::TForm1& form) {
  const QImage header = form.HeaderBackGround->grab().toImage().convertToFormat(QImage::Format_RGB32);
  return header.copy(QRect(form.HeaderSpectrum->pos(), form.HeaderSpectrum->size()));
}

TEST_F(FormStartupTest, HeaderSpectrumShowsThePlayersFramesOverTheHeader) {
  StartOn(MakeLibrary(QStringLiteral("music")));
  ASSERT_TRUE(form->AudioPlayer);
  // The look of the built settings: spectrum bars, no clock.
  EXPECT_EQ(form->SpectrumPanel.SpectrumType, 3);
  EXPECT_EQ(form->SpectrumPanel.SpectrumWidth, 5);
  EXPECT_FALSE(form->SpectrumPanel.FPanelTimeShow);
  form->show();
  form->resize(900, 600);
  ASSERT_TRUE(WaitFor([this] { return form->HeaderSpectrum->x() > 400; }));

  const QString song = dir.filePath(QStringLiteral("tone.wav"));
  ASSERT_TRUE(playback_test::MakeSine(song, 4.0, 2000, 0.3));
  int statuses = 0;
  form->AudioPlayer->OnPlayStatus = [&](media::playback::TBassPlayer*) { ++statuses; };
  form->AudioPlayer->SetVolume(100);  // the header's volume box starts at 0 until the player settings come
  ASSERT_TRUE(form->AudioPlayer->Play(song));
  ASSERT_TRUE(WaitFor([&] { return statuses >= 8; }, 5000));

  QImage frame = form->HeaderSpectrum->grab().toImage().convertToFormat(QImage::Format_RGB32);
  Grab(QStringLiteral("spectrum_form_header.png"), form->MainPanelHeader);
  EXPECT_EQ(form->SpectrumPanel.SpectrumLeft, form->HeaderSpectrum->x());
  EXPECT_EQ(form->SpectrumPanel.SpectrumTop, form->HeaderSpectrum->y());
  // Above the bars the frame is the header behind the box, row by row.
  const QImage behind = HeaderBehindBox(*form);
  for (int y = 0; y < 10; ++y) EXPECT_EQ(frame.pixel(frame.width() - 1, y), behind.pixel(frame.width() - 1, y)) << y;
  // 2 kHz: bin 23 of 40 bars of 6 bins, bar 3.
  // (Row 31: the even rows are the segment gaps.)
  const int row = frame.height() / 2 + 1;
  int lit = 0;
  for (int x = 0; x < frame.width(); ++x) lit += frame.pixel(x, row) != behind.pixel(x, row);
  EXPECT_GT(lit, 0) << "a bar reaches the middle row";

  // A wider window moves the box: the next frames follow it.
  const int before = form->HeaderSpectrum->x();
  form->resize(1100, 600);
  ASSERT_TRUE(WaitFor([&] { return form->HeaderSpectrum->x() != before; }));
  statuses = 0;
  ASSERT_TRUE(WaitFor([&] { return statuses >= 4; }, 5000));
  EXPECT_EQ(form->SpectrumPanel.SpectrumLeft, form->HeaderSpectrum->x());
  form->AudioPlayer->Stop();
}

}  // namespace
