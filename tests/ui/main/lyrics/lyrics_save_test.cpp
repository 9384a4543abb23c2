// "Get lyrics from internet" through the window over a scanned library and
// the loopback lyrics sites: the lyrics picked are written into the song's
// file and nothing else changes, as mutagen reads the files
// (tests/fixtures/tag_corpus/tag_view.py) and sqlite3 the library; a file
// that cannot be written keeps its bytes and its row and the user is told;
// Cancel, Select and an empty box change nothing.

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/file_kinds.h"
#include "core/messages.h"
#include "core/mp4_library.h"
#include "tests/ui/main/lyrics/lyrics_dialog_answer.h"
#include "tests/ui/main/tag_edit/tag_edit_fixture.h"
#include "tests/ui/operations/lyrics/lyrics_site_server.h"

namespace {

using test_support::LyricsDialogAnswer;
using test_support::RunPython;
using test_support::RunTool;
using ui::TSongsLyrics1;

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kLyrics = QString::fromUtf8("Erste Zeile über\nSecond line & more");

QString Script(const char* name) {
  return QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/fixtures/tag_corpus/") + QString::fromLatin1(name);
}

class LyricsSaveTest : public test_support::TagEditTest {
 protected:
  void SetUp() override {
    TagEditTest::SetUp();
    core::PluginsFolder = QFileInfo(QStringLiteral(ORBELANTO_MP4READ_PLUGIN)).absolutePath() + u'/';
    // MP4-family files count as audio once the plug-in is loaded, as the window's start-up does it.
    core::SetMp4LibraryProbe(core::LoadMp4ReadLibrary);
    ASSERT_TRUE(core::LoadMp4ReadLibrary());
    ASSERT_NE(server.port(), 0);
  }

  // One hit naming Artist and Title, whose page holds kLyrics.
  void OneHitFor(const QString& artist, const QString& title) {
    server.Clear();
    server.AddSite1Hit(title, artist);
    server.AddPage("/display/a1/song.html", 1, kLyrics);
    ASSERT_TRUE(server.Write());
  }

  // The album of File shown in the songs grid and File alone selected.
  void SelectFile(const QString& file) {
    songs().SetFiltered(false);
    ASSERT_TRUE(songs().Locate(QStringLiteral("filename"), file)) << file.toStdString();
    const QString key = songs().AsString(QStringLiteral("albumindex"));
    ASSERT_TRUE(albums().Locate(QStringLiteral("albumindex"), key));
    songs().SetFilter(platform::db::Filter::Equal(QStringLiteral("albumindex"), key));
    songs().SetFiltered(true);
    ASSERT_TRUE(songs().Locate(QStringLiteral("filename"), file));
    form->DBCtrlGrid2->ClearSelectedItems();
    form->DBCtrlGrid2->SelectedItems().Add(songs().RecNo());
    form->DBCtrlGrid2->SelectedItem = songs().RecNo();
  }

  // The command run once for File, answered by Answer.
  void GetLyricsFor(const QString& file, std::function<void(TSongsLyrics1&)> answer, int* opened = nullptr,
                    QStringList* captions = nullptr) {
    SelectFile(file);
    OneHitFor(songs().AsString(QStringLiteral("artist")), songs().AsString(QStringLiteral("title")));
    LyricsDialogAnswer watch(std::move(answer));
    form->MainMenuSongsLyrics->trigger();
    if (opened) *opened = watch.opened;
    if (captions) *captions = watch.captions;
    // Every path lets go of the grid, the window and the wait cursor.
    EXPECT_FALSE(core::Busy);
    EXPECT_FALSE(core::UILocked());
    EXPECT_FALSE(form->DBCtrlGrid2->Locked());
    EXPECT_FALSE(QGuiApplication::overrideCursor());
  }

  QString HasLyrics(const QString& file) {
    return Query("SELECT haslyrics FROM songs WHERE filename = '" + QString(file).replace("'", "''") + "'");
  }

  static void View(const QString& out, const QStringList& files) {
    const auto viewed = RunTool(kPython, QStringList{Script("tag_view.py"), "view", out} + files, 600000);
    ASSERT_EQ(viewed.exitCode, 0) << viewed.err.toStdString();
  }

  // A Monkey's Audio file (an old-layout header over stand-in audio bytes)
  // with an APEv2 tag written by mutagen.
  void MakeMonkeyFile(const QString& path) {
    QByteArray bytes("MAC ");
    QDataStream out(&bytes, QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(3900) << quint16(2000) << quint16(0) << quint16(2) << quint32(44100) << quint32(44) << quint32(0)
        << quint32(11) << quint32(500) << quint32(0);
    bytes.append(QByteArray(200000, 'a'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const auto tagged = RunPython(QStringLiteral(R"(
import sys
from mutagen.apev2 import APEv2
t = APEv2()
t['Title'] = 'Monkey Song'
t['Artist'] = 'Monkey Band'
t['Album'] = 'Ape Album'
t['Track'] = '3/9'
t['Year'] = '1999'
t['Notes'] = 'kept note'
t.save(sys.argv[1])
)"),
                                  {path});
    ASSERT_EQ(tagged.exitCode, 0) << tagged.err.toStdString();
  }

  test_support::LyricsSiteServer server;
};

// Every format the lyrics are written into: the lyrics as picked, every
// other field, picture, item and the audio as before; each row marked.
TEST_F(LyricsSaveTest, SaveWritesOnlyTheLyricsIntoEachFormat) {
  const QString corpus = music + QStringLiteral("corpus");
  QDir().mkpath(corpus);
  const auto made = RunTool(kPython,
                            {Script("make_tag_corpus.py"), corpus, QStringLiteral("7"), QStringLiteral("2"),
                             QStringLiteral("mp3-id3v23,mp3-id3v24,flac,ogg,m4a")},
                            600000);
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  QStringList files = made.out.split(u'\n', Qt::SkipEmptyParts);
  const QString ape = music + QStringLiteral("monkey/song.ape");
  QDir().mkpath(QFileInfo(ape).path());
  MakeMonkeyFile(ape);
  files << ape;
  Scan();
  const QString views = dir.filePath(QStringLiteral("views"));
  QDir().mkpath(views);
  View(views + QStringLiteral("/before.json"), files);

  QFile beforeView(views + QStringLiteral("/before.json"));
  ASSERT_TRUE(beforeView.open(QIODevice::ReadOnly));
  const QJsonObject before = QJsonDocument::fromJson(beforeView.readAll()).object();
  QJsonObject expected;
  QSet<QString> savedKinds;
  for (const QString& file : files) {
    QStringList captions;
    GetLyricsFor(file, LyricsDialogAnswer::Pick(0, &TSongsLyrics1::Button1), nullptr, &captions);
    // A song with neither artist nor title lists no hit, and keeps its file.
    if (captions.isEmpty()) continue;
    // MP4 lyrics go where the file holds them: its lyrics atom, else the
    // program's own freeform item, which mutagen lists as an item of its own.
    const bool freeForm = file.endsWith(QStringLiteral(".m4a")) && !before[file].toObject().contains("lyrics");
    expected[file] =
        QJsonObject{{freeForm ? "x:LYRICS" : "lyrics", freeForm ? QJsonValue(QJsonArray{kLyrics}) : kLyrics}};
    savedKinds << QFileInfo(file).suffix() + QFileInfo(file).fileName().section(u'-', 1, 1);
    EXPECT_EQ(HasLyrics(file), "1") << file.toStdString();
  }
  EXPECT_GE(savedKinds.size(), 6) << QStringList(savedKinds.begin(), savedKinds.end()).join(u' ').toStdString();
  EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
  EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();

  View(views + QStringLiteral("/after.json"), files);
  QFile out(views + QStringLiteral("/expected.json"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QJsonDocument(expected).toJson());
  out.close();
  const auto compared = RunTool(kPython,
                                {Script("tag_view.py"), "compare", views + QStringLiteral("/before.json"),
                                 views + QStringLiteral("/after.json"), "--expect", out.fileName()},
                                600000);
  EXPECT_EQ(compared.exitCode, 0) << compared.err.toStdString();
  EXPECT_TRUE(compared.out.trimmed().isEmpty()) << "differences (file, field, before or expected, after):\n"
                                                << compared.out.toStdString();
}

// The file is read afresh before the lyrics go in: what another program
// wrote since the last read stays, even when the facade read that name last.
TEST_F(LyricsSaveTest, AnotherProgramsEditSinceIsKept) {
  MakeSongs({{"a/1.mp3", {{"artist", "Band"}, {"title", "Song"}, {"album", "Album"}}}});
  Scan();
  const QString file = music + QStringLiteral("a/1.mp3");
  form->TAGInfo->SetFilename(file);
  const auto edited = RunPython(QStringLiteral(R"(
import sys
from mutagen.easyid3 import EasyID3
t = EasyID3(sys.argv[1])
t['title'] = 'Song (edited elsewhere)'
t['genre'] = 'Jazz'
t.save(v2_version=3)
)"),
                                {file});
  ASSERT_EQ(edited.exitCode, 0) << edited.err.toStdString();
  GetLyricsFor(file, LyricsDialogAnswer::Pick(0, &TSongsLyrics1::Button1));
  EXPECT_EQ(Tag(file, "title"), "Song (edited elsewhere)");
  EXPECT_EQ(Tag(file, "genre"), "Jazz");
  const auto lyrics = RunPython(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
print(ID3(sys.argv[1]).getall('USLT')[0].text)
)"),
                                {file});
  EXPECT_EQ(lyrics.out.trimmed(), kLyrics);
  EXPECT_EQ(HasLyrics(file), "1");
}

// A file the facade cannot write keeps its bytes and its row, and the user is
// told why: an immutable file, and a WAV file, whose format holds no tags.
TEST_F(LyricsSaveTest, AFileThatCannotBeWrittenKeepsItsBytesAndItsRow) {
  MakeSongs({{"a/1.mp3", {{"artist", "Band"}, {"title", "Locked"}, {"album", "Album"}}}});
  const QString wav = music + QStringLiteral("b/plain.wav");
  QDir().mkpath(QFileInfo(wav).path());
  const auto sox =
      RunTool(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "trim", "0", "0.3"});
  ASSERT_EQ(sox.exitCode, 0) << sox.err.toStdString();
  Scan();
  // The WAV file's row names a song, so the site's hit is listed.
  songs().SetFiltered(false);
  ASSERT_TRUE(songs().Locate(QStringLiteral("filename"), wav));
  songs().Edit();
  songs().SetValue(QStringLiteral("title"), QStringLiteral("Plain"));
  songs().Post();
  const QString mp3 = music + QStringLiteral("a/1.mp3");
  struct Case {
    QString file;
    QString why;
  };
  QList<Case> cases{{wav, "its format holds no tags"}};
  const bool immutable = RunTool(QStringLiteral("chattr"), {"+i", mp3}).exitCode == 0;
  struct Mutable {
    QString file;
    bool on;
    ~Mutable() {
      if (on) RunTool(QStringLiteral("chattr"), {"-i", file});
    }
  } unlock{mp3, immutable};
  if (immutable) cases.append({mp3, "the file is immutable"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const QString before = Sha256(c.file);
    asked.clear();
    int opened = 0;
    GetLyricsFor(c.file, LyricsDialogAnswer::Pick(0, &TSongsLyrics1::Button1), &opened);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(asked, QStringList{core::GetMessageText("110") + "\n\n" + c.file + ": " + c.why});
    EXPECT_EQ(Sha256(c.file), before);
    EXPECT_EQ(HasLyrics(c.file), "0");
  }
  if (!immutable) GTEST_SKIP() << "this file system refuses chattr +i: only the WAV case ran";
}

// Cancel, Select, and Save with nothing in the box: every file as it was,
// no row marked.
TEST_F(LyricsSaveTest, CancelSelectAndAnEmptyBoxChangeNothing) {
  MakeSongs({{"a/1.mp3", {{"artist", "Band"}, {"title", "One"}, {"album", "Album"}}},
             {"a/2.mp3", {{"artist", "Band"}, {"title", "Two"}, {"album", "Album"}}}});
  Scan();
  const QStringList files{music + "a/1.mp3", music + "a/2.mp3"};
  QStringList sums;
  for (const QString& f : files) sums << Sha256(f);
  const std::function<void(TSongsLyrics1&)> answers[] = {
      LyricsDialogAnswer::Pick(0, &TSongsLyrics1::Button3),
      LyricsDialogAnswer::Pick(0, &TSongsLyrics1::Button2),
      LyricsDialogAnswer::Pick(-1, &TSongsLyrics1::Button1),
      [](TSongsLyrics1& d) { QTest::keyClick(d.cxTreeList1, Qt::Key_Escape); },
  };
  for (const auto& answer : answers) {
    int opened = 0;
    GetLyricsFor(files[0], answer, &opened);
    EXPECT_EQ(opened, 1);
  }
  for (int i = 0; i < files.size(); ++i) {
    EXPECT_EQ(Sha256(files[i]), sums[i]) << files[i].toStdString();
    EXPECT_EQ(HasLyrics(files[i]), "0");
  }
  EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
}

// Escape while the second site's search hangs, as a user presses it in the
// dialog: the search stops at once (not at the transfer's stall timeout), the
// Escape is spent and does not press "Select" once the search is over, and the
// dialog goes on with the first site's hit, whose lyrics Save writes.
TEST_F(LyricsSaveTest, EscapeStopsAHangingSearchAndSelectsNothing) {
  MakeSongs({{"a/1.mp3", {{"artist", "Band"}, {"title", "One"}, {"album", "Album"}}}});
  Scan();
  const QString file = music + QStringLiteral("a/1.mp3");
  SelectFile(file);
  OneHitFor(QStringLiteral("Band"), QStringLiteral("One"));
  server.Stall(QStringLiteral("/custom"));
  ASSERT_TRUE(server.Write());
  bool escaped = false;
  QTimer escape;
  escape.setInterval(20);
  QObject::connect(&escape, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<TSongsLyrics1*>(QApplication::activeModalWidget());
    if (escaped || !dialog || !dialog->Working() || server.Requests().size() < 2) return;
    escaped = true;
    QTest::keyClick(dialog->cxTreeList1, Qt::Key_Escape);
  });
  escape.start();
  LyricsDialogAnswer watch(LyricsDialogAnswer::Pick(0, &TSongsLyrics1::Button1));
  QElapsedTimer clock;
  clock.start();
  form->MainMenuSongsLyrics->trigger();
  escape.stop();
  EXPECT_TRUE(escaped);
  EXPECT_LT(clock.elapsed(), 15000) << "the stalled search ran on to its timeout";
  EXPECT_EQ(watch.opened, 1) << "the dialog closed by itself after the search";
  EXPECT_EQ(watch.captions, QStringList{"One - Band"});
  EXPECT_EQ(HasLyrics(file), "1");
  EXPECT_FALSE(core::AbortRequested) << "the spent Escape is cleared with the search";
  EXPECT_FALSE(core::Busy);
  EXPECT_FALSE(QGuiApplication::overrideCursor());
}

// Not one song selected: "004". "Remove lyrics" hides the command and it
// does nothing.
TEST_F(LyricsSaveTest, TheCommandWantsOneSongAndRemoveLyricsHidesIt) {
  MakeSongs({{"a/1.mp3", {{"artist", "Band"}, {"title", "One"}, {"album", "Album"}}},
             {"a/2.mp3", {{"artist", "Band"}, {"title", "Two"}, {"album", "Album"}}}});
  Scan();
  SelectFile(music + "a/1.mp3");
  LyricsDialogAnswer watch(LyricsDialogAnswer::Pick(-1, &TSongsLyrics1::Button3));
  for (const std::initializer_list<int>& selected : {std::initializer_list<int>{}, {1, 2}}) {
    form->DBCtrlGrid2->ClearSelectedItems();
    for (int n : selected) form->DBCtrlGrid2->SelectedItems().Add(n);
    asked.clear();
    form->MainMenuSongsLyrics->trigger();
    EXPECT_EQ(asked, QStringList{core::GetMessageText("004")});
  }
  EXPECT_EQ(core::GetMessageText("004"), "Please select a song to retrieve lyrics!");

  ui::SettingsValues::Instance().SetBoolean(QStringLiteral("SettingsPlayTAGLyrics"), true);
  form->UpdateMenuStates();
  EXPECT_FALSE(form->MainMenuSongsLyrics->isVisible());
  SelectFile(music + "a/1.mp3");
  asked.clear();
  form->MainMenuSongsLyrics->trigger();
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(watch.opened, 0);
  EXPECT_FALSE(core::Busy);
}

}  // namespace
