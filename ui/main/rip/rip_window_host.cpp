/*
 * Answers the rip dialog's requests by handing each one to the main window held in form_: its
 * settings file, library file and name templates, the CD drives, the disc look-up through the
 * window's CDDB component, the folder and existing-files prompts, encoder settings, messages, and
 * removing or adding song files. The dialog gets the results and never touches the window itself.
 */
#include "ui/main/rip/rip_window_host.h"

#include <QDir>
#include <QRadioButton>

#include "core/file_search.h"
#include "core/messages.h"
#include "core/path_text.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "media/cddb/cddb_info.h"
#include "media/tags/tag_facade.h"
#include "ui/main/cddb/cddb_servers.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/dialogs/options_dialog.h"
#include "ui/operations/dialogs/select_folder_dialog.h"

namespace ui {

platform::ini::IniFile& RipWindowHost::Settings() { return form_.LMDIniCtrl1; }

QString RipWindowHost::LibraryFileName() { return form_.Data.LibraryFile(); }

QString RipWindowHost::NormalTemplate() {
  return SettingsValues::Instance().Text(QStringLiteral("SettingsGeneralTemplateNormal"));
}

QString RipWindowHost::VariousTemplate() {
  return SettingsValues::Instance().Text(QStringLiteral("SettingsGeneralTemplateVarious"));
}

QList<platform::audio::CdDriveInfo> RipWindowHost::Drives() {
  // A drive factory set on the window replaces the platform's default drive list.
  return form_.CdDrivesFactory ? form_.CdDrivesFactory() : platform::audio::DefaultCdDrives();
}

std::optional<cddb::TCDDBAlbum> RipWindowHost::LookUpDisc(const cddb::DiscToc& toc, QString* why) {
  if (!form_.MMCDDB) return std::nullopt;
  const QString query = cddb::CddbQueryText(toc);
  if (query.isEmpty()) return std::nullopt;
  // The look-up's first server; the transfer runs on a wait thread while
  // the window keeps painting, and Escape stops it.
  const QString server = CddbServers().value(0);
  form_.MMCDDB->SetServer(server);
  const int found = form_.MMCDDB->CDDBQuery()->QueryAlbumID(query);
  // A negative count is a failed look-up: a reason is written only when asked for and the user did
  // not stop the transfer with Escape.
  if (found < 0 && why && !core::AbortRequested)
    *why = server + QStringLiteral(": ") + form_.MMCDDB->CDDBQuery()->LastError;
  // Cleared after every look-up, so an Escape that stopped this transfer does not also stop the
  // rip's next step.
  core::AbortRequested = false;
  // No match, or an album without tracks, gives no album and no reason.
  if (found <= 0 || form_.MMCDDB->CDDBQuery()->AlbumRec.TrackCount <= 0) return std::nullopt;
  return form_.MMCDDB->Album();
}

QString RipWindowHost::AskRipFolder(QWidget* over) {
  TSelectfolder1 picker(over);
  picker.SetPath(QDir::homePath());
  SetScreenCursor(Qt::ArrowCursor);
  const int answer = form_.ExecRipDialog(picker);
  // Anything but 1 is a cancel and gives an empty folder.
  return answer == 1 ? picker.Path() : QString();
}

std::optional<rip::RipExisting> RipWindowHost::AskExisting(QWidget* over) {
  TOptionsdialog1 options(over);
  if (form_.ExecRipDialog(options) != 1) return std::nullopt;
  // RadioButton1 deletes and RadioButton3 copies; every other choice, including no check, leaves
  // the existing files.
  if (options.RadioButton1->isChecked()) return rip::RipExisting::DeleteExisting;
  if (options.RadioButton3->isChecked()) return rip::RipExisting::CopyFolder;
  return rip::RipExisting::LeaveExisting;
}

void RipWindowHost::EditEncoders(QWidget* over) { form_.ExecEncoderSettings(over); }

void RipWindowHost::ShowMessage(const QString& id) { core::DoConfirm(id, core::kConfirmOk); }

void RipWindowHost::ShowText(const QString& headline, const QStringList& lines) {
  form_.ReportNotDone(headline, lines);
}

bool RipWindowHost::RecycleSongFile(const QString& file) { return form_.RemoveSongFile(file); }

bool RipWindowHost::AddRippedFile(const QString& file, const core::TTAGRec& tags, QString* why) {
  media::tags::TVELQTag& facade = *form_.TAGInfo;
  facade.ReadFilename(file);
  // The file's own tags are kept and only the ripped fields replace them; an empty album artist
  // keeps the file's.
  core::TTAGRec record = facade.TAG();
  record.year = tags.year;
  record.genre = tags.genre;
  record.album = tags.album;
  record.track = tags.track;
  record.title = tags.title;
  record.artist = tags.artist;
  if (!tags.albumartist.isEmpty()) record.albumartist = tags.albumartist;
  const bool written = facade.WriteTAG(record);
  // A failed write still adds the file to the library; the reason goes only to a caller that asks.
  if (!written && why) *why = QStringLiteral("its tags could not be written");
  // The scan's own step adds it (as it is, tagged or not).
  const QString folder = core::ExtractCleanPath(file);
  const QString name = core::ExtractCleanName(file);
  form_.AddVerify = true;
  form_.FileSearches1FileFind(folder, core::DescribeEntry(file, name));
  return written;
}

}  // namespace ui
