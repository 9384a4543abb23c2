/*
 * Copies the visualisation's kind, bar sizes and colours from the settings values into a
 * TSpectrumPanel. It then sets UpdateSpectrum so that the next PaintSpectrum rebuilds the images
 * from them.
 */
#include "ui/main/visualisation/spectrum_settings.h"

#include "ui/main/settings/settings_values.h"

namespace ui {

void FillSpectrumPanelFromSettings(TSpectrumPanel& panel, const SettingsValues& values) {
  const int type = values.ItemIndex(QStringLiteral("SettingsPlayTagPlayerSpectrum"));
  // No selection keeps the kind shown so far.
  if (type >= 0 && type <= 3) panel.SpectrumType = type;
  panel.SpectrumWidth = values.Integer(QStringLiteral("SettingsPlayTagPlayerSpectrumWidth"));
  // A SpectrumSize of 0 or less leaves the bars without segment gaps when the images are rebuilt.
  panel.SpectrumSize = values.Integer(QStringLiteral("SettingsPlayTagPlayerSpectrumSize"));
  // The item index is stored as it is: 0 gives two thin bars at the bottom, and any other value
  // gives the two large half-height bars.
  panel.VUMeter = values.ItemIndex(QStringLiteral("SettingsPlayTagPlayerVuMeter"));

  panel.Spectrum1 = values.Colour(QStringLiteral("SettingsFormHeaderSpectrumStartColor"));
  panel.Spectrum2 = values.Colour(QStringLiteral("SettingsFormHeaderSpectrumMiddleColor"));
  panel.Spectrum3 = values.Colour(QStringLiteral("SettingsFormHeaderSpectrumEndColor"));
  panel.WaveRight = values.Colour(QStringLiteral("SettingsFormHeaderWaveRightColor"));
  panel.WaveLeft = values.Colour(QStringLiteral("SettingsFormHeaderWaveLeftColor"));
  panel.FormLineBorderColor = values.Colour(QStringLiteral("SettingsFormLineBorderColor"));
  panel.GradientStartColor = values.Colour(QStringLiteral("SettingsFormHeaderGradientStartColor"));
  panel.GradientEndColor = values.Colour(QStringLiteral("SettingsFormHeaderGradientEndColor"));
  // The images still hold the old colours, so the next PaintSpectrum rebuilds them first.
  panel.UpdateSpectrum = true;
}

}  // namespace ui
