#pragma once
// The visualisation's look from the live settings values: its kind and sizes
// from the player page, its colours from the look page. The clock has no
// setting and is left as it is (off).

#include "ui/main/visualisation/spectrum_panel.h"

namespace ui {

class SettingsValues;

// Fills Panel and marks its images for rebuilding.
void FillSpectrumPanelFromSettings(TSpectrumPanel& panel, const SettingsValues& values);

}  // namespace ui
