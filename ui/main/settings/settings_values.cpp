/*
 * Builds one table of entries from the page lists in Defaults, keyed by control name, with order_
 * keeping the definition order that Section follows. Reads go through Get, which throws on an
 * unknown name. Every setter goes through Editable, which checks the name and kind, then builds a
 * full SettingValue and hands it to Store. Store calls the observers through Changed only when the
 * value really differs, and Reset rebuilds the table and notifies once for each control.
 */
#include "ui/main/settings/settings_values.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "ui/main/settings/settings_values_entries.h"
#include "ui/main/window/colour_constants.h"

namespace ui {

using platform::ini::ColorValue;
using platform::ini::IniFont;

namespace {

using namespace settings_entries;

// The general page; it is saved in its own order (settings_store_general.cpp).
std::vector<Entry> GeneralEntries() {
  const QString s = QStringLiteral("Settings");
  return {
      // the two folder pickers show no folder until the store fills them (their
      // defaults lie in the data folder, known only at run time)
      Keyed(Text(s, "SettingsGeneralLocationPlaylist", {}), QStringLiteral("PlaylistPath")),
      Keyed(Text(s, "SettingsGeneralLocationDatabases", {}), QStringLiteral("DatabasesPath")),
      Text(s, "SettingsGeneralFileAssociations", DefaultFileAssociations()),
      Text(s, "SettingsGeneralTemplateNormal", QStringLiteral("A\\ARTIST\\ALBUM\\DISCTRACK - TITLE")),
      Text(s, "SettingsGeneralTemplateVarious", QStringLiteral("A\\ALBUMARTIST\\ALBUM\\DISCTRACK - ARTIST - TITLE")),
      // filled by SettingsGeneralLanguageLoad; stored as the chosen item's text
      Keyed(List(s, "SettingsGeneralLanguage", {}, -1), QStringLiteral("Language")),
      Keyed(Text(s, "SettingsGeneralCddbEmail", QStringLiteral("user@example.org")), QStringLiteral("Email address")),
      // page state
      PageState("SettingsGeneralLanguages", SettingKind::Boolean, 1),   // the language group is visible
      PageState("SettingsPageControl", SettingKind::Integer, 0, 0, 3),  // the active settings page
  };
}

// Every page's entries, each section in its load order.
std::vector<Entry> Defaults() {
  std::vector<Entry> all;
  // Pages are concatenated in this order, and order_ follows it, so Section lists entries page by
  // page in this sequence.
  for (std::vector<Entry> (*page)() : {LookEntries, PlayTagEntries, LibraryEntries, PanelEntries, GeneralEntries}) {
    std::vector<Entry> entries = page();
    all.insert(all.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
  }
  return all;
}

}  // namespace

IniFont FormFont() {
  IniFont font;
  font.name = QStringLiteral("Tahoma");
  font.size = 8;
  font.color = settings_entries::Named("clWindowText");
  return font;
}

QString DefaultFileAssociations() {
  return QStringLiteral(".pdf, .rtf, .nfo, .txt, .url, .zip, .cue, .m3u, .rar, .ini, .mht, .html");
}

// No observer can exist yet, so the Reset here notifies no one.
SettingsValues::SettingsValues() { Reset(); }

SettingsValues& SettingsValues::Instance() {
  static SettingsValues values;
  return values;
}

void SettingsValues::Reset() {
  entries_.clear();
  order_.clear();
  // Each call builds fresh entries, so items, limits and edit marks come back as Defaults builds
  // them. A duplicate name throws after the entries before it were inserted.
  for (Entry& e : Defaults()) {
    // Two entries of one name would leave one of them unreachable.
    if (entries_.contains(e.control)) throw std::logic_error("two settings named " + e.control.toStdString());
    e.value = e.defaults;
    order_.append(e.control);
    entries_.insert(e.control, e);
  }
  // The observers are called over a copy of order_, so one that changes the table does not disturb
  // this loop.
  const QStringList controls = order_;
  for (const QString& control : controls) Changed(control);
}

const SettingsValues::Entry& SettingsValues::Get(const QString& control) const {
  const auto it = entries_.constFind(control);
  if (it == entries_.constEnd()) throw std::out_of_range("unknown setting " + control.toStdString());
  return *it;
}

// Sorted by QString's ordering, which compares UTF-16 code units and is therefore case-sensitive.
std::vector<QString> SettingsValues::Controls() const {
  std::vector<QString> out(entries_.keyBegin(), entries_.keyEnd());
  std::sort(out.begin(), out.end());
  return out;
}

// Matching ignores case, so "settings" finds entries stored under "Settings". An empty name
// returns nothing, so entries with an empty section are never listed.
std::vector<const SettingsValues::Entry*> SettingsValues::Section(const QString& section) const {
  std::vector<const Entry*> out;
  if (section.isEmpty()) return out;
  for (const QString& control : order_) {
    const Entry& e = Get(control);
    if (e.section.compare(section, Qt::CaseInsensitive) == 0) out.push_back(&e);
  }
  return out;
}

int SettingsValues::Integer(const QString& control) const { return Get(control).value.integer; }
bool SettingsValues::Boolean(const QString& control) const { return Get(control).value.integer != 0; }
QColor SettingsValues::Colour(const QString& control) const {
  return ToQColor(Get(control).value.colour, QGuiApplication::palette().color(QPalette::Window));
}
QString SettingsValues::Text(const QString& control) const { return Get(control).value.text; }

QString SettingsValues::ItemText(const QString& control) const {
  const Entry& e = Get(control);
  const int index = e.value.integer;
  return index >= 0 && index < e.items.size() ? e.items[index] : QString();
}

QFont SettingsValues::Font(const QString& control) const {
  const IniFont& f = Get(control).value.font;
  QFont font(f.name);
  // Tahoma is rarely installed here; the look stays close with DejaVu Sans.
  font.setFamilies({f.name, QStringLiteral("DejaVu Sans")});
  // A size below 1, such as 0 or -5, becomes 1 point.
  font.setPointSize(std::max(1, f.size));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeOut);
  return font;
}

QColor SettingsValues::FontColour(const QString& control) const { return ToQColor(Get(control).value.font.color); }

// Get comes first so an unknown name throws out_of_range rather than operator[] inserting an empty
// entry. SetColour and SetFont also fit FontAndColour, and SetInteger fits ItemIndex; any other
// mismatch throws invalid_argument.
SettingsValues::Entry& SettingsValues::Editable(const QString& control, SettingKind kind) {
  Get(control);
  Entry& e = entries_[control];
  const bool fits = e.kind == kind || (kind == SettingKind::Colour && e.kind == SettingKind::FontAndColour) ||
                    (kind == SettingKind::Font && e.kind == SettingKind::FontAndColour) ||
                    (kind == SettingKind::Integer && e.kind == SettingKind::ItemIndex);
  if (!fits) throw std::invalid_argument("setting " + control.toStdString() + " is of another kind");
  return e;
}

// Setting the value already held is silent: no assignment and no observer call.
void SettingsValues::Store(Entry& e, const SettingValue& value) {
  if (e.value == value) return;
  e.value = value;
  Changed(e.control);
}

void SettingsValues::MarkEdited(const QString& control) {
  Get(control);  // an unknown name throws
  entries_[control].edited = true;
}

void SettingsValues::ClearEdited(const QString& control) {
  Get(control);
  entries_[control].edited = false;
}

void SettingsValues::SetInteger(const QString& control, int value) {
  Entry& e = Editable(control, SettingKind::Integer);
  // Each setter starts from the whole current value, so the other fields survive; SetColour on a
  // FontAndColour entry keeps its font.
  SettingValue v = e.value;
  // Example: with three items, 7 becomes 2 and -5 becomes -1; with no items, every value becomes
  // -1.
  if (e.kind == SettingKind::ItemIndex)
    v.integer = std::clamp(value, -1, int(e.items.size()) - 1);
  else
    v.integer = std::clamp(value, e.minimum, e.maximum);
  Store(e, v);
}

void SettingsValues::SetBoolean(const QString& control, bool value) {
  Entry& e = Editable(control, SettingKind::Boolean);
  SettingValue v = e.value;
  v.integer = value ? 1 : 0;
  Store(e, v);
}

void SettingsValues::SetColour(const QString& control, ColorValue value) {
  Entry& e = Editable(control, SettingKind::Colour);
  SettingValue v = e.value;
  v.colour = value;
  Store(e, v);
}

void SettingsValues::SetFont(const QString& control, const IniFont& value) {
  Entry& e = Editable(control, SettingKind::Font);
  SettingValue v = e.value;
  v.font = value;
  Store(e, v);
}

void SettingsValues::SetText(const QString& control, const QString& value) {
  Entry& e = Editable(control, SettingKind::Text);
  SettingValue v = e.value;
  v.text = value;
  Store(e, v);
}

void SettingsValues::SetItems(const QString& control, const QStringList& items) {
  Entry& e = Editable(control, SettingKind::ItemIndex);
  // The items are replaced before the clamp, so it uses the new count: index 4 with a new list of
  // two items becomes 1.
  const bool same = e.items == items;
  e.items = items;
  SettingValue v = e.value;
  v.integer = std::clamp(v.integer, -1, int(items.size()) - 1);
  // New items with an unchanged index still notify once; a clamped index notifies through Store;
  // unchanged items and index notify nothing.
  if (!same && v == e.value) {
    Changed(control);  // the list itself changed
    return;
  }
  Store(e, v);
}

// Ids start at 1 and only grow, so a removed id is never handed out again; removing an unknown id
// does nothing.
int SettingsValues::AddObserver(Observer observer) {
  observers_.emplace_back(nextObserver_, std::move(observer));
  return nextObserver_++;
}

void SettingsValues::RemoveObserver(int id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void SettingsValues::Changed(const QString& control) {
  // Over a copy of the list, an observer may add or remove observers: a new one misses this
  // change, and a removed one still gets it.
  const auto observers = observers_;
  for (const auto& [id, observer] : observers) observer(control);
}

}  // namespace ui
