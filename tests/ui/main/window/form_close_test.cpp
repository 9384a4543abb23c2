// The main form's close: refused while busy; settings written only as far as
// they changed; the queue emptied, the databases freed, the temp folder
// cleaned; a settings file that cannot be written stops none of that.

#include <QFileInfo>

#include "media/playback/bass_player.h"
#include "tests/ui/main/window/form_startup.h"

namespace {

using test_support::FormStartupTest;

class FormCloseTest : public FormStartupTest {
 protected:
  void SetUp() override {
    FormStartupTest::SetUp();
    library = MakeLibrary(QStringLiteral("music"), 1);
    temp = Folder(QStringLiteral("data/temp"));
    for (const char* name : {"x.tmp", "cover.jpg", "keep.txt", "setup.exe"}) Touch(temp + QString::fromLatin1(name));
    Folder(QStringLiteral("data/temp/sub"));
    Touch(temp + QStringLiteral("sub/inner.tmp"));
  }
  static void Touch(const QString& file) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  static QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  void QueueSongs(int count) {
    platform::db::Table& queue = form->Data.ACRTable3;
    for (int i = 1; i <= count; ++i) {
      queue.Append();
      queue.SetValue(QStringLiteral("position"), i);
      queue.SetValue(QStringLiteral("albumindex"), QStringLiteral("00000001"));
      queue.SetValue(QStringLiteral("filename"), QStringLiteral("/music/%1.mp3").arg(i));
      queue.Post();
    }
  }
  // Every value of the settings file but the window's own keys, which a
  // close with unchanged settings writes.
  QStringList ValuesBesidesWindowKeys() const {
    static const QStringList kWindowKeys{QStringLiteral("formtop"),       QStringLiteral("formleft"),
                                         QStringLiteral("formwidth"),     QStringLiteral("formheight"),
                                         QStringLiteral("formstate"),     QStringLiteral("volume"),
                                         QStringLiteral("library order"), QStringLiteral("radio order")};
    platform::ini::IniFile ini(SettingsFile());
    QStringList values;
    for (const QString& section : ini.ReadSections()) {
      for (const QString& key : ini.ReadSection(section)) {
        if (section.compare(QLatin1String("Settings"), Qt::CaseInsensitive) == 0 && kWindowKeys.contains(key.toLower()))
          continue;
        values << section + u'/' + key + u'=' + ini.ReadString(section, key, {});
      }
    }
    return values;
  }
  void ExpectTempCleaned() {
    EXPECT_FALSE(QFile::exists(temp + QStringLiteral("x.tmp")));
    EXPECT_FALSE(QFile::exists(temp + QStringLiteral("cover.jpg")));
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("keep.txt")));
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("setup.exe")));
    EXPECT_TRUE(QFile::exists(temp + QStringLiteral("sub/inner.tmp"))) << "sub-folders are left alone";
  }
  // After a close: everything put away, the files free for other programs.
  void ExpectClosedDown() {
    EXPECT_EQ(form->AudioPlayer, nullptr);
    EXPECT_EQ(form->TAGInfo, nullptr);
    EXPECT_EQ(form->PLAYInfo, nullptr);
    for (auto* c :
         {&form->Data.ACRDatabase1, &form->Data.ACRDatabase2, &form->Data.ACRDatabase3, &form->Data.ACRDatabase4}) {
      EXPECT_FALSE(c->Connected()) << c->DatabaseName.toStdString();
    }
    EXPECT_EQ(Sqlite(QueueFile(), QStringLiteral("SELECT count(*) FROM playlist")), QStringLiteral("0"));
    EXPECT_EQ(Sqlite(library, QStringLiteral("SELECT count(*) FROM master")), QStringLiteral("1"));
    ExpectTempCleaned();
  }

  QString library;
  QString temp;
};

// While a long operation runs the close is refused and nothing happens:
// nothing written, nothing stopped, the temp folder as it was.
TEST_F(FormCloseTest, RefusedWhileBusy) {
  StartOn(library);
  QueueSongs(2);
  const QByteArray before = Bytes(SettingsFile());
  core::Busy = true;
  core::SettingsChanged = true;
  EXPECT_FALSE(form->FormClose());
  EXPECT_FALSE(form->close()) << "the close event is refused too";
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(Bytes(SettingsFile()), before);
  EXPECT_TRUE(QFile::exists(temp + QStringLiteral("x.tmp")));
  EXPECT_NE(form->AudioPlayer, nullptr);
  EXPECT_EQ(form->Data.ACRTable3.RecordCount(), 2);
  // Once the operation is over the close goes through.
  core::Busy = false;
  core::SettingsChanged = false;
  EXPECT_TRUE(form->close());
  ExpectClosedDown();
}

// Unchanged settings: no question, and nothing but the window's keys may change.
TEST_F(FormCloseTest, UnchangedSettingsWriteOnlyTheWindowKeys) {
  WriteSetting(QStringLiteral("Look"), QStringLiteral("SettingsFormTabColorFont"),
               QStringLiteral("Tahoma,8,$0,0,0,0,0"));
  WriteSetting(QStringLiteral("Settings"), QStringLiteral("FormLeft"), QStringLiteral("12"));
  StartOn(library);
  const QStringList before = ValuesBesidesWindowKeys();
  ASSERT_TRUE(form->FormClose());
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(ValuesBesidesWindowKeys(), before);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
  ExpectClosedDown();
}

// Changed settings: "011" is asked once; No writes nothing at all.
TEST_F(FormCloseTest, ChangedSettingsAnsweredNoWriteNothing) {
  StartOn(library);
  const QByteArray before = Bytes(SettingsFile());
  const QDateTime stamp = QFileInfo(SettingsFile()).lastModified();
  core::SettingsChanged = true;
  answer = core::kResultNo;
  ASSERT_TRUE(form->FormClose());
  EXPECT_EQ(asked, QStringList{QStringLiteral("You changed some settings, do you want to save them?")});
  EXPECT_EQ(Bytes(SettingsFile()), before);
  EXPECT_EQ(QFileInfo(SettingsFile()).lastModified(), stamp);
  ExpectClosedDown();
}

// A termination (logout) finds nobody to answer "011": changed settings are
// saved whole without a question.
TEST_F(FormCloseTest, ATerminationSavesChangedSettingsWithoutAsking) {
  StartOn(library);
  ASSERT_TRUE(QFile::remove(SettingsFile()));
  core::SettingsChanged = true;
  answer = core::kResultNo;
  form->TerminationRequested();
  EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
  EXPECT_FALSE(ValuesBesidesWindowKeys().isEmpty()) << "only the window keys were written";
  core::SettingsChanged = false;
  ExpectClosedDown();
}

// The queue does not survive a restart: emptied at close, empty at the next start.
TEST_F(FormCloseTest, TheQueueIsEmptyAfterCloseAndRestart) {
  StartOn(library);
  QueueSongs(3);
  ASSERT_TRUE(form->FormClose());
  ExpectClosedDown();
  form.reset();
  StartOn(library);
  EXPECT_TRUE(form->Data.ACRTable3.Active());
  EXPECT_TRUE(form->Data.ACRTable3.IsEmpty());
}

// A settings file that cannot be written (a plain file stands where its
// folder should be, which stops root too) is told to the user, and the rest
// of the close still runs: the player stops, the queue is emptied, the
// databases close and the temp folder is cleaned.
TEST_F(FormCloseTest, AFailedSettingsWriteStopsNothingElse) {
  StartOn(library);
  QueueSongs(2);
  Touch(dir.filePath(QStringLiteral("blocked")));
  form->LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("blocked/orbelanto.ini")));
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed settings, saved" : "unchanged settings");
    if (changed) {
      StartOn(library);  // a second run of the same kind, answering Yes
      QueueSongs(2);
      form->LMDIniCtrl1.SetFileName(dir.filePath(QStringLiteral("blocked/orbelanto.ini")));
      for (const char* name : {"x.tmp", "cover.jpg"}) Touch(temp + QString::fromLatin1(name));
      core::SettingsChanged = true;
      answer = core::kResultYes;
    }
    messages.clear();
    ASSERT_TRUE(form->FormClose());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Unable to write to"))) << messages[0].toStdString();
    ExpectClosedDown();
    form.reset();
    core::SettingsChanged = false;
  }
}

}  // namespace
