// The settings pages' handlers. They follow the settings values rather than
// the widgets, so a value changed by code (a key, a layout step) takes effect
// as a user's edit does. While the whole load runs they wait: each section
// applies itself once at its end.

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

#include "core/messages.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/widgets/key_state.h"
#include "platform/ini/ini_file.h"
#include "ui/main/settings_pages/settings_page_binding.h"
#include "ui/main/window/colour_constants.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

QString S(const char* text) { return QString::fromLatin1(text); }
SettingsValues& Values() { return SettingsValues::Instance(); }

bool Is(const QString& control, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return control == QLatin1String(n); });
}

bool IsLibraryArtSwitch(const QString& control) {
  return Is(control, {"SettingsLibraryArtTopBottom", "SettingsLibraryDetail1Align", "SettingsLibraryDetail2Align",
                      "SettingsLibraryDetail3Align", "SettingsLibraryDetail4Align", "SettingsLibraryRatingTopLeft",
                      "SettingsLibraryDetailTopAlign"});
}

// Rating spin edits run round: align 1..4 (0 is 4, 5 is 1), type 1..2 (0 is 2,
// 3 is 1). Only the user's step on the spin edit runs round: a value set by
// code or stored (0 has a place of its own for the painters) stays.
void WrapRound(const QString& control, int low, int high) {
  if (!Values().IsEdited(control)) return;
  Values().ClearEdited(control);
  const int value = Values().Integer(control);
  if (value < low) Values().SetInteger(control, high);
  if (value > high) Values().SetInteger(control, low);
}

void Repaint(QWidget* w) {
  if (w) w->update();
}

// The toolbar button's picture on a plain ground, as the toolbar shows it.
QImage ToolbarGlyph(const QImage& picture) {
  QImage glyph(32, 32, QImage::Format_ARGB32_Premultiplied);
  glyph.fill(Qt::transparent);
  if (!picture.isNull()) {
    QPainter p(&glyph);
    p.drawImage(0, 0, picture);
  }
  return glyph;
}

}  // namespace

void TForm1::ConnectSettingsPageHandlers() {
  settingsHandlersObserver_ = Values().AddObserver([this](const QString& control) { SettingsValueChanged(control); });
  for (TSpeedButton* button : SettingsFormToolbuttons) {
    const int index = button->Tag - 1;
    button->SetGlyph(ToolbarGlyph(ImageList1.Picture(index)));
    button->OnMouseEnter = [this, index](TSpeedButton* b) { b->SetGlyph(ToolbarGlyph(ImageList2.Picture(index))); };
    button->OnMouseLeave = [this, index](TSpeedButton* b) { b->SetGlyph(ToolbarGlyph(ImageList1.Picture(index))); };
    // The stop and close pictures are not picked here.
    if (button->Tag == 3 || button->Tag == 7) continue;
    QObject::connect(button, &QToolButton::clicked, this, [this, button] { SettingsFormToolbutton1Click(button); });
  }
}

void TForm1::SettingsValueChanged(const QString& control) {
  if (settingsLoading_ || settingsPickerRunning_) return;
  const SettingsValues::Entry& e = Values().Get(control);
  const QString& section = e.section;
  if (control == QLatin1String("SettingsLibraryTopDetailLyrics")) {
    // It shows at the next top-panel change, resize or start.
    SettingsPlayTagPropertiesChange();
  } else if (section == QLatin1String("Settings")) {
    SettingsGeneralChange();
  } else if (section == QLatin1String("PlayTag")) {
    SettingsPlayTagPropertiesChange();
  } else if (section == QLatin1String("Form")) {
    SettingsPropertiesFormChange();
  } else if (section == QLatin1String("Library")) {
    if (control == QLatin1String("SettingsLibraryRatingAlign"))
      SettingsLibraryRatingAlignPropertiesChange();
    else if (control == QLatin1String("SettingsLibraryRatingType"))
      SettingsLibraryRatingTypePropertiesChange();
    else if (control == QLatin1String("SettingsLibraryArtLeftRight"))
      SettingsLibraryArtLeftRightClick();
    else if (IsLibraryArtSwitch(control))
      SettingsLibraryArtTopBottomClick();
    else if (control == QLatin1String("SettingsLibraryRatingSize") || control.startsWith(S("SettingsRadioDetail")))
      return;  // these show at the next repaint
    else
      SettingsLibraryChange();
  } else if (section == QLatin1String("Album")) {
    if (control.startsWith(S("SettingsLibrarySong"))) {
      SettingsAlbumSideChange();
    } else if (control == QLatin1String("SettingsLibraryTopRatingAlign")) {
      SettingsLibraryTopRatingAlignPropertiesChange();
    } else if (control == QLatin1String("SettingsLibraryTopRatingType")) {
      SettingsLibraryTopRatingTypePropertiesChange();
    } else {
      if (control == QLatin1String("SettingsLibraryTopRatingCornerSize")) SettingsLibraryChange();
      SettingsAlbumTopChange();
    }
  }
}

// ---- general, player and look ------------------------------------------------------------------------

void TForm1::SettingsGeneralChange() {
  if (isVisible()) ApplyGeneralSettings();
}

void TForm1::SettingsPlayTagPropertiesChange() {
  if (isVisible()) ApplyPlayTagSettings();
}

void TForm1::SettingsPropertiesFormChange() {
  if (isVisible()) ApplyLookSettings();
}

bool TForm1::PickColourOrFont(TColourFontButton* button) {
  const QString control = button->objectName();
  const SettingsValues::Entry& e = Values().Get(control);
  const bool font = button->Tag == 2 || (button->Tag == 1 && core::KeyIsDown(Qt::Key_Control));
  // The value is set with the handlers held back: the caller's follow-ups
  // are what runs after a pick.
  settingsPickerRunning_ = true;
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{settingsPickerRunning_};
  if (font) {
    platform::ini::IniFont chosen = e.value.font;
    if (e.kind == SettingKind::Colour) {
      // A colour of its own has no stored font: the dialog shows the button's.
      chosen.name = button->font().family();
      chosen.size = std::max(1, button->font().pointSize());
    }
    if (!ExecFontDialog(chosen)) return false;
    if (e.kind == SettingKind::Colour) {
      QFont shown(chosen.name, chosen.size);
      shown.setBold(chosen.bold);
      shown.setItalic(chosen.italic);
      button->setFont(shown);
      return true;
    }
    Values().MarkEdited(control);
    Values().SetFont(control, chosen);
    return true;
  }
  // A font of its own keeps its colour in the font.
  QColor colour = e.kind == SettingKind::Font ? Values().FontColour(control) : Values().Colour(control);
  if (!ExecColourDialog(colour)) return false;
  Values().MarkEdited(control);
  if (e.kind == SettingKind::Font) {
    platform::ini::IniFont withColour = e.value.font;
    withColour.color = FromQColor(colour);
    Values().SetFont(control, withColour);
  } else {
    Values().SetColour(control, FromQColor(colour));
  }
  return true;
}

void TForm1::SelectColorAndFontClick(TColourFontButton* button) {
  PickColourOrFont(button);
  const QString name = button->objectName();
  // Only the colours the visualisation is drawn on rebuild it.
  SpectrumPanel.UpdateSpectrum = Is(name, {"SettingsFormHeaderGradientStartColor", "SettingsFormHeaderGradientEndColor",
                                           "SettingsFormLineBorderColor"});
  ApplyLookSettings();
  ApplyPlayTagSettings();
}

// ---- library panel -------------------------------------------------------------------------------------

void TForm1::SettingsLibraryChange() {
  SettingsValues& s = Values();
  const int height = s.Integer(S("SettingsLibraryPanelHeight"));
  if (s.Integer(S("SettingsLibraryPanelWidth")) < 2 * height) s.SetInteger(S("SettingsLibraryPanelWidth"), 2 * height);
  ApplyLibraryMargins();
  Repaint(SettingsLibraryLibraryExample);
  if (DBCtrlGrid1) DBCtrlGrid1->update();
  ApplyAlbumPanelLayout();
  ApplyLibraryGridLayout();
  core::SettingsChanged = true;
}

void TForm1::SettingsLibraryPanelColor1Click(TColourFontButton* button) {
  PickColourOrFont(button);
  SettingsAlbumTopChange();
  SettingsLibraryChange();
}

namespace {

// The height the art check boxes measure against: a grid row when the grid
// has fixed counts, else the panel height. A row count of 0 counts as one row.
int ArtPanelHeight(const TDBCtrlGrid* grid) {
  const SettingsValues& s = Values();
  if (s.Boolean(S("SettingsLibraryFixedColumns")) && grid)
    return grid->height() / std::max(1, s.Integer(S("SettingsLibraryPanelRows")));
  return s.Integer(S("SettingsLibraryPanelHeight"));
}

void SetCaption(QWidget* box, const char* key, const char* fallback) {
  if (box) box->setProperty("text", core::GetCaptionText(S("Form1"), S(key), S(fallback)));
}

}  // namespace

void TForm1::SettingsLibraryArtLeftRightClick() {
  SettingsValues& s = Values();
  QWidget* box = settingsPages_ ? settingsPages_->Widget(S("SettingsLibraryArtLeftRight")) : nullptr;
  const int a = ArtPanelHeight(DBCtrlGrid1);
  const int d = s.Integer(S("SettingsLibraryPanelBorderHeight"));
  if (s.Boolean(S("SettingsLibraryArtLeftRight"))) {
    SetCaption(box, "SettingsLibraryArtLeftWidth", "Albumart left, width");
    s.SetInteger(S("SettingsLibraryArtRight"), a - 2 * d - s.Integer(S("SettingsLibraryArtBottom")));
  } else {
    SetCaption(box, "SettingsLibraryArtLeftRight", "Albumart left, right");
    s.SetInteger(S("SettingsLibraryArtRight"), s.Integer(S("SettingsLibraryArtLeft")));
  }
  SettingsLibraryChange();
}

void TForm1::SettingsLibraryArtTopBottomClick() {
  SettingsValues& s = Values();
  QWidget* box = settingsPages_ ? settingsPages_->Widget(S("SettingsLibraryArtTopBottom")) : nullptr;
  const int a = ArtPanelHeight(DBCtrlGrid1);
  const int d = s.Integer(S("SettingsLibraryPanelBorderHeight"));
  if (s.Boolean(S("SettingsLibraryArtTopBottom"))) {
    SetCaption(box, "SettingsLibraryArtTopHeight", "Albumart top, height");
    s.SetInteger(S("SettingsLibraryArtBottom"), a - 2 * d - s.Integer(S("SettingsLibraryArtBottom")));
  } else {
    SetCaption(box, "SettingsLibraryArtTopBottom", "Albumart top, bottom");
    s.SetInteger(S("SettingsLibraryArtBottom"), s.Integer(S("SettingsLibraryArtTop")));
  }
  SettingsLibraryChange();
}

void TForm1::SettingsLibraryRatingAlignPropertiesChange() {
  WrapRound(S("SettingsLibraryRatingAlign"), 1, 4);
  SettingsLibraryChange();
}

void TForm1::SettingsLibraryRatingTypePropertiesChange() {
  WrapRound(S("SettingsLibraryRatingType"), 1, 2);
  SettingsLibraryChange();
}

// ---- top and song panels -------------------------------------------------------------------------------

void TForm1::SettingsAlbumTopChange() {
  ApplyAlbumPanelLayout();
  ApplyLibraryGridLayout();
  ApplyPlaylistPanelLayout();
  ApplyRadioPanelLayout();
  Repaint(SettingsLibraryTopExample);
  core::SettingsChanged = true;
}

void TForm1::SettingsLibraryTopColor1Click(TColourFontButton* button) {
  PickColourOrFont(button);
  SettingsAlbumTopChange();
}

void TForm1::SettingsLibraryTopDetailFont1Click(TColourFontButton* button) {
  PickColourOrFont(button);
  SettingsAlbumTopChange();
}

void TForm1::SettingsLibraryTopRatingAlignPropertiesChange() {
  WrapRound(S("SettingsLibraryTopRatingAlign"), 1, 4);
  ApplyAlbumPanelLayout();
  ApplyLibraryGridLayout();
  Repaint(SettingsLibraryTopExample);
  core::SettingsChanged = true;
}

void TForm1::SettingsLibraryTopRatingTypePropertiesChange() {
  WrapRound(S("SettingsLibraryTopRatingType"), 1, 2);
  ApplyAlbumPanelLayout();
  ApplyLibraryGridLayout();
  Repaint(SettingsLibraryTopExample);
  core::SettingsChanged = true;
}

void TForm1::SettingsAlbumSideChange() {
  if (SettingsLibrarySongExample) SettingsLibrarySongExample->repaint();
  core::SettingsChanged = true;
}

void TForm1::SettingsLibrarySongRadioColor1Click(TColourFontButton* button) {
  PickColourOrFont(button);
  SettingsAlbumSideChange();
  core::SettingsChanged = true;
}

void TForm1::SettingsLibrarySongRadioDetail1Font1Click(TColourFontButton* button) {
  PickColourOrFont(button);
  SettingsAlbumSideChange();
}

// ---- save and layout -----------------------------------------------------------------------------------

void TForm1::MainSettingSaveClick() {
  try {
    SaveAllSettings();
  } catch (const platform::ini::IniWriteError& e) {
    // The values written before the failure stay; the rest are still to be saved.
    core::SettingsChanged = true;
    core::ShowPlainMessage(QString::fromUtf8(e.what()));
  }
}

void TForm1::SettingsPageControlResize() {
  if (!SettingsPageControl || SettingsPageControl->PageCount() == 0) return;
  // The tabs share the bar's width; Qt's tabs do not overlap, so none is added.
  SettingsPageControl->SetTabWidth(SettingsPageControl->width() / SettingsPageControl->PageCount());
}

void TForm1::SettingsLibraryPageControlResize() {
  if (SettingsLibraryPageControl) SettingsLibraryPageControl->SetTabWidth((SettingsLibraryPageControl->width() - 2) / 3);
}

// The halves of the general, play-and-tag and form pages, the tag groups and
// the player's two columns of lists share their room equally through the
// stretch factors their layouts were given: nothing is left to place by hand.
void TForm1::SettingsGeneralPanel1Resize() {}
void TForm1::SettingsPlayTagTabResize() {}
void TForm1::SettingsPlayTagPanel1Resize() {}
void TForm1::SettingsPlayTagPanel2Resize() { SettingsPlayTagPanel1Resize(); }
void TForm1::SettingsFormTabResize() {}

}  // namespace ui
