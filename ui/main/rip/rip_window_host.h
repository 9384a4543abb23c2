#pragma once
// The main window's side of the rip dialog: its settings file, the drives,
// the CDDB client on the look-up's first server, its small dialogs, and the
// library steps of a ripped file (tags written, the scan's per-file step).

#include "ui/operations/rip/rip_host.h"

namespace ui {

class TForm1;

class RipWindowHost : public rip::RipHost {
 public:
  explicit RipWindowHost(TForm1& form) : form_(form) {}

  platform::ini::IniFile& Settings() override;
  QString LibraryFileName() override;
  QString NormalTemplate() override;
  QString VariousTemplate() override;
  QList<platform::audio::CdDriveInfo> Drives() override;
  std::optional<cddb::TCDDBAlbum> LookUpDisc(const cddb::DiscToc& toc, QString* why) override;
  QString AskRipFolder(QWidget* over) override;
  std::optional<rip::RipExisting> AskExisting(QWidget* over) override;
  void EditEncoders(QWidget* over) override;
  void ShowMessage(const QString& id) override;
  void ShowText(const QString& headline, const QStringList& lines) override;
  bool RecycleSongFile(const QString& file) override;
  bool AddRippedFile(const QString& file, const core::TTAGRec& tags, QString* why) override;

 private:
  TForm1& form_;
};

}  // namespace ui
