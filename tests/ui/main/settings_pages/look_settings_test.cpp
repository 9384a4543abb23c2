// The look section ("Form"): damaged and hand-edited files through the whole
// load, a file written by python3's configparser saved back unchanged, and
// the look applied to the shown window, probed on its widgets and pixels.

#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>

#include "tests/support/peer_tools.h"
#include "tests/ui/main/settings_pages/settings_form_fixture.h"
#include "tests/ui/operations/dialog_test_support.h"
#include "ui/main/settings_pages/settings_page_binding.h"
#include "ui/main/window/colour_constants.h"
#include "ui/main/window/look_style.h"

namespace {

using test_support::InodeOf;
using test_support::ReadFileBytes;
using test_support::RunPython;

// The settings form fixture, used as it stands.
class LookSettingsTest : public test_support::SettingsFormTest {};

QString S(const char* text) { return QString::fromLatin1(text); }

// Dereferenced without a check, so only names known to be in the colour table may be passed.
platform::ini::ColorValue Named(const char* name) {
  return *platform::ini::ColorFromText(S(name), ui::ColourConstants());
}

// Each case writes a one-line "Form" section, loads everything and checks the entry; the file must
// stay byte for byte as it was.
TEST_F(LookSettingsTest, DamagedValuesLoadAsBuiltAndTheFileStaysUntouched) {
  struct Case {
    const char* line;  // the "Form" line of the file
    std::function<void(const ui::SettingsValues&)> check;
  };
  const ui::SettingsValues& v = values();
  const auto builtFont = ui::FormFont();
  // Traced: a misspelt colour gives clSilver; a font with six fields instead of seven gives the
  // whole built font; border size 99 gives 1 and rounding -4 gives 0; progress bar size 7 and
  // "two" give 1; font sizes 500 and 0 give 8; "yes" reads as true; lines without a key are
  // skipped and the valid line after them is still read.
  const Case cases[] = {
      {"SettingsFormGroupBorderColor=clSilverr",
       [](const ui::SettingsValues& s) { EXPECT_EQ(s.Get(S("SettingsFormGroupBorderColor")).value.colour, Named("clSilver")); }},
      {"SettingsFormSelectedTabColor=",
       [](const ui::SettingsValues& s) {
         // An empty colour value loads the entry's built colour, grey.
         EXPECT_EQ(s.Get(S("SettingsFormSelectedTabColorFont")).value.colour, Named("clGray"));
       }},
      {"SettingsFormTabFont=Tahoma,8,clRed,0,0,0",
       [&](const ui::SettingsValues& s) { EXPECT_EQ(s.Get(S("SettingsFormTabColorFont")).value.font, builtFont); }},
      {"SettingsFormBorderSize=99", [](const ui::SettingsValues& s) { EXPECT_EQ(s.Integer(S("SettingsFormBorderSize")), 1); }},
      {"SettingsFormBorderSizeRounding=-4",
       [](const ui::SettingsValues& s) { EXPECT_EQ(s.Integer(S("SettingsFormBorderSizeRounding")), 0); }},
      {"SettingsFormHeaderProgressBarSize=7",
       [](const ui::SettingsValues& s) { EXPECT_EQ(s.Integer(S("SettingsFormHeaderProgressBarSize")), 1); }},
      {"SettingsFormHeaderProgressBarPosSize=two",
       [](const ui::SettingsValues& s) { EXPECT_EQ(s.Integer(S("SettingsFormHeaderProgressBarPosSize")), 1); }},
      {"SettingsFormFooterFontColor=Tahoma,500,clWindow,0,0,0,0",
       [](const ui::SettingsValues& s) { EXPECT_EQ(s.Get(S("SettingsFormFooterFontColor")).value.font.size, 8); }},
      {"SettingsFormButtonNormalFont=Tahoma,0,clWindowText,0,0,0,0",
       [](const ui::SettingsValues& s) {
         // A size of 0 loads as 8 points, like the 500 above.
         EXPECT_EQ(s.Get(S("SettingsFormButtonNormalColorFont")).value.font.size, 8);
       }},
      {"SettingsFormHeaderFontColor=No Such Family,9,clWindow,1,0,0,0",
       [](const ui::SettingsValues& s) {
         const auto& font = s.Get(S("SettingsFormHeaderFontColor")).value.font;
         EXPECT_EQ(font.name, S("No Such Family")) << "an unknown family is kept";
         EXPECT_EQ(font.size, 9);
         EXPECT_TRUE(font.bold);
         // The QFont built from the entry lists a fallback family beside the stored name, so text
         // still renders.
         EXPECT_TRUE(s.Font(S("SettingsFormHeaderFontColor")).families().contains(S("DejaVu Sans")));
       }},
      {"SettingsFormTabVisibleCheckBox=yes",
       [](const ui::SettingsValues& s) { EXPECT_TRUE(s.Boolean(S("SettingsFormTabVisibleCheckBox"))); }},
      {"\x01\x02 garbage without equals\r\n=\r\n===\r\nSettingsFormBorderSize=4",
       [](const ui::SettingsValues& s) { EXPECT_EQ(s.Integer(S("SettingsFormBorderSize")), 4); }},
  };
  (void)v;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Reset keeps one case's values from passing into the next.
    values().Reset();
    // CRLF line ends, as the file would have on another platform.
    WriteSettings(QByteArray("[Form]\r\n") + c.line + "\r\n");
    const QByteArray before = ReadFileBytes(settings);
    const ino_t inode = InodeOf(settings);
    const QDateTime modified = QFileInfo(settings).lastModified();
    form->LoadAllSettings();
    c.check(values());
    // The three checks together catch a rewrite with other bytes, a replaced file and a rewrite in
    // place with the same bytes.
    EXPECT_EQ(ReadFileBytes(settings), before) << "loading never writes";
    EXPECT_EQ(InodeOf(settings), inode);
    EXPECT_EQ(QFileInfo(settings).lastModified(), modified);
    // The load applies the look and must leave the guard flag off afterwards.
    EXPECT_FALSE(core::ApplyingLook);
  }

  // A file without the section, and a settings "file" that is a folder, give the built look.
  values().SetInteger(S("SettingsFormBorderSize"), 9);
  // The key sits under a different section and must not be read.
  WriteSettings("[Other]\nSettingsFormBorderSize=5\n");
  form->LoadAllSettings();
  EXPECT_EQ(values().Integer(S("SettingsFormBorderSize")), 1);
  QFile::remove(settings);
  // A directory at the settings path cannot be read as a file, and the look still loads as built.
  ASSERT_TRUE(QDir().mkpath(settings));
  values().SetInteger(S("SettingsFormBorderSize"), 9);
  form->LoadAllSettings();
  EXPECT_EQ(values().Integer(S("SettingsFormBorderSize")), 1);
}

TEST_F(LookSettingsTest, DamagedValuesAreWrittenMendedAtTheNextSave) {
  // Three damaged values of three kinds: an integer out of range, an alignment stored in another
  // form, and an unknown colour name.
  WriteSettings("[Form]\nSettingsFormBorderSize=99\nSettingsFormHeaderTextAlign=0\nSettingsFormGroupBorderColor=nope\n");
  form->LoadAllSettings();
  form->SaveAllSettings();
  EXPECT_EQ(StoredForm(S("SettingsFormBorderSize")), S("1"));
  EXPECT_EQ(StoredForm(S("SettingsFormHeaderTextAlign")), S("3")) << "0 shows right-aligned and is stored as 3";
  EXPECT_EQ(StoredForm(S("SettingsFormGroupBorderColor")), S("clSilver"));
}

// Every "Form" key as python3's configparser writes it (lower-case keys,
// blanks round "="), with CRLF line ends, comments, an unknown key, a colour
// in "$" form and a font with blanks: a save without edits leaves the file
// byte for byte and inode for inode; one edit changes one line, and
// configparser still reads every key.
TEST_F(LookSettingsTest, ConfigparserFileSurvivesASaveUnchangedAndOneEditChangesOneLine) {
  // The other sections as the program writes them, so only "Form" is in question.
  form->LoadAllSettings();
  // Brings every other section into the program's own written form, so the later byte comparison
  // judges "Form" alone.
  form->SaveAllSettings();
  // The values match the defaults the section is built from below.
  values().Reset();

  QJsonObject look;
  const platform::ini::ColorNames& names = ui::ColourConstants();
  // Every "Form" key with its default, in the text form the program writes.
  for (const ui::SettingsValues::Entry* e : values().Section(S("Form"))) {
    const ui::SettingValue& d = e->defaults;
    switch (e->kind) {
      case ui::SettingKind::Integer:
      case ui::SettingKind::Boolean:
        // A boolean is written as its integer, 0 or 1.
        look.insert(e->key, QString::number(d.integer));
        break;
      case ui::SettingKind::Colour:
        look.insert(e->key, platform::ini::ColorToText(d.colour, names));
        break;
      case ui::SettingKind::Font:
        look.insert(e->key, form->LMDIniCtrl1.FontToText(d.font));
        break;
      case ui::SettingKind::FontAndColour:
        look.insert(e->key, form->LMDIniCtrl1.FontToText(d.font));
        // A font-and-colour entry fills two keys.
        look.insert(e->colourKey, platform::ini::ColorToText(d.colour, names));
        break;
      // Other kinds have no "Form" key to fill.
      default:
        break;
    }
  }
  look.insert(S("SettingsFormColorColor"), S("$00808080"));                    // clGray
  // Blanks after the commas; it must load as the built font.
  look.insert(S("SettingsFormColorFont"), S("Tahoma, 8, clWindowText,0,0,0,0"));  // the built font, with blanks
  look.insert(S("SettingsFormLineBorderColor"), S("clRed"));
  look.insert(S("SettingsFormBorderSize"), S("3"));
  // A key the program does not know, which a save must keep.
  look.insert(S("SettingsFormUnknownKey"), S("kept as it is"));
  // The script replaces the "Form" section, writes the file after a comment line, then turns every
  // line end into CRLF; LF is made first so existing CRLF does not become CR CR LF. configparser
  // lower-cases keys and writes them as "key = value".
  const QString script = S(R"(
import configparser, json, sys
path, look = sys.argv[1], json.loads(sys.argv[2])
c = configparser.ConfigParser(interpolation=None)
c.read(path, encoding="utf-8")
c["Form"] = look
with open(path, "w", encoding="utf-8") as f:
    f.write("; written by hand\r\n")
    c.write(f)
data = open(path, "rb").read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
open(path, "wb").write(data)
)");
  // The whole JSON object goes in one compact argument.
  const auto wrote = RunPython(script, {settings, QString::fromUtf8(QJsonDocument(look).toJson(QJsonDocument::Compact))});
  ASSERT_EQ(wrote.exitCode, 0) << wrote.err.toStdString();

  const QByteArray before = ReadFileBytes(settings);
  // Confirms the file is in configparser's lower-case, blank-padded form before the program reads
  // it.
  ASSERT_TRUE(before.contains("settingsformbordersize = 3\r\n")) << before.toStdString();
  const ino_t inode = InodeOf(settings);
  form->LoadAllSettings();
  // Keys are found despite their case and the blanks round "=".
  EXPECT_EQ(values().Integer(S("SettingsFormBorderSize")), 3);
  EXPECT_EQ(values().Colour(S("SettingsFormLineBorderColor")), QColor(Qt::red));
  form->SaveAllSettings();
  // With no edits, the save must leave every byte and the inode alone.
  EXPECT_EQ(ReadFileBytes(settings), before) << "a save without edits changes nothing";
  EXPECT_EQ(InodeOf(settings), inode);

  values().SetColour(S("SettingsFormGroupBorderColor"), Named("clBlue"));
  form->SaveAllSettings();
  const QList<QByteArray> old = before.split('\n');
  const QList<QByteArray> now = ReadFileBytes(settings).split('\n');
  // Lines are split on LF, so a CR stays at the end of its line and counts in the comparison.
  ASSERT_EQ(old.size(), now.size());
  int differing = 0;
  for (int i = 0; i < old.size(); ++i) differing += old[i] == now[i] ? 0 : 1;
  // Only the edited colour line may differ.
  EXPECT_EQ(differing, 1);

  const QString read = S(R"(
import configparser, json, sys
c = configparser.ConfigParser(interpolation=None)
c.read(sys.argv[1], encoding="utf-8")
print(json.dumps(dict(c["Form"])))
)");
  const auto back = RunPython(read, {settings});
  ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
  const QJsonObject got = QJsonDocument::fromJson(back.out.toUtf8()).object();
  // configparser lower-cases keys on reading, so each key is looked up in lower case.
  for (auto it = look.begin(); it != look.end(); ++it)
    EXPECT_TRUE(got.contains(it.key().toLower())) << it.key().toStdString();
  EXPECT_EQ(got.value(S("settingsformgroupbordercolor")).toString(), S("clBlue"));
}

TEST_F(LookSettingsTest, TheLookShowsOnTheWindow) {
  ShowForm();
  ui::SettingsValues& s = values();
  s.SetColour(S("SettingsFormLineBorderColor"), Named("clRed"));
  s.SetInteger(S("SettingsFormBorderSize"), 4);
  platform::ini::IniFont big = ui::FormFont();
  big.size = 20;
  s.SetFont(S("SettingsFormHeaderFontColor"), big);
  big.size = 15;
  s.SetFont(S("SettingsFormFooterFontColor"), big);
  s.SetBoolean(S("SettingsFormTabVisibleCheckBox"), false);
  s.SetInteger(S("SettingsFormHeaderTextAlign"), 0);
  // Applied in full before the pixels are read.
  form->ApplyLookSettings();
  QApplication::processEvents();

  // The frame: four pixels of the single-line border colour.
  const QImage shot = form->grab().toImage();
  // Pixels 1 and 3 from the left edge are red and pixel 6 is not, so the frame ends within the
  // first six pixels.
  EXPECT_EQ(QColor(shot.pixel(1, shot.height() / 2)), QColor(Qt::red));
  EXPECT_EQ(QColor(shot.pixel(3, shot.height() / 2)), QColor(Qt::red));
  EXPECT_NE(QColor(shot.pixel(6, shot.height() / 2)), QColor(Qt::red));

  EXPECT_EQ(form->HeaderSongInfo->font().pointSize(), 13) << "whatever size the header font has";
  EXPECT_EQ(form->HeaderSongInfoTime->font().pointSize(), 6);
  EXPECT_EQ(form->MainPanelFooter->font().pointSize(), 8);
  EXPECT_EQ(form->MainPanelFooter->height(), 23);

  EXPECT_FALSE(form->MainPageControl->TabsVisible());
  // With the tabs hidden, the first footer label's left margin is 10.
  EXPECT_EQ(form->FooterStatus1label1->contentsMargins().left(), 10);
  s.SetBoolean(S("SettingsFormTabVisibleCheckBox"), true);  // the page handler applies it: the form is shown
  EXPECT_TRUE(form->MainPageControl->TabsVisible());
  // Shown tabs add 14 + 34 to the 10: 58, the same as the second label's.
  EXPECT_EQ(form->FooterStatus1label1->contentsMargins().left(), 14 + 34 + 10);
  EXPECT_EQ(form->FooterStatus2label1->contentsMargins().left(), 58);

  EXPECT_EQ(s.Integer(S("SettingsFormHeaderTextAlign")), 3);
  EXPECT_TRUE(form->HeaderSongInfo->alignment() & Qt::AlignRight);
  // 4 reads back as 1 and puts the text on the left.
  s.SetInteger(S("SettingsFormHeaderTextAlign"), 4);
  EXPECT_EQ(s.Integer(S("SettingsFormHeaderTextAlign")), 1);
  EXPECT_TRUE(form->HeaderSongInfo->alignment() & Qt::AlignLeft);

  // Rounded corners cut the window's corner and follow a resize.
  s.SetInteger(S("SettingsFormBorderSizeRounding"), 10);
  // With a 10-pixel rounding, the top-left corner pixel falls outside the mask.
  EXPECT_FALSE(form->mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(form->mask().contains(QPoint(form->width() / 2, form->height() / 2)));
  // The shrink moves the bottom-right corner, which must be cut again.
  form->resize(form->width() - 40, form->height() - 30);
  QApplication::processEvents();
  EXPECT_FALSE(form->mask().contains(QPoint(form->width() - 1, form->height() - 1))) << "the new corner is cut";
  EXPECT_TRUE(form->mask().contains(QPoint(form->width() - 12, form->height() / 2)));
  s.SetInteger(S("SettingsFormBorderSizeRounding"), 0);
  // A rounding of 0 drops the mask entirely.
  EXPECT_TRUE(form->mask().isEmpty());

  // The lyrics memo takes the song panel's first font at 8 points, its first
  // colour for the ground and its third for the frame.
  s.SetColour(S("SettingsLibrarySongColor1"), Named("clYellow"));
  s.SetColour(S("SettingsLibrarySongColor3"), Named("clBlue"));
  // The lyrics memo's font and colours are expected after this explicit apply.
  form->ApplyLookSettings();
  EXPECT_EQ(form->PlaylistLyrics->font().pointSize(), 8);
  form->MainPageControl->SetActivePage(form->MainPlayerTab);
  form->ShowPlaylistLyrics(S("Words"));
  QApplication::processEvents();
  const QImage lyrics = form->PlaylistLyrics->grab().toImage();
  ASSERT_GE(lyrics.width(), 100);
  ASSERT_GE(lyrics.height(), 50);
  const int middle = lyrics.height() / 2;
  // Both side edges show the frame colour, blue; a point near the bottom inside shows the yellow
  // ground.
  EXPECT_EQ(QColor(lyrics.pixel(0, middle)), QColor(Qt::blue));
  EXPECT_EQ(QColor(lyrics.pixel(lyrics.width() - 1, middle)), QColor(Qt::blue));
  EXPECT_EQ(QColor(lyrics.pixel(5, lyrics.height() - 5)), QColor(Qt::yellow));
}

// A colour edit repaints the window in the new colour and restyles no
// control: the style paints from the look's colours.
TEST_F(LookSettingsTest, AColourEditRepaintsWithoutRestylingAControl) {
  ShowForm();
  form->SettingsPageControl->SetActivePageIndex(3);
  QApplication::processEvents();
  // The first group box on the form page.
  QGroupBox* group = form->findChild<QGroupBox*>();
  ASSERT_TRUE(group);
  // Counts StyleChange events; returning false lets every event go on to its target.
  struct StyleChanges : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::StyleChange) ++count;
      return false;
    }
  } changes;
  // Installed on the application, the filter sees the events of every object.
  qApp->installEventFilter(&changes);
  values().SetColour(S("SettingsFormGroupBorderColor"), Named("clRed"));
  QApplication::processEvents();
  qApp->removeEventFilter(&changes);
  // No control was restyled; the new colour must still show in the grab.
  EXPECT_EQ(changes.count, 0);
  const QImage shot = group->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(0, shot.height() / 2)), QColor(Qt::red));
  EXPECT_EQ(QColor(shot.pixel(shot.width() - 1, shot.height() / 2)), QColor(Qt::red));
  // Left, right and bottom edges all take the red.
  EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() - 1)), QColor(Qt::red));
}

// A push button's face and caption by its state: the states' own colours
// where they are set, else the normal ones; the settings pages' buttons keep
// the platform's face but show the states.
TEST_F(LookSettingsTest, PushButtonsShowTheirStatesColours) {
  ShowForm();
  ui::SettingsValues& s = values();
  s.SetColour(S("SettingsFormButtonNormalColorFont"), Named("clRed"));
  s.SetColour(S("SettingsFormButtonHooverColor"), Named("clLime"));
  s.SetColour(S("SettingsFormButtonHooverTextColor"), Named("clYellow"));
  s.SetColour(S("SettingsFormButtonPressedColor"), Named("clBlue"));
  s.SetColour(S("SettingsFormButtonNormalBorderColor"), Named("clFuchsia"));
  QPushButton* settingsButton = nullptr;
  // Exact class match, so subclasses such as the colour-and-font buttons are left out.
  for (QPushButton* b : form->findChildren<QPushButton*>())
    if (b->metaObject() == &QPushButton::staticMetaObject && b->objectName().startsWith(S("Settings")) &&
        (!settingsButton || b->text().size() > settingsButton->text().size()))
      settingsButton = b;  // the one with the longest caption
  ASSERT_TRUE(settingsButton);
  struct Case {
    QPushButton* button;
    QStyle::State state;
    QColor face;
    QColor caption;  // invalid: the palette's
  };
  const QColor platformFace = settingsButton->palette().color(QPalette::Button);
  const QColor platformText = form->MainSettingSave->palette().color(QPalette::ButtonText);
  // clLime is expected to equal Qt::green and clFuchsia Qt::magenta; the settings button keeps the
  // platform face when normal and shows the state colours on hover.
  const Case cases[] = {
      {form->MainSettingSave, {}, Qt::red, platformText},
      {form->MainSettingSave, QStyle::State_MouseOver, Qt::green, Qt::yellow},
      {form->MainSettingSave, QStyle::State_MouseOver | QStyle::State_Sunken, Qt::blue, Qt::yellow},
      {settingsButton, {}, platformFace, platformText},
      {settingsButton, QStyle::State_MouseOver, Qt::green, Qt::yellow},
  };
  for (const Case& c : cases) {
    // A large caption, whose strokes have pixels of the caption's colour itself.
    QFont big = c.button->font();
    // 24 points gives strokes thick enough to hold pixels of the exact caption colour.
    big.setPointSize(24);
    QStyleOptionButton option;
    // initFrom takes the palette, font and state from the live button.
    option.initFrom(c.button);
    option.text = c.button->text();
    option.fontMetrics = QFontMetrics(big);
    // Room for the caption plus 40 pixels, 50 high.
    option.rect = QRect(0, 0, option.fontMetrics.horizontalAdvance(option.text) + 40, 50);
    // Hover, press and focus from the live widget are cleared, so only the case's state is drawn.
    option.state = (option.state & ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_HasFocus)) | c.state;
    QImage image(option.rect.size(), QImage::Format_RGB32);
    // Black first, so no unpainted pixel can pass for the expected face or caption.
    image.fill(Qt::black);
    {
      // The painter must end before the image is read, hence the inner scope.
      QPainter painter(&image);
      painter.setFont(big);
      c.button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, c.button);
    }
    const std::string what = c.button->objectName().toStdString() + " state " + std::to_string(int(c.state));
    // The border, Qt::magenta, at the left edge.
    EXPECT_EQ(QColor(image.pixel(0, 25)), QColor(Qt::magenta)) << what;
    // Four pixels in lies the face.
    EXPECT_EQ(QColor(image.pixel(4, 25)), c.face) << what;
    int caption = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) caption += QColor(image.pixel(x, y)) == c.caption ? 1 : 0;
    // Antialiasing blends edges, but more than five pixels must carry the caption colour exactly.
    EXPECT_GT(caption, 5) << what;
  }
}

// The look reaches the window's dialogs; a window not under it keeps the
// platform's look.
TEST_F(LookSettingsTest, DialogsOfTheWindowTakeTheLookOtherWindowsDoNot) {
  ShowForm();
  values().SetColour(S("SettingsFormGroupBorderColor"), Named("clRed"));
  // The dialog is a child of the form, so it falls under its look.
  QDialog dialog(form.get());
  // A top-level widget with no parent.
  QWidget stranger;
  for (QWidget* window : {static_cast<QWidget*>(&dialog), &stranger}) {
    // Each group box is owned by its window and deleted with it.
    auto* group = new QGroupBox(S("Group"), window);
    group->setGeometry(10, 10, 200, 80);
  }
  // Left edge pixel, half way down the group box.
  const auto edge = [](QWidget* window) {
    QGroupBox* group = window->findChild<QGroupBox*>();
    const QImage shot = group->grab().toImage();
    return QColor(shot.pixel(0, shot.height() / 2));
  };
  EXPECT_EQ(edge(&dialog), QColor(Qt::red));
  EXPECT_NE(edge(&stranger), QColor(Qt::red));
}

// The button colour reaches the window's push buttons; the settings pages'
// own (plain ones and the colour-and-font buttons) keep the platform's ground.
TEST_F(LookSettingsTest, TheButtonColourGoesToTheWindowsButtonsNotToTheSettingsPages) {
  ShowForm();
  values().SetColour(S("SettingsFormButtonNormalColorFont"), Named("clRed"));
  QApplication::processEvents();
  QPushButton* settingsButton = nullptr;
  ui::TColourFontButton* colourButton = nullptr;
  // The colour-and-font class is checked first, so those buttons never count as plain settings
  // buttons; the last match of each kind is kept.
  for (QPushButton* b : form->findChildren<QPushButton*>()) {
    if (auto* c = dynamic_cast<ui::TColourFontButton*>(b))
      colourButton = c;
    else if (b->objectName().startsWith(S("Settings")))
      settingsButton = b;
  }
  ASSERT_TRUE(settingsButton && colourButton);
  const auto ground = [](QWidget* w) {
    // At least 60 x 24, so the pixel at x 4, half way down, lies on the face.
    w->resize(w->sizeHint().expandedTo(QSize(60, 24)));
    return QColor(w->grab().toImage().pixel(4, w->height() / 2));
  };
  EXPECT_EQ(ground(form->MainSettingSave), QColor(Qt::red));
  EXPECT_NE(ground(settingsButton), QColor(Qt::red)) << settingsButton->objectName().toStdString();
  EXPECT_NE(ground(colourButton), QColor(Qt::red)) << colourButton->objectName().toStdString();
}

// A dark header gradient end colour is the general page's ground: its
// captions and group titles turn light to be read there, while the other
// pages, on the platform's light ground, keep dark texts; the edits keep
// their own dark text on their own light face.
TEST_F(LookSettingsTest, TheGeneralPagesTextsAreReadableOnADarkGround) {
  ShowForm();
  form->ShowView(0);
  // Navy, a dark colour, as the end of the header gradient.
  values().SetColour(S("SettingsFormHeaderGradientEndColor"), Named("clNavy"));
  QApplication::processEvents();
  // Light and dark pixels inside Widget's rectangle of Page's picture.
  struct Counts {
    int light = 0, dark = 0;
  };
  // The page is grabbed and the widget's rectangle, or the given part of it in widget coordinates,
  // is mapped onto the page; pixels of lightness over 200 count as light and under 40 as dark, and
  // those in between are ignored.
  const auto count = [](QWidget* page, QWidget* widget, QRect part = {}) {
    const QImage shot = page->grab().toImage();
    if (part.isNull()) part = widget->rect();
    const QRect area(widget->mapTo(page, part.topLeft()), part.size());
    Counts c;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor p = shot.pixelColor(x, y);
        if (p.lightness() > 200) ++c.light;
        if (p.lightness() < 40) ++c.dark;
      }
    return c;
  };
  // Finds a label by its exact text; when none matches, the failure is recorded and null is
  // returned for the caller to assert on.
  const auto label = [](QWidget* page, const char* text) {
    for (QLabel* l : page->findChildren<QLabel*>())
      if (l->text() == S(text)) return l;
    ADD_FAILURE() << text;
    return static_cast<QLabel*>(nullptr);
  };

  // Index 0 is the general page.
  form->SettingsPageControl->SetActivePageIndex(0);
  QApplication::processEvents();
  QWidget* general = form->SettingsGeneralTab;
  test_support::GrabDialog(*general, "settings_general_dark.png");
  QLabel* email = label(general, "Enter your email address");
  ASSERT_TRUE(email);
  const Counts caption = count(general, email);
  EXPECT_GT(caption.light, 20) << "the caption reads light on navy";
  auto* group = general->findChild<QGroupBox*>(S("SettingsGeneralCddbGroup"));
  ASSERT_TRUE(group);
  // Assumes the title starts 8 pixels in at the top of the group box, one line of its font high.
  const QRect title(8, 0, group->fontMetrics().horizontalAdvance(group->title()), group->fontMetrics().height());
  EXPECT_GT(count(general, group, title).light, 20) << "the group title too";
  QWidget* edit = form->SettingsPages().Widget(S("SettingsGeneralCddbEmail"));
  // A text gives the edit glyphs to count.
  values().SetText(S("SettingsGeneralCddbEmail"), S("me@example.net"));
  QApplication::processEvents();
  EXPECT_GT(count(general, edit).dark, 10) << "an edit's text stays dark on its light face";

  // The form page, on the platform's light ground.
  form->SettingsPageControl->SetActivePageIndex(3);
  QApplication::processEvents();
  QWidget* formPage = form->SettingsFormTab;
  QLabel* other = formPage->findChild<QLabel*>();
  ASSERT_TRUE(other);
  const Counts light = count(formPage, other);
  EXPECT_GT(light.dark, 10) << "dark on the platform's ground: " << other->text().toStdString();
}

// Black or white where a text would not read on its ground; a readable text keeps its colour.
TEST(LookStyleText, ReadableOnItsGround) {
  struct Case {
    QColor text, ground, expected;
  };
  // Black on navy turns white; black on white stays; dark grey on a slightly lighter grey turns
  // white; light grey on pale yellow turns black; yellow on navy stays; with an invalid ground the
  // text keeps its colour.
  const Case cases[] = {
      {Qt::black, QColor(0, 0, 128), Qt::white},
      {Qt::black, Qt::white, Qt::black},
      {QColor(0x20, 0x20, 0x20), QColor(0x30, 0x30, 0x30), Qt::white},
      {QColor(0xe0, 0xe0, 0xe0), QColor(0xf0, 0xf0, 0x80), Qt::black},
      {Qt::yellow, QColor(0, 0, 128), Qt::yellow},
      {Qt::black, QColor(), Qt::black},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::LookStyle::ReadableOn(c.text, c.ground), c.expected)
        << c.text.name().toStdString() << " on " << c.ground.name().toStdString();
}

TEST_F(LookSettingsTest, AnApplyInsideAnApplyDoesNothing) {
  ShowForm();
  values().SetColour(S("SettingsFormLineBorderColor"), Named("clRed"));
  // The border is red at this point.
  const QColor before = form->MainPanelBorder->Color();
  // Marks a look apply as already running.
  core::ApplyingLook = true;
  values().SetColour(S("SettingsFormLineBorderColor"), Named("clLime"));
  // Neither the colour edit nor this apply may change the border.
  form->ApplyLookSettings();
  EXPECT_EQ(form->MainPanelBorder->Color(), before);
  core::ApplyingLook = false;
  form->ApplyLookSettings();
  // With the flag off, the apply sets clLime, expected as Qt::green.
  EXPECT_EQ(form->MainPanelBorder->Color(), QColor(Qt::green));
  EXPECT_EQ(core::WindowUpdateLockDepth(), 0) << "the apply unlocks what it locked";
}

}  // namespace
