// The window's side of the header visualisation: the player's paint hook
// draws into the window's record, whose frames reach HeaderSpectrum; the
// box's place in the header and its size follow the layout.

#include <QEvent>

#include "media/playback/bass_player.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/visualisation/spectrum_player_source.h"
#include "ui/main/visualisation/spectrum_settings.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

// Moves and resizes of the box or the header rebuild the images.
class SpectrumGeometryWatch : public QObject {
 public:
  SpectrumGeometryWatch(QObject* parent, std::function<void()> changed)
      : QObject(parent), changed_(std::move(changed)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) changed_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> changed_;
};

}  // namespace

void TForm1::CreateSpectrumPanel() {
  spectrumView_.Attach(HeaderSpectrum);
  SpectrumPanel.Panel = &spectrumView_;
  PlaceSpectrum();
  auto* watch = new SpectrumGeometryWatch(this, [this] { PlaceSpectrum(); });
  HeaderSpectrum->installEventFilter(watch);
  MainPanelHeader->installEventFilter(watch);
  if (!AudioPlayer) return;
  AudioPlayer->Updater.PaintSpectrum = [this] {
    if (AudioPlayer) PaintSpectrum(SpectrumPanel, PlayerSpectrumSource(*AudioPlayer));
  };
}

void TForm1::PlaceSpectrum() {
  // The box's place in the header picks the part of the header gradient behind it.
  SpectrumPanel.SpectrumLeft = HeaderSpectrum->x();
  SpectrumPanel.SpectrumTop = HeaderSpectrum->y();
  SpectrumPanel.UpdateSpectrum = true;
}

void TForm1::FillSpectrumPanel() { FillSpectrumPanelFromSettings(SpectrumPanel, SettingsValues::Instance()); }

}  // namespace ui
