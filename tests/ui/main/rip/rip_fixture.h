#pragma once
// Ripping on the window: CD images made here (sox tones in a cue/bin) listed
// as the only drives, a loopback CDDB server standing for the look-up's first
// server, the rip dialog run for real (offscreen) with the test's answers to
// its small dialogs, and the real encoders (flac, lame, oggenc) or scripts of
// the test's own. Files are read back with ffmpeg and mutagen, the library
// with sqlite3.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <memory>

#include "core/folders.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/widgets/key_state.h"
#include "core/widgets/window_helpers.h"
#include "media/cddb/cddb_info.h"
#include "media/cddb/disc_id.h"
#include "media/tags/tag_facade.h"
#include "platform/audio/cd_disc.h"
#include "platform/audio/cd_drives.h"
#include "tests/media/cddb/cddb_test_server.h"
#include "tests/support/cd_images.h"
#include "tests/support/fixtures.h"
#include "tests/support/namespace_run.h"
#include "tests/support/peer_tools.h"
#include "tests/ui/main/window/shell_application.h"
#include "tests/ui/operations/dialog_test_support.h"
#include "ui/main/cddb/cddb_servers.h"
#include "ui/main/settings/settings_values.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/options_dialog.h"
#include "ui/operations/dialogs/rip_songs_dialog.h"
#include "ui/operations/dialogs/select_folder_dialog.h"
#include "ui/operations/encoders/encoder_table.h"
#include "ui/operations/rip/rip_disc.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace test_support {

class RipForm : public ui::TForm1 {
 public:
  // The rip dialog's run (Rip pressed once it is up, unless told otherwise).
  std::function<int(ui::TRipSongs1&)> rip;
  // The options box's answer: nothing (Cancel) or the radio button to check.
  std::function<int(ui::TOptionsdialog1&)> options;
  QString ripFolderAnswer;  // the folder picker's folder ("" cancels)
  int optionRuns = 0;
  int folderRuns = 0;
  int encoderDialogRuns = 0;
  int ExecRipDialog(QDialog& dialog) override {
    if (auto* r = dynamic_cast<ui::TRipSongs1*>(&dialog)) return rip ? rip(*r) : 2;
    if (auto* o = dynamic_cast<ui::TOptionsdialog1*>(&dialog)) {
      ++optionRuns;
      return options ? options(*o) : 2;
    }
    if (dynamic_cast<ui::TSelectfolder1*>(&dialog)) {
      ++folderRuns;
      if (ripFolderAnswer.isEmpty()) return 2;
      static_cast<ui::TSelectfolder1&>(dialog).SetPath(ripFolderAnswer);
      return 1;
    }
    return 2;
  }
  void ExecEncoderSettings(QWidget* over) override {
    ++encoderDialogRuns;
    TForm1::ExecEncoderSettings(over);
  }
  void AfterScrollDatabase(bool) override {}
};

class RipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureShellApplication();
    core::InstallKeyStateTracker();
    ASSERT_TRUE(dir.isValid());
    core::DataFolder = dir.path() + QLatin1Char('/');
    core::RipperFolder = core::DataFolder + QStringLiteral("ripper/");
    core::ResetWindowUpdateLock();
    ui::SettingsValues::Instance().Reset();
    core::SetPlainMessageHandler([this](const QString& text) { messages << text; });
    core::SetConfirmHandler([this](const QString& text, int) {
      messages << text;
      return core::kResultOk;
    });
    form = std::make_unique<RipForm>();
    form->TAGInfo = std::make_unique<media::tags::TVELQTag>();
    form->LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("orbelanto.ini")));
    form->MMCDDB = std::make_unique<cddb::TCDDBInfo>();
    form->MMCDDB->SetEmail(QStringLiteral("tester@example.org"));
    form->MMCDDB->SetApplicationName(QStringLiteral("orbelanto"));
    form->MMCDDB->SetApplicationVersion(QStringLiteral("v2012"));
    form->CdDrivesFactory = [this] {
      QList<platform::audio::CdDriveInfo> drives;
      for (const QString& cue : images) drives << platform::audio::CdImageDrive(cue);
      return drives;
    };
    form->MainMenuLibraryRip->setVisible(true);
    music = dir.filePath(QStringLiteral("music"));
    QDir().mkpath(music);
    library = dir.filePath(QStringLiteral("music.adb"));
    ASSERT_TRUE(form->Data.CreateLibraryFile(library));
    Reopen();
    // The rip folder of this library, as a scan of it would have stored it.
    form->LMDIniCtrl1.WriteString(QStringLiteral("Databases"), form->Data.LibraryFile(), music);
    ASSERT_TRUE(entries.isValid());
    tone1 = SoxTone(2.3, 440);
    tone2 = SoxTone(1.7, 660);
    ASSERT_FALSE(tone1.isEmpty());
  }
  void TearDown() override {
    form.reset();
    ui::SetCddbServers({});
    server.reset();
    core::ResetWindowUpdateLock();
    core::SetPlainMessageHandler({});
    core::SetConfirmHandler({});
    core::AbortRequested = false;
    core::Busy = false;
  }

  void Reopen() {
    form->Data.SetLibraryFile(library);
    ASSERT_EQ(form->Data.ConnectLibrary(), ui::OpenResult::Ready);
    form->Data.OpenLibraryTables();
  }

  // The image of Tracks, listed as the one drive; its disc id.
  QString MakeImage(const QString& name, const QList<CdImageTrack>& tracks) {
    image = WriteCdImage(dir.filePath(QStringLiteral("images")), name, tracks);
    images = {image.cue};
    const std::unique_ptr<platform::audio::CdDisc> disc = platform::audio::CdDisc::Open(image.cue);
    EXPECT_TRUE(disc);
    return disc ? cddb::CddbDiscId(ui::rip::RipDiscToc(disc->toc())) : QString();
  }

  // The loopback server knows disc Id as "rock Id" with this entry (bytes as given).
  void ServeEntry(const QString& id, const QByteArray& entry) {
    QFile file(entries.filePath(id + QStringLiteral(".xmcd")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# xmcd\r\n#\r\n" + entry);
    file.close();
    server = std::make_unique<cddb_test::CddbTestServer>(
        QStringList{"--query-match", QStringLiteral("rock %1 Some / Disc").arg(id), "--entries", entries.path()});
    ASSERT_FALSE(server->base().isEmpty());
    ui::SetCddbServers({server->base()});
  }
  // A server that knows no disc.
  void ServeNothing() {
    server = std::make_unique<cddb_test::CddbTestServer>();
    ASSERT_FALSE(server->base().isEmpty());
    ui::SetCddbServers({server->base()});
  }

  // The table: these rows (command line, name, extension) and the choice Choice.
  void SetEncoders(const QList<ui::encoders::EncoderRow>& rows, int choice) {
    ASSERT_TRUE(bool(ui::encoders::SaveEncoderTable(form->LMDIniCtrl1, rows)));
    form->LMDIniCtrl1.WriteInteger(ui::encoders::kRipperSection, ui::encoders::kRipChoiceKey, choice);
  }
  static ui::encoders::EncoderRow Row(const QString& command, const QString& name, const QString& extension) {
    ui::encoders::EncoderRow row;
    row.commandLine = command;
    row.name = name;
    row.extension = extension;
    return row;
  }
  // A script of the test's own in the ripper folder.
  void Script(const QString& name, const QByteArray& body) {
    QDir().mkpath(core::RipperFolder);
    const QString path = core::RipperFolder + name;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // The rip dialog answered: Act once its disc is shown, then Rip pressed
  // and the run waited for.
  void RipWith(std::function<void(ui::TRipSongs1&)> act = {}) {
    form->rip = [act](ui::TRipSongs1& dialog) {
      return RunDialog(dialog, [&] {
        if (act) act(dialog);
        GrabDialog(dialog, "rip_songs.png");
        if (dialog.RipButton->isEnabled()) QTest::mouseClick(dialog.RipButton, Qt::LeftButton);
      });
    };
    form->MainMenuLibraryRipClick();
  }

  // Every file below Folder, relative, sorted.
  static QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
  }

  // The PCM ffmpeg decodes from File as 16-bit stereo.
  static QByteArray DecodedPcm(const QString& file) {
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", file, "-f", "s16le", "-ac", "2", "-ar", "44100", "-"});
    ffmpeg.waitForFinished(60000);
    return ffmpeg.readAllStandardOutput();
  }

  // Decoded against Source (both 16-bit stereo PCM): the offset in frames,
  // within +-kMaxLag, at which Decoded lines up best with Source, and the
  // signal-to-noise ratio of Decoded at that offset in dB. The offset is the
  // peak of the cross-correlation of a stretch from the middle of Source;
  // lossy encoders' delay (lame's 1,105 frames when nothing drops it) is
  // well inside the search.
  struct Alignment {
    int lag = 0;
    double snrDb = 0;
  };
  static Alignment AlignedSnr(const QByteArray& source, const QByteArray& decoded) {
    constexpr int kMaxLag = 2048, kStretch = 4096;
    const auto sample = [](const QByteArray& pcm, qint64 frame, int channel) -> double {
      if (frame < 0 || frame >= pcm.size() / 4) return 0;
      return qFromLittleEndian<qint16>(pcm.constData() + frame * 4 + channel * 2);
    };
    const qint64 frames = source.size() / 4;
    const qint64 from = std::max<qint64>(0, frames / 2 - kStretch / 2), to = std::min(frames, from + kStretch);
    Alignment best;
    double bestSum = -INFINITY;
    for (int lag = -kMaxLag; lag <= kMaxLag; ++lag) {
      double sum = 0;
      for (qint64 i = from; i < to; ++i)
        sum += sample(source, i, 0) * sample(decoded, i + lag, 0) + sample(source, i, 1) * sample(decoded, i + lag, 1);
      if (sum > bestSum) {
        bestSum = sum;
        best.lag = lag;
      }
    }
    double signal = 0, noise = 0;
    for (qint64 i = 0; i < frames; ++i) {
      for (int channel = 0; channel < 2; ++channel) {
        const double s = sample(source, i, channel), d = sample(decoded, i + best.lag, channel);
        signal += s * s;
        noise += (s - d) * (s - d);
      }
    }
    best.snrDb = noise > 0 ? 10 * std::log10(signal / noise) : INFINITY;
    return best;
  }

  QString Query(const QString& sql) {
    form->Data.SetLibraryFile(library);
    const auto r = RunTool(QStringLiteral("sqlite3"), {library, sql});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    Reopen();
    return r.out.trimmed();
  }

  // The song rows (a count(*) would go through an index of the program's own collation).
  int SongCount() { return int(Query("select filename from songs").split(u'\n', Qt::SkipEmptyParts).size()); }

  // Mutagen's values of File, "key=value" lines for Keys.
  static QString Tags(const QString& file, const QStringList& keys) {
    const auto r = RunPython(QStringLiteral(R"(
import sys, mutagen
f = mutagen.File(sys.argv[1], easy=True)
for k in sys.argv[2:]:
    print('%s=%s' % (k, '/'.join(f.get(k, []))))
)"),
                             QStringList{file} + keys);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
  }

  QTemporaryDir dir;
  QTemporaryDir entries;
  std::unique_ptr<RipForm> form;
  std::unique_ptr<cddb_test::CddbTestServer> server;
  QString music;
  QString library;
  CdImage image;
  QStringList images;
  QByteArray tone1, tone2;
  QStringList messages;
};

}  // namespace test_support
