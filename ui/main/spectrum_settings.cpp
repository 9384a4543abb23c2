/*
 * Copies the spectrum and VU-meter settings and the header colours into a TSpectrumPanel, using a
 * built-in default for each control the settings hold no entry for, and sets UpdateSpectrum once
 * every field is filled.
 */
#include "ui/main/spectrum_settings.h"

#include "ui/main/settings_values.h"

#include <QGuiApplication>
#include <QPalette>

namespace ui {

namespace {

// Checks Has first, so a control with no entry gives the fallback instead of reaching the typed
// read for an unknown name.
int IntegerOr(const SettingsValues& values, const QString& control, int fallback) {
  return values.Has(control) ? values.Integer(control) : fallback;
}

QColor ColourOr(const SettingsValues& values, const QString& control, const QColor& fallback) {
  return values.Has(control) ? values.Colour(control) : fallback;
}

}  // namespace

void FillSpectrumPanelFromSettings(TSpectrumPanel& panel, const SettingsValues& values) {
  const int type = IntegerOr(values, QStringLiteral("SettingsPlayTagPlayerSpectrum"), 3);
  // A stored type outside 0 to 3 is ignored and the panel keeps its current SpectrumType: a stored
  // 7 changes nothing, while a missing entry gives 3.
  if (type >= 0 && type <= 3) panel.SpectrumType = type;
  panel.SpectrumWidth = IntegerOr(values, QStringLiteral("SettingsPlayTagPlayerSpectrumWidth"), 5);
  panel.SpectrumSize = IntegerOr(values, QStringLiteral("SettingsPlayTagPlayerSpectrumSize"), 1);
  panel.VUMeter = IntegerOr(values, QStringLiteral("SettingsPlayTagPlayerVuMeter"), 1);

  // The start colour's default follows the application palette's Base colour rather than a fixed
  // one.
  const QColor window = QGuiApplication::palette().color(QPalette::Base);
  panel.Spectrum1 = ColourOr(values, QStringLiteral("SettingsFormHeaderSpectrumStartColor"), window);
  panel.Spectrum2 = ColourOr(values, QStringLiteral("SettingsFormHeaderSpectrumMiddleColor"), QColor(0xC0, 0xC0, 0xC0));
  panel.Spectrum3 = ColourOr(values, QStringLiteral("SettingsFormHeaderSpectrumEndColor"), Qt::red);
  panel.WaveRight = ColourOr(values, QStringLiteral("SettingsFormHeaderWaveRightColor"), Qt::white);
  panel.WaveLeft = ColourOr(values, QStringLiteral("SettingsFormHeaderWaveLeftColor"), Qt::black);
  panel.FormLineBorderColor = ColourOr(values, QStringLiteral("SettingsFormLineBorderColor"), Qt::black);
  panel.GradientStartColor = ColourOr(values, QStringLiteral("SettingsFormHeaderGradientStartColor"), Qt::black);
  panel.GradientEndColor = ColourOr(values, QStringLiteral("SettingsFormHeaderGradientEndColor"), Qt::gray);
  panel.UpdateSpectrum = true;
}

}  // namespace ui
