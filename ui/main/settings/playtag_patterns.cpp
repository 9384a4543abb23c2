/*
 * Derives the tag code's option texts from settings values, captions the tag-kind boxes, and maps
 * driver list items to driver numbers and back. The two pattern functions read checkboxes by name
 * through SettingsValues::Boolean and turn each into a "1" or "0". The two driver functions share
 * one item table, whose index is the driver number.
 */
#include "ui/main/settings/playtag_patterns.h"

#include <QStringList>

#include "core/messages.h"
#include "ui/main/settings/settings_values.h"

namespace ui {

namespace {

// The position of each text is its driver number. Both driver functions rely on this order and on
// the three entries.
const char* const kDriverItems[] = {"DirectX", "Wasapi", "Asio"};

QChar Digit(bool on) { return on ? u'1' : u'0'; }

}  // namespace

QString TagKindPattern(const SettingsValues& values) {
  // Each group's boxes: SettingsPlayTagTag<format><kind>.
  struct Group {
    const char* format;
    const char* own;
  };
  // The Mp3 group's own-tag box uses kind "APE". With every box checked, the pattern is
  // "1111-1111-1111-1111".
  static const Group groups[] = {{"Ape", "APE"}, {"Flac", "FLA"}, {"Ogg", "OGG"}, {"Mp3", "APE"}};
  QString pattern;
  for (const Group& g : groups) {
    if (!pattern.isEmpty()) pattern += u'-';
    const QString prefix = QStringLiteral("SettingsPlayTagTag") + QLatin1String(g.format);
    for (const char* kind : {"v11", "v23", g.own, "DEL"}) pattern += Digit(values.Boolean(prefix + QLatin1String(kind)));
  }
  return pattern;
}

QString ShownFieldPattern(const SettingsValues& values) {
  auto on = [&](const char* control) { return values.Boolean(QString::fromLatin1(control)); };
  // Positions 10 and 12 have no box and stay "1". Lyrics and art are inverted, so a checked
  // removal box gives "0".
  QString pattern(14, u'1');
  pattern[0] = Digit(on("SettingsPlayTAGConductor"));
  pattern[1] = Digit(on("SettingsPlayTAGComposer"));
  pattern[2] = Digit(on("SettingsPlayTAGPerformer"));
  pattern[3] = Digit(on("SettingsPlayTAGGroup"));
  pattern[4] = Digit(on("SettingsPlayTAGMood"));
  pattern[5] = Digit(on("SettingsPlayTAGArchive"));
  pattern[6] = Digit(on("SettingsPlayTAGBpm"));
  pattern[7] = Digit(on("SettingsPlayTAGReleased"));
  pattern[8] = Digit(!on("SettingsPlayTAGLyrics"));
  pattern[9] = Digit(on("SettingsPlayTAGVolume"));
  pattern[11] = Digit(on("SettingsPlayTAGPlaycount"));
  pattern[13] = Digit(!on("SettingsPlayTAGArt"));
  return pattern;
}

QString TagKindBoxCaption(const QString& control, bool version24) {
  static const struct {
    const char* kind;
    const char* caption;
  } kCaptions[] = {{"v11", "Save as ID3 v1.1 tag"}, {"v23", "Save as ID3 v2.3 tag"}, {"APE", "Save as APE v2 tag"},
                   {"FLA", "Save as FLAC tag"},     {"OGG", "Save as OGG tag"},      {"DEL", "Delete unused tags"}};
  // The first kind that ends the control name wins. A name matching no kind gets an empty caption.
  for (const auto& [kind, builtIn] : kCaptions) {
    if (!control.endsWith(QLatin1String(kind))) continue;
    QString caption = core::GetCaptionText(QStringLiteral("Form1"), control, QString::fromLatin1(builtIn));
    // Only a v23 box is changed, by replacing "2.3" in whichever text was looked up.
    if (version24 && QLatin1String(kind) == QLatin1String("v23"))
      caption.replace(QStringLiteral("2.3"), QStringLiteral("2.4"));
    return caption;
  }
  return {};
}

int DriverOfItem(const QString& item) {
  // The item text must match exactly, case included.
  for (int driver = 0; driver < 3; ++driver)
    if (item == QLatin1String(kDriverItems[driver])) return driver;
  return -1;
}

QString ItemOfDriver(int driver) {
  return driver >= 0 && driver < 3 ? QString::fromLatin1(kDriverItems[driver]) : QString();
}

}  // namespace ui
