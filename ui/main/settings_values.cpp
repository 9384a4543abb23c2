/*
 * Holds a table of named settings, each an Entry of one kind, seeded from built-in defaults. One
 * shared instance is made on the first call to Instance(), and its constructor calls Reset.
 * Readers look an entry up by control name and turn its stored value into Qt types. Setters check
 * the entry's kind through Editable, store the value, then tell every registered observer the
 * control's name. AddObserver returns an id, which RemoveObserver takes.
 */
#include "ui/main/settings_values.h"

#include "ui/main/colour_constants.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <stdexcept>

namespace ui {

using platform::ini::ColorValue;
using platform::ini::IniFont;

namespace {

// Looks the name up among ColourConstants; a name that is not found gives kClDefault.
ColorValue Named(const char* name) {
  return platform::ini::ColorFromText(QString::fromLatin1(name), ColourConstants()).value_or(kClDefault);
}

// The Entry fields are, in order: control, kind, integer, colour, font and text. Booleans keep 1
// or 0 in the integer field.
SettingsValues::Entry Integer(const char* control, int value) {
  return {QString::fromLatin1(control), SettingKind::Integer, value, 0, {}, {}};
}
SettingsValues::Entry Boolean(const char* control, bool value) {
  return {QString::fromLatin1(control), SettingKind::Boolean, value ? 1 : 0, 0, {}, {}};
}
SettingsValues::Entry Colour(const char* control, const char* colour) {
  return {QString::fromLatin1(control), SettingKind::Colour, 0, Named(colour), {}, {}};
}
// The colour field takes the named colour, while the font from FormFont carries its own colour,
// clWindowText.
SettingsValues::Entry FontAndColour(const char* control, const char* colour) {
  return {QString::fromLatin1(control), SettingKind::FontAndColour, 0, Named(colour), FormFont(), {}};
}

// Built-in defaults: "as built" colours without a design colour are clDefault.
std::vector<SettingsValues::Entry> Defaults() {
  // A fresh list is built on each call; Reset calls it twice.
  return {
      // the frame, tabs, header and footer
      Colour("SettingsFormLineBorderColor", "clDefault"),
      Integer("SettingsFormBorderSize", 1),
      Integer("SettingsFormBorderSizeRounding", 0),
      Boolean("SettingsFormTabVisibleCheckBox", true),
      FontAndColour("SettingsFormColorFont", "clGray"),
      FontAndColour("SettingsFormTabColorFont", "clSilver"),
      FontAndColour("SettingsFormSelectedTabColorFont", "clGray"),
      Colour("SettingsFormHeaderGradientStartColor", "clBlack"),
      Colour("SettingsFormHeaderGradientEndColor", "clGray"),
      Colour("SettingsFormFooterGradientStartColor", "clGray"),
      Colour("SettingsFormFooterGradientEndColor", "clBlack"),
      // the library panels
      Integer("SettingsLibraryPanelBorderWidth", 5),
      Integer("SettingsLibraryPanelBorderHeight", 5),
      Colour("SettingsLibraryTopColor1", "clMedGray"),
      Colour("SettingsLibraryTopColor2", "clBlack"),
  };
}

}  // namespace

// The other IniFont fields keep their defaults.
IniFont FormFont() {
  IniFont font;
  font.name = QStringLiteral("Tahoma");
  font.size = 8;
  font.color = Named("clWindowText");
  return font;
}

SettingsValues::SettingsValues() { Reset(); }

SettingsValues& SettingsValues::Instance() {
  static SettingsValues values;
  return values;
}

// Clearing first drops any entry not in the defaults; a later duplicate name replaces an earlier
// one. Observers are told only after every default is back in place.
void SettingsValues::Reset() {
  entries_.clear();
  for (Entry& e : Defaults()) entries_.insert(e.control, e);
  for (const Entry& e : Defaults()) Changed(e.control);
}

// Every reader and setter goes through here, so an unknown name throws std::out_of_range naming
// the control.
const SettingsValues::Entry& SettingsValues::Get(const QString& control) const {
  const auto it = entries_.constFind(control);
  if (it == entries_.constEnd()) throw std::out_of_range("unknown setting " + control.toStdString());
  return *it;
}

// The names are returned sorted, whatever order the table keeps them in.
std::vector<QString> SettingsValues::Controls() const {
  std::vector<QString> out(entries_.keyBegin(), entries_.keyEnd());
  std::sort(out.begin(), out.end());
  return out;
}

int SettingsValues::Integer(const QString& control) const { return Get(control).integer; }
// Any nonzero stored integer reads as true.
bool SettingsValues::Boolean(const QString& control) const { return Get(control).integer != 0; }
QColor SettingsValues::Colour(const QString& control) const {
  return ToQColor(Get(control).colour, QGuiApplication::palette().color(QPalette::Window));
}
QString SettingsValues::Text(const QString& control) const { return Get(control).text; }

QFont SettingsValues::Font(const QString& control) const {
  const IniFont& f = Get(control).font;
  QFont font(f.name);
  // Tahoma is rarely installed here; the look stays close with DejaVu Sans.
  font.setFamilies({f.name, QStringLiteral("DejaVu Sans")});
  // A size of zero or below becomes 1 point.
  font.setPointSize(std::max(1, f.size));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeOut);
  return font;
}

// Reads the font's own colour, not the entry's colour field.
QColor SettingsValues::FontColour(const QString& control) const { return ToQColor(Get(control).font.color); }

// Get is called only for its throw on an unknown name. Colour and font setters are also accepted
// on FontAndColour entries: SetColour on "SettingsFormColorFont" writes its colour field, and
// SetFont writes its font. Any other mismatch throws std::invalid_argument before anything is
// stored.
SettingsValues::Entry& SettingsValues::Editable(const QString& control, SettingKind kind) {
  Get(control);
  Entry& e = entries_[control];
  const bool fits = e.kind == kind || (kind == SettingKind::Colour && e.kind == SettingKind::FontAndColour) ||
                    (kind == SettingKind::Font && e.kind == SettingKind::FontAndColour);
  if (!fits) throw std::invalid_argument("setting " + control.toStdString() + " is of another kind");
  return e;
}

// Observers are told only after the value is stored; a throw skips the notice.
void SettingsValues::SetInteger(const QString& control, int value) {
  Editable(control, SettingKind::Integer).integer = value;
  Changed(control);
}

void SettingsValues::SetBoolean(const QString& control, bool value) {
  Editable(control, SettingKind::Boolean).integer = value ? 1 : 0;
  Changed(control);
}

void SettingsValues::SetColour(const QString& control, ColorValue value) {
  Editable(control, SettingKind::Colour).colour = value;
  Changed(control);
}

void SettingsValues::SetFont(const QString& control, const IniFont& value) {
  Editable(control, SettingKind::Font).font = value;
  Changed(control);
}

void SettingsValues::SetText(const QString& control, const QString& value) {
  Editable(control, SettingKind::Text).text = value;
  Changed(control);
}

// Ids count up from nextObserver_, one per call.
int SettingsValues::AddObserver(Observer observer) {
  observers_.emplace_back(nextObserver_, std::move(observer));
  return nextObserver_++;
}

// An id that is not registered removes nothing.
void SettingsValues::RemoveObserver(int id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

// Observers are called on a copy of the list, so an observer may add or remove observers during a
// notice without upsetting the loop. One removed mid-notice is still called this round.
void SettingsValues::Changed(const QString& control) {
  const auto observers = observers_;
  for (const auto& [id, observer] : observers) observer(control);
}

}  // namespace ui
