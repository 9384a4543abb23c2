// The general keys of section "Settings": file locations, file associations,
// templates, the language and the CDDB e-mail address; applying them chooses
// the language file and translates the window.

#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "core/directory_lookups.h"
#include "core/folders.h"
#include "core/messages.h"
#include "core/path_text.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/widgets/form_translation.h"
#include "core/widgets/window_helpers.h"
#include "media/cddb/cddb_info.h"
#include "ui/main/settings/settings_store_io.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kLanguageList = QStringLiteral("SettingsGeneralLanguage");
const QString kLanguageGroup = QStringLiteral("SettingsGeneralLanguages");

// The text keys of the page, by the control that holds each (its entry names
// the key); a default of nullptr is the control's built value. The two folders
// lie in the data folder unless the user chose others; an empty folder value
// counts as missing.
struct GeneralKey {
  const char* control;
  QString (*folderDefault)();
};

// In the order they load.
const GeneralKey kGeneralKeys[] = {
    {"SettingsGeneralLocationPlaylist", [] { return core::DataFolder + QStringLiteral("playlists"); }},
    {"SettingsGeneralLocationDatabases", [] { return core::DataFolder + QStringLiteral("databases"); }},
    {"SettingsGeneralFileAssociations", nullptr},
    {"SettingsGeneralTemplateNormal", nullptr},
    {"SettingsGeneralTemplateVarious", nullptr},
};
const char kEmailControl[] = "SettingsGeneralCddbEmail";

// In the order they are saved; the language goes between the associations and the e-mail.
const char* const kGeneralSaveOrder[] = {"SettingsGeneralLocationPlaylist", "SettingsGeneralLocationDatabases",
                                         "SettingsGeneralTemplateNormal", "SettingsGeneralTemplateVarious",
                                         "SettingsGeneralFileAssociations"};

// The pop-up menus that repeat a main-menu branch: source and target, by name.
// A pair is copied once both menus exist.
const std::pair<const char*, const char*> kPopupCopies[] = {
    {"MainMenuPlaylist", "PanelPlaylistPopupMenu"}, {"MainMenuPlayer", "MainToolbarPlayerPopup"},
    {"MainMenuRadios", "PanelRadiosPopupMenu"},     {"MainMenuAlbum", "PanelAlbumsPopupMenu"},
    {"MainMenuRadio", "PanelRadioPopupMenu"},       {"MainMenuSongs", "PanelSongsPopupMenu"},
};

QString LanguagePlugin() { return core::PluginsFolder + QStringLiteral("language.dll"); }

void MakeFolder(const QString& folder) {
  if (!folder.isEmpty() && !QDir().mkpath(folder)) qWarning("cannot make the folder %s", qPrintable(folder));
}

}  // namespace

void TForm1::LoadGeneralSettings() {
  SettingsValues& s = SettingsValues::Instance();
  MakeFolder(core::DataFolder);
  MakeFolder(core::DataFolder + QStringLiteral("playlists"));
  MakeFolder(core::DataFolder + QStringLiteral("databases"));

  for (const GeneralKey& k : kGeneralKeys) {
    const SettingsValues::Entry& e = s.Get(QString::fromLatin1(k.control));
    if (!k.folderDefault) {
      settings_io::ReadEntry(LMDIniCtrl1, s, e);
      continue;
    }
    const QString stored = LMDIniCtrl1.ReadString(e.section, e.key, QString());
    s.SetText(e.control, stored.isEmpty() ? k.folderDefault() : stored);
  }

  core::DatabasesFolder = core::AddTrailingDelimiter(s.Text(QStringLiteral("SettingsGeneralLocationDatabases")));
  MakeFolder(core::PluginsFolder);
  MakeFolder(core::DatabasesFolder);

  if (QFileInfo::exists(LanguagePlugin())) {
    s.SetBoolean(kLanguageGroup, true);
    try {
      SettingsGeneralLanguageLoad();
      const QString chosen = LMDIniCtrl1.ReadString(kSection, s.Get(kLanguageList).key, QString());
      // No item of that text (a first start among them) selects none.
      const QStringList items = s.Items(kLanguageList);
      int index = -1;
      for (int i = 0; i < items.size() && index < 0 && !chosen.isEmpty(); ++i)
        if (items[i].compare(chosen, Qt::CaseInsensitive) == 0) index = i;
      s.SetItemIndex(kLanguageList, index);
    } catch (const std::exception& e) {
      qWarning("the language list: %s", e.what());
      s.SetItemIndex(kLanguageList, 0);
    }
  } else {
    s.SetBoolean(kLanguageGroup, false);
  }

  // The CDDB client takes the address once it exists; the page holds it meanwhile.
  settings_io::ReadEntry(LMDIniCtrl1, s, s.Get(QString::fromLatin1(kEmailControl)));

  ApplyGeneralSettings();
}

void TForm1::SaveGeneralSettings() {
  const SettingsValues& s = SettingsValues::Instance();
  for (const char* control : kGeneralSaveOrder)
    settings_io::WriteEntry(LMDIniCtrl1, s.Get(QString::fromLatin1(control)));
  // The language is kept as the chosen item's text, not as the name of the file
  // it opened: the first item ".." opens plugins/language.dll, whose name would
  // match no item at the next start, while ".." finds that item again. With no
  // item chosen (a hidden list, or a stored name no file matches any more) the
  // stored choice stays, so it comes back with its file.
  const QString language = s.ItemText(kLanguageList);
  if (s.Boolean(kLanguageGroup) && !language.isEmpty())
    settings_io::PutName(LMDIniCtrl1, kSection, s.Get(kLanguageList).key, language);
  settings_io::WriteEntry(LMDIniCtrl1, s.Get(QString::fromLatin1(kEmailControl)));
}

void TForm1::ApplyGeneralSettings() {
  core::SettingsChanged = true;
  const SettingsValues& s = SettingsValues::Instance();

  const int item = s.ItemIndex(kLanguageList);
  if (s.Boolean(kLanguageGroup) && item >= 0) {
    QString file = item < int(languageFiles_.size()) ? languageFiles_[size_t(item)]
                                                     : core::ExeFolder + QStringLiteral("language/") +
                                                           s.ItemText(kLanguageList) + QStringLiteral(".ini");
    if (!QFileInfo::exists(file)) file = QFileInfo::exists(LanguagePlugin()) ? LanguagePlugin() : QString();
    LMDIniCtrl2.SetFileName(file);
    core::SetLanguageStore(file.isEmpty() ? nullptr : &LMDIniCtrl2);
    if (file.isEmpty()) core::DoConfirm(QStringLiteral("019"), core::kConfirmOk);
  }

  core::TranslateForm(this);

  if (MMCDDB) MMCDDB->SetEmail(s.Text(QString::fromLatin1(kEmailControl)));

  core::ParseListSetting(core::FileAssociations, s.Text(QStringLiteral("SettingsGeneralFileAssociations")), u',');

  for (const auto& [source, target] : kPopupCopies) {
    QMenu* from = findChild<QMenu*>(QString::fromLatin1(source));
    QMenu* to = findChild<QMenu*>(QString::fromLatin1(target));
    if (from && to) core::CopyMenuToPopup(from, to);
  }
}

void TForm1::SettingsGeneralLanguageLoad() {
  // ".." first: the language file of the plug-ins folder. Then every "*.ini" of
  // the language folder (any case), shown as the folder spells it without its
  // extension, and opened by that name.
  QStringList items{QStringLiteral("..")};
  std::vector<QString> files{LanguagePlugin()};
  const QString folder = core::ExeFolder + QStringLiteral("language/");
  core::SearchRec search;
  const std::uint32_t kinds = core::kFaAnyFile & ~std::uint32_t(core::kFaDirectory);
  for (int found = core::ThreadedFindFirst(folder + QStringLiteral("*.ini"), kinds, search); found == core::kFindFound;
       found = core::ThreadedFindNext(search)) {
    QString name = core::ExtractCleanName(search.data.name);
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    if (dot >= 0) name.truncate(dot);
    items.append(name);
    files.push_back(folder + search.data.name);
  }
  core::CloseSearchRec(search);
  languageFiles_ = std::move(files);
  SettingsValues::Instance().SetItems(kLanguageList, items);
}

}  // namespace ui
