#pragma once
// What the rip dialog asks of the window that opened it: the settings, the
// drives, the disc's CDDB entry, the questions, and the library steps a
// ripped file goes through. The main window implements it (ui/main/rip);
// tests give their own.

#include <QList>
#include <QString>
#include <optional>

#include "core/tag_record.h"
#include "media/cddb/cddb_album.h"
#include "media/cddb/disc_id.h"
#include "platform/audio/cd_drives.h"
#include "ui/operations/rip/rip_targets.h"

class QWidget;

namespace platform::ini {
class IniFile;
}

namespace ui::rip {

class RipHost {
 public:
  virtual ~RipHost() = default;

  // The settings file (sections "Ripper" and "Databases").
  virtual platform::ini::IniFile& Settings() = 0;
  // The open library's file name: the "Databases" key of its folder.
  virtual QString LibraryFileName() = 0;
  // The two name templates of the general settings.
  virtual QString NormalTemplate() = 0;
  virtual QString VariousTemplate() = 0;
  // The drives to offer, in order.
  virtual QList<platform::audio::CdDriveInfo> Drives() = 0;
  // The entry of the disc with this table, asked of the CDDB server while
  // the window keeps painting; nothing when no server knows it, and then Why
  // says why when the server gave no answer at all (else it stays empty).
  virtual std::optional<cddb::TCDDBAlbum> LookUpDisc(const cddb::DiscToc& toc, QString* why) = 0;

  // The folder picker for the rip folder; empty when cancelled.
  virtual QString AskRipFolder(QWidget* over) = 0;
  // The options box for targets whose folder exists; nothing for Cancel.
  virtual std::optional<RipExisting> AskExisting(QWidget* over) = 0;
  // The encoder table's dialog over Over (same place and size).
  virtual void EditEncoders(QWidget* over) = 0;
  // A numbered message (core::DoConfirm, OK only); a plain text box.
  virtual void ShowMessage(const QString& id) = 0;
  virtual void ShowText(const QString& headline, const QStringList& lines) = 0;

  // An audio file at a target's folder goes to the Trash, and its library
  // row with it; false (the file kept) when it could not.
  virtual bool RecycleSongFile(const QString& file) = 0;
  // The ripped File takes Tags and joins the library; false with Why when
  // its tags could not be written (the file stays, whole).
  virtual bool AddRippedFile(const QString& file, const core::TTAGRec& tags, QString* why) = 0;
};

}  // namespace ui::rip
