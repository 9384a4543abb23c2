// The look section of the settings file ("Form"): colours, fonts, frame and
// the header button pictures, loaded, saved and applied to the window.
//
// Loading never writes and never fails: a value that does not read as its
// kind, an integer outside its limits or a font that is no font gives the
// built value, and Save then writes the mended one. The pictures are in
// header_button_pictures.cpp.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVariant>

#include "core/program_flags.h"
#include "core/widgets/window_helpers.h"
#include "platform/web/web_pane.h"
#include "ui/main/settings/settings_store_io.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/colour_constants.h"
#include "ui/main/window/look_style.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

const QString kSection = QStringLiteral("Form");

// The built sizes of the footer, the header and the fonts they show. The
// header keeps the shell's 76 pixels: it holds the 60-pixel visualisation
// and the song's two lines, which 62 would cut.
constexpr int kFooterHeight = 23;
constexpr int kHeaderHeight = 76;
constexpr int kFooterFontPoints = 8;
constexpr int kHeaderTimePoints = 6;
constexpr int kHeaderSongPoints = 13;
constexpr int kMemoFontPoints = 8;
// The tab strip of the main page control as built: its left margin and
// height. The footer's texts start right of it while the tabs show.
constexpr int kTabsLeftMargin = 14;
constexpr int kTabsHeight = 34;
constexpr int kFooterTextGap = 10;
// A font size outside this is damage: the built size stands.
constexpr int kMinFontPoints = 1;
constexpr int kMaxFontPoints = 200;

QString S(const char* text) { return QString::fromLatin1(text); }
SettingsValues& Values() { return SettingsValues::Instance(); }

// A font value as the look takes it: seven fields with a usable size, else the built font.
platform::ini::IniFont ReadLookFont(const platform::ini::IniFile& ini, const QString& key,
                                    const platform::ini::IniFont& built) {
  platform::ini::IniFont font = built;
  if (!ini.ReadFont(kSection, key, font)) return built;
  if (font.size < kMinFontPoints || font.size > kMaxFontPoints) font.size = built.size;
  return font;
}

void ReadLookEntry(const platform::ini::IniFile& ini, const SettingsValues::Entry& e) {
  SettingsValues& s = Values();
  switch (e.kind) {
    case SettingKind::Integer: {
      const int value = ini.ReadInteger(kSection, e.key, e.defaults.integer);
      s.SetInteger(e.control, value < e.minimum || value > e.maximum ? e.defaults.integer : value);
      break;
    }
    case SettingKind::Font:
      s.SetFont(e.control, ReadLookFont(ini, e.key, e.defaults.font));
      break;
    case SettingKind::FontAndColour:
      s.SetFont(e.control, ReadLookFont(ini, e.key, e.defaults.font));
      s.SetColour(e.control, ini.ReadColor(kSection, e.colourKey,
                                           platform::ini::ColorToText(e.defaults.colour, ini.ColorNameTable())));
      break;
    default:
      settings_io::ReadEntry(ini, s, e);
      break;
  }
}

QColor C(const char* control) { return Values().Colour(S(control)); }

// A colour of the look, or none for a colour left to the platform.
QColor LookColour(const char* control) { return ToQColor(Values().Get(S(control)).value.colour); }

// The colours the window's style paints the buttons, edits and groups in.
LookColours LookStyleColours() {
  LookColours c;
  c.buttonFace = LookColour("SettingsFormButtonNormalColorFont");
  c.buttonHoverFace = LookColour("SettingsFormButtonHooverColor");
  c.buttonHoverText = LookColour("SettingsFormButtonHooverTextColor");
  c.buttonPressedFace = LookColour("SettingsFormButtonPressedColor");
  c.buttonPressedText = LookColour("SettingsFormButtonPressedTextColor");
  c.border = LookColour("SettingsFormButtonNormalBorderColor");
  c.groupBorder = LookColour("SettingsFormGroupBorderColor");
  return c;
}

void SetGround(QWidget* w, const QColor& colour) {
  if (!w) return;
  if (auto* panel = dynamic_cast<TPanel*>(w)) {
    panel->SetColor(colour);
    return;
  }
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void SetFontWithColour(QWidget* w, QFont font, const QColor& colour, int points) {
  if (!w) return;
  font.setPointSize(points);
  w->setFont(font);
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::Text, colour);
  w->setPalette(p);
}

// Corners rounded by Radius (the region's corner values are twice it); none at 0.
void RoundCorners(QWidget* w, int radius) {
  if (!w) return;
  if (radius <= 0) {
    w->clearMask();
    return;
  }
  QPainterPath path;
  path.addRoundedRect(QRectF(w->rect()), radius, radius);
  w->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void SetLeftMargin(QWidget* label, int margin) {
  if (!label) return;
  QMargins m = label->contentsMargins();
  if (m.left() == margin) return;
  m.setLeft(margin);
  label->setContentsMargins(m);
}

}  // namespace

void TForm1::LoadLookSettings() {
  const QString file = LMDIniCtrl1.FileName();
  const QFileInfo info(file);
  if (info.exists() && !info.isReadable())
    qWarning("the settings file %s cannot be read; the built-in look stays", qPrintable(file));
  else if (info.exists() && !LMDIniCtrl1.SectionExists(kSection))
    qWarning("the settings file %s has no section \"Form\"; the built-in look stays", qPrintable(file));
  for (const SettingsValues::Entry* e : Values().Section(kSection)) ReadLookEntry(LMDIniCtrl1, *e);

  // These panels paint every pixel of themselves (or a box that fills them
  // does): nothing needs to be cleared before they paint.
  for (QWidget* panel : {static_cast<QWidget*>(PanelPlaylistPanel), static_cast<QWidget*>(PanelAlbumPanel),
                         static_cast<QWidget*>(PanelRadioPanel), static_cast<QWidget*>(MainPanelHeader),
                         static_cast<QWidget*>(MainPanelFooter), static_cast<QWidget*>(FooterStatus2),
                         static_cast<QWidget*>(FooterStatus1)})
    if (panel) panel->setAttribute(Qt::WA_OpaquePaintEvent);

  // The whole load applies the look once at its end, with the panel pages'
  // colours loaded: applying it here too would restyle every control twice
  // (a style sheet change costs tens of milliseconds on the full window).
  if (!settingsLoading_) ApplyLookSettings();
}

void TForm1::SaveLookSettings() {
  settings_io::WriteSection(LMDIniCtrl1, kSection, Values().Section(kSection));
  SaveHeaderButtonPictures();
}

void TForm1::ApplyLookSettings() {
  {
    core::ApplyingGuard applying(core::ApplyingLook);
    if (!applying.Active()) return;
    // The nested lock is paired whatever it answers: its depth counts the calls.
    core::LockWindowUpdateNested(this);
    // A failure part way ends the apply; the flag and the lock are released all the same.
    struct Release {
      ~Release() {
        core::SettingsChanged = true;
        core::LockWindowUpdateNested(nullptr);
      }
    } release;
    ApplyLookToControls();
  }
  // The header's pictures are drawn on the colours just applied.
  CreateBitmaps();
}

void TForm1::ApplyLookToControls() {
  SettingsValues& s = Values();
  // The rounded corners follow the frame's size from the first apply on.
  if (MainPanelBorder && !lookResizeHooked_) {
    lookResizeHooked_ = true;
    auto before = MainPanelBorder->OnResize;
    MainPanelBorder->OnResize = [this, before](TPanel* p) {
      if (before) before(p);
      const int radius = Values().Integer(S("SettingsFormBorderSizeRounding"));
      RoundCorners(this, radius);
      RoundCorners(MainPanelClient, radius);
    };
  }
  try {
    const QColor end = C("SettingsFormHeaderGradientEndColor");
    for (QWidget* w : {MainSettingsTab, static_cast<QWidget*>(MainPageControl), static_cast<QWidget*>(MainPanelControl)})
      SetGround(w, end);

    // The song line's alignment: 0 is right (and is stored so), anything
    // but 2 and 3 is left (and is stored as 1).
    const QString align = S("SettingsFormHeaderTextAlign");
    if (s.Integer(align) == 0) s.SetInteger(align, 3);
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (s.Integer(align) == 2) {
      horizontal = Qt::AlignHCenter;
    } else if (s.Integer(align) == 3) {
      horizontal = Qt::AlignRight;
    } else {
      s.SetInteger(align, 1);
    }
    if (HeaderSongInfo) HeaderSongInfo->setAlignment(horizontal | Qt::AlignVCenter);

    // Fonts; the footer and the header lines keep their built sizes whatever the fonts say.
    const QString footer = S("SettingsFormFooterFontColor");
    const QString header = S("SettingsFormHeaderFontColor");
    SetFontWithColour(MainPanelFooter, s.Font(footer), s.FontColour(footer), kFooterFontPoints);
    SetFontWithColour(HeaderSongInfo, s.Font(header), s.FontColour(header), kHeaderSongPoints);
    SetFontWithColour(HeaderSongInfoWeb, s.Font(header), s.FontColour(header), kHeaderSongPoints);
    SetFontWithColour(HeaderSongInfoTime, s.Font(header), s.FontColour(header), kHeaderTimePoints);

    for (QWidget* w : {MainAlbumTab, MainRadioTab, MainPlayerTab, MainSettingsTab, SettingsGeneralTab}) SetGround(w, end);
    if (MainPageControl) MainPageControl->setFont(s.Font(S("SettingsFormColorFont")));

    if (MainPanelBorder) MainPanelBorder->SetColor(C("SettingsFormLineBorderColor"));
    if (MainPanelClient) MainPanelClient->SetColor(end);

    const int radius = s.Integer(S("SettingsFormBorderSizeRounding"));
    RoundCorners(this, radius);
    RoundCorners(MainPanelClient, radius);

    const int border = s.Integer(S("SettingsFormBorderSize"));
    if (MainPanelBorder && MainPanelBorder->layout())
      MainPanelBorder->layout()->setContentsMargins(border, border, border, border);

    if (MainPanelFooter) MainPanelFooter->setFixedHeight(kFooterHeight);
    if (MainPanelHeader) MainPanelHeader->setFixedHeight(kHeaderHeight);

    const bool tabs = s.Boolean(S("SettingsFormTabVisibleCheckBox"));
    if (MainPageControl) MainPageControl->SetTabsVisible(tabs);
    const int footerLeft = tabs ? kTabsLeftMargin + kTabsHeight + kFooterTextGap : kFooterTextGap;
    SetLeftMargin(FooterStatus1label1, footerLeft);
    SetLeftMargin(FooterStatus2label1, footerLeft);

    // The button fonts and the speed buttons' texts; the window's style
    // paints the faces, states and borders below.
    const QFont buttonFont = s.Font(S("SettingsFormButtonNormalColorFont"));
    const QColor speedText = s.FontColour(footer);
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
      try {
        // Only what differs is set: each change makes the control lay out and repaint.
        if (auto* speed = dynamic_cast<TSpeedButton*>(b)) {
          if (speed->palette().color(QPalette::ButtonText) == speedText) continue;
          QPalette p = speed->palette();
          p.setColor(QPalette::ButtonText, speedText);
          speed->setPalette(p);
        } else if (b->metaObject() == &QPushButton::staticMetaObject && !LookStyle::IsSettingsPageButton(b) &&
                   b->font() != buttonFont) {
          b->setFont(buttonFont);
        }
      } catch (...) {
        // One control that cannot take its look keeps its old one.
      }
    }
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>()) {
      QFont font = memo == PlaylistLyrics ? s.Font(S("SettingsLibrarySongDetail1Font1")) : memo->font();
      font.setPointSize(kMemoFontPoints);
      if (memo->font() != font) memo->setFont(font);
      if (memo == PlaylistLyrics) {
        QPalette p = memo->palette();
        p.setColor(QPalette::Text, s.FontColour(S("SettingsLibrarySongDetail1Font1")));
        p.setColor(QPalette::Base, C("SettingsLibrarySongColor1"));
        if (p != memo->palette()) memo->setPalette(p);
        LookStyle::SetFrameColour(memo, C("SettingsLibrarySongColor3"));
      }
    }
    // The style paints from the colours: a change repaints and restyles nothing.
    LookStyle& look = LookStyle::Installed();
    look.SetRoot(this);
    if (look.SetColours(LookStyleColours())) {
      update();
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible() && look.Covers(window)) window->update();
    }
    // The tabs paint from their own colours, which the style does not hold.
    for (QTabBar* bar : findChildren<QTabBar*>()) bar->update();
    LookStyle::SetFrameColour(PanelAlbumImage, C("SettingsLibraryTopColor2"));
    LookStyle::SetFrameColour(PanelPlaylistImage, C("SettingsLibraryTopColor2"));

    for (const SettingsValues::Entry* e : s.Section(kSection)) s.ClearEdited(e->control);
  } catch (const std::exception& e) {
    qWarning("applying the look stopped: %s", e.what());
  }
}

}  // namespace ui
