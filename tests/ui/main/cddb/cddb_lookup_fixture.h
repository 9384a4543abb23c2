#pragma once
// The CDDB look-up on the window: albums of MP3s made by sox and lame at
// given lengths and tagged by mutagen, four loopback CDDB servers
// (tests/media/cddb/cddb_server.py) standing for the built-in ones, and
// the matches dialog run for real with the test's answer.

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <vector>

#include "media/cddb/cddb_info.h"
#include "tests/media/cddb/cddb_test_server.h"
#include "tests/ui/main/tag_edit/tag_edit_fixture.h"
#include "tests/ui/operations/dialog_test_support.h"
#include "ui/main/cddb/cddb_servers.h"
#include "ui/operations/dialogs/cddb_songs_dialog.h"

namespace test_support {

struct TimedSong {
  QString path;      // below the music folder
  double seconds;    // its length
  QJsonObject tags;  // mutagen's easy names
};

class CddbLookupTest : public TagEditTest {
 protected:
  void SetUp() override {
    TagEditTest::SetUp();
    // Titles keep the case the entries give them.
    form->LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("orbelanto.ini")));
    form->LMDIniCtrl1.WriteBool(QStringLiteral("Settings"), QStringLiteral("Usepropercase"), false);
    form->MMCDDB = std::make_unique<cddb::TCDDBInfo>();
    form->MMCDDB->SetEmail(QStringLiteral("tester@example.org"));
    form->MMCDDB->SetApplicationName(QStringLiteral("orbelanto"));
    form->MMCDDB->SetApplicationVersion(QStringLiteral("v2012"));
    ASSERT_TRUE(entries.isValid());
  }
  void TearDown() override {
    ui::SetCddbServers({});
    servers.clear();
    TagEditTest::TearDown();
  }

  // Four servers, each with its own options ("--entries" is added to all).
  void StartServers(const std::vector<QStringList>& options) {
    QStringList bases;
    for (const QStringList& own : options) {
      servers.push_back(
          std::make_unique<cddb_test::CddbTestServer>(own + QStringList{QStringLiteral("--entries"), entries.path()}));
      ASSERT_FALSE(servers.back()->base().isEmpty()) << "a loopback CDDB server did not start";
      bases << servers.back()->base();
    }
    ui::SetCddbServers(bases);
  }
  QStringList Log(int server) const { return servers.at(size_t(server))->log(); }

  // The XMCD entry the servers read for disc Id.
  void WriteEntry(const QString& id, const QStringList& lines) {
    QFile file(entries.filePath(id + QStringLiteral(".xmcd")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        (QStringList{QStringLiteral("# xmcd"), QStringLiteral("#")} + lines).join(QStringLiteral("\r\n")).toUtf8());
  }

  // Silent MP3s of the given lengths (sox, lame), tagged by mutagen (ID3v2.3).
  void MakeTimedSongs(const std::vector<TimedSong>& list) {
    QJsonArray tagged;
    for (const TimedSong& s : list) {
      const QString path = music + s.path;
      QDir().mkpath(QFileInfo(path).path());
      const QString length = QString::number(s.seconds, 'f', 3);
      const QString base = dir.filePath(QStringLiteral("silence-%1.mp3").arg(length));
      if (!QFile::exists(base)) {
        const QString wav = dir.filePath(QStringLiteral("silence.wav"));
        const auto sox =
            RunTool(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", "-b", "16", wav, "trim", "0", length});
        ASSERT_EQ(sox.exitCode, 0) << sox.err.toStdString();
        const auto lame = RunTool(QStringLiteral("lame"), {"--quiet", "-b", "8", wav, base});
        ASSERT_EQ(lame.exitCode, 0) << lame.err.toStdString();
      }
      QFile::remove(path);
      ASSERT_TRUE(QFile::copy(base, path));
      QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
      tagged.append(QJsonObject{{"path", path}, {"tags", s.tags}});
    }
    const auto r = RunPython(QStringLiteral(R"(
import json, sys
from mutagen.easyid3 import EasyID3
from mutagen.id3 import ID3
for s in json.loads(sys.argv[1]):
    ID3().save(s['path'], v2_version=3)
    t = EasyID3(s['path'])
    for k, v in s['tags'].items():
        t[k] = v
    t.save(v2_version=3)
)"),
                             {QString::fromUtf8(QJsonDocument(tagged).toJson(QJsonDocument::Compact))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }

  static QJsonObject SongTags(const QString& album, const QString& artist, const QString& title, int track) {
    return {{"album", album},   {"artist", artist}, {"title", title},
            {"genre", "Blues"}, {"date", "1990"},   {"tracknumber", QString::number(track)}};
  }

  // Every easy field mutagen reads of File, "key=value" lines in key order.
  static QString TagDump(const QString& file) {
    const auto r = RunPython(QStringLiteral(R"(
import sys
from mutagen.easyid3 import EasyID3
t = EasyID3(sys.argv[1])
for k in sorted(t.keys()):
    print('%s=%s' % (k, '/'.join(t[k])))
)"),
                             {file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out.trimmed();
  }

  // The dialog run for real: Act once it is up (the first match read), then
  // its answer. Shown: what the dialog showed at that moment, for the test.
  std::function<int(QDialog&)> Answer(std::function<int(ui::TCddbSongs1&)> act) {
    return [this, act](QDialog& dialog) {
      auto* cddb = dynamic_cast<ui::TCddbSongs1*>(&dialog);
      EXPECT_NE(cddb, nullptr);
      if (!cddb) return 2;
      footerInDialog = form->FooterStatus2label1->text();
      return RunDialog(dialog, [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return cddb->FirstMatchShown(); }, 20000));
        const int answer = act(*cddb);
        if (dialog.isVisible()) dialog.done(answer);
      });
    };
  }

  QTemporaryDir entries;
  std::vector<std::unique_ptr<cddb_test::CddbTestServer>> servers;
  QString footerInDialog;
};

}  // namespace test_support
