// The form-settings page: colours and fonts of the frame, tabs, buttons,
// header and footer, the frame's width and rounding, the header text, progress
// bar and visualisation colours. "As built" colours without a design colour
// are clDefault.

#include "ui/main/settings/settings_values_entries.h"

namespace ui::settings_entries {

std::vector<Entry> LookEntries() {
  const QString s = QStringLiteral("Form");
  return {
      FontAndColour(s, "SettingsFormColorFont", "SettingsFormColorFont", "SettingsFormColorColor", "clGray"),
      Colour(s, "SettingsFormGroupBorderColor", "clSilver"),
      Colour(s, "SettingsFormLineBorderColor", "clDefault"),
      // a frame wider or rounder than 25 pixels would leave little window
      Integer(s, "SettingsFormBorderSize", 1, 0, 25),
      FontAndColour(s, "SettingsFormTabColorFont", "SettingsFormTabFont", "SettingsFormTabColor", "clSilver"),
      Boolean(s, "SettingsFormTabVisibleCheckBox", true),
      Integer(s, "SettingsFormBorderSizeRounding", 0, 0, 25),
      FontAndColour(s, "SettingsFormSelectedTabColorFont", "SettingsFormSelectedTabFont",
                    "SettingsFormSelectedTabColor", "clGray"),
      Colour(s, "SettingsFormSelectedTabTopColor", "clMenuHighlight"),
      FontAndColour(s, "SettingsFormButtonNormalColorFont", "SettingsFormButtonNormalFont",
                    "SettingsFormButtonNormalColor", "clDefault"),
      Colour(s, "SettingsFormButtonHooverTextColor", "clDefault"),
      Colour(s, "SettingsFormButtonHooverColor", "clDefault"),
      Colour(s, "SettingsFormButtonPressedTextColor", "clDefault"),
      Colour(s, "SettingsFormButtonPressedColor", "clDefault"),
      Colour(s, "SettingsFormButtonNormalBorderColor", "clWindowFrame"),
      Colour(s, "SettingsFormHeaderGradientStartColor", "clBlack"),
      Colour(s, "SettingsFormHeaderGradientEndColor", "clGray"),
      Font(s, "SettingsFormHeaderFontColor", BuiltFont(8, "clWindow")),
      // 1 left, 2 centred, 3 right; the apply mends other values, so the edit keeps them
      Integer(s, "SettingsFormHeaderTextAlign", 2),
      Colour(s, "SettingsFormHeaderProgressBarColor", "clWindow"),
      Integer(s, "SettingsFormHeaderProgressBarSize", 1, 1, 2),
      Colour(s, "SettingsFormHeaderProgressBarPosColor", "clHighlight"),
      Integer(s, "SettingsFormHeaderProgressBarPosSize", 1, 1, 2),
      Colour(s, "SettingsFormHeaderSpectrumStartColor", "clWindow"),
      Boolean(s, "SettingsFormHeaderSpectrumStartColorShowTime", false),
      Colour(s, "SettingsFormHeaderSpectrumMiddleColor", "clSilver"),
      Colour(s, "SettingsFormHeaderSpectrumEndColor", "clRed"),
      Colour(s, "SettingsFormHeaderWaveRightColor", "clWhite"),
      Colour(s, "SettingsFormHeaderWaveLeftColor", "clBlack"),
      Colour(s, "SettingsFormFooterGradientStartColor", "clGray"),
      Colour(s, "SettingsFormFooterGradientEndColor", "clBlack"),
      Font(s, "SettingsFormFooterFontColor", BuiltFont(8, "clWindow")),
  };
}

}  // namespace ui::settings_entries
