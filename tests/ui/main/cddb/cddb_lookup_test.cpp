// "Get cddb from internet" through the window: the tries on the four
// servers in order, the disc made of the songs in file order, the chosen
// match written into the files (mutagen) and the library (sqlite3), and
// the look-ups that find nothing, fail or are stopped.

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

#include "tests/ui/main/cddb/cddb_lookup_fixture.h"

namespace {

using test_support::CddbLookupTest;
using test_support::RunPython;
using test_support::TimedSong;

// libdiscid's freedb identifier of a disc of songs of these whole seconds.
QString LibDiscId(const std::vector<int>& seconds) {
  QStringList lengths;
  for (int s : seconds) lengths << QString::number(s);
  const auto r = RunPython(QStringLiteral(R"(
import sys, libdiscid
lengths = [int(s) for s in sys.argv[1:]]
offsets, start = [], 150
for s in lengths:
    offsets.append(start)
    start += s * 75
print(libdiscid.put(1, len(lengths), start, offsets).freedb_id)
)"),
                           lengths);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return r.out.trimmed();
}

// chattr +i on a file for the life of the guard.
class Immutable {
 public:
  explicit Immutable(const QString& file) : file_(file) {
    const auto r = test_support::RunTool(QStringLiteral("chattr"), {"+i", file});
    ok_ = r.exitCode == 0;
    error_ = r.err.trimmed();
  }
  ~Immutable() {
    if (ok_) test_support::RunTool(QStringLiteral("chattr"), {"-i", file_});
  }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
  bool ok() const { return ok_; }
  QString error() const { return error_; }

 private:
  QString file_;
  bool ok_ = false;
  QString error_;
};

class CddbLookupWindowTest : public CddbLookupTest {
 protected:
  // Album "Low" by "Bowie": three songs of 200, 180 and 240.5 seconds, in
  // files 1..3 with track numbers 1..3.
  void MakeLow() {
    MakeTimedSongs({{"low/1.mp3", 200, SongTags("Low", "Bowie", "one", 1)},
                    {"low/2.mp3", 180, SongTags("Low", "Bowie", "two", 2)},
                    {"low/3.mp3", 240.5, SongTags("Low", "Bowie", "three", 3)}});
    Scan();
  }
  QString File(const QString& relative) const { return music + relative; }
  QStringList Files(const QString& folder, int count) const {
    QStringList files;
    for (int i = 1; i <= count; ++i) files << music + folder + "/" + QString::number(i) + ".mp3";
    return files;
  }
  QStringList Hashes(const QStringList& files) {
    QStringList hashes;
    for (const QString& f : files) hashes << Sha256(f);
    return hashes;
  }
};

// The disc of the album's lengths is asked of servers 1 to 4 in turn; the
// fourth knows it. The songs were clicked 3, 1, 2: the disc and the titles
// still follow the album's file order.
TEST_F(CddbLookupWindowTest, TheDiscIsAskedOfEachServerInTurnAndTheMatchFillsTheSongsInFileOrder) {
  MakeLow();
  ASSERT_EQ(Query("SELECT duration / 1000 FROM songs ORDER BY filename COLLATE BINARY"), "200\n180\n240");
  const QString id = LibDiscId({200, 180, 240});
  ASSERT_EQ(id, "13026c03");
  WriteEntry(id, {"DTITLE=David Bowie / Low (Remastered)", "DYEAR=1977", "DGENRE=Art Rock", "TTITLE0=\"Heroes\"",
                  "TTITLE1=東京の空", "TTITLE2=Warszawa", "EXTD=", "PLAYORDER="});
  StartServers({{}, {}, {}, {"--query-match", "rock " + id + " David Bowie / Low (Remastered)"}});
  SelectSongs("Low", {3, 1, 2});

  form->answer = Answer([&](ui::TCddbSongs1& d) {
    EXPECT_EQ(d.MatchingAlbums->count(), 1);
    EXPECT_EQ(d.MatchingAlbums->currentText(), "rock " + id + " David Bowie / Low (Remastered)");
    EXPECT_EQ(d.ID3Album->text(), "Low (Remastered)");
    EXPECT_EQ(d.ID3Artist->text(), "David Bowie");
    EXPECT_FALSE(d.VariousArtistsDisc());
    EXPECT_EQ(d.TextEdit2->text(), "Artist");
    EXPECT_EQ(d.ID3Genre->currentText(), "Art Rock");
    EXPECT_EQ(d.ID3Year->text(), "1977");
    EXPECT_TRUE(d.Tracks->isColumnHidden(ui::TCddbSongs1::ArtistColumn));
    EXPECT_TRUE(d.Tracks->isColumnHidden(ui::TCddbSongs1::CheckColumn));
    EXPECT_TRUE(d.ErrorLabel->isHidden());
    EXPECT_TRUE(d.SelectButton->isEnabled());
    EXPECT_EQ(d.TrackRowCount(), 3);
    EXPECT_EQ(d.Tracks->topLevelItem(0)->text(ui::TCddbSongs1::TitleColumn), "\"Heroes\"");
    EXPECT_EQ(d.Tracks->topLevelItem(1)->text(ui::TCddbSongs1::TitleColumn), "東京の空");
    EXPECT_EQ(d.Tracks->topLevelItem(2)->text(ui::TCddbSongs1::TrackColumn), "03");
    return 1;
  });
  form->MainMenuAlbumCddbClick();
  EXPECT_EQ(form->runs, 1);
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  EXPECT_FALSE(core::Busy);
  EXPECT_EQ(footerInDialog, "Connected: " + servers[3]->base());

  const QString query = "cddb query " + id + " 3 150 15150 28650 622";
  for (int s = 0; s < 3; ++s) EXPECT_EQ(Log(s), QStringList{query}) << "server " << s + 1;
  // The match read at once by the query; the dialog shows that read.
  EXPECT_EQ(Log(3), (QStringList{query, "cddb read rock " + id}));

  const QStringList files = Files("low", 3);
  const QStringList titles{"\"Heroes\"", "東京の空", "Warszawa"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TagDump(files[i]), QStringLiteral("album=Low (Remastered)\nartist=David Bowie\ndate=1977\ngenre=Art "
                                                "Rock\ntitle=%1\ntracknumber=0%2/03")
                                     .arg(titles[i])
                                     .arg(i + 1))
        << files[i].toStdString();
  }
  EXPECT_EQ(Query("SELECT substr(filename, length(filename) - 4), title, track, album, artist, years, genre FROM songs "
                  "ORDER BY filename COLLATE BINARY"),
            "1.mp3|\"Heroes\"|01|Low (Remastered)|David Bowie|1977|Art Rock\n"
            "2.mp3|東京の空|02|Low (Remastered)|David Bowie|1977|Art Rock\n"
            "3.mp3|Warszawa|03|Low (Remastered)|David Bowie|1977|Art Rock");
  // The album row followed its songs to the new name.
  EXPECT_EQ(Query("SELECT album, artist, years, genre FROM master"), "Low (Remastered)|David Bowie|1977|Art Rock");
}

// No disc can be made of an album with a song of no length, nor of more
// songs than a disc holds: no server is asked for one, and the searches on
// the first server still run, each in turn, until one finds the album (the
// first answers an error).
TEST_F(CddbLookupWindowTest, WithoutAValidDiscOnlyTheSearchesRunAndTheirMatchIsOffered) {
  struct Case {
    const char* what;
    int songs;
    bool zeroLength;
  };
  for (const Case c : {Case{"a song of no length", 3, true}, Case{"100 songs", 100, false}}) {
    SCOPED_TRACE(c.what);
    servers.clear();
    const QString folder = QString::fromLatin1(c.zeroLength ? "zero" : "many");
    const QString album = folder + " album";
    std::vector<TimedSong> list;
    for (int i = 1; i <= c.songs; ++i)
      list.push_back({folder + "/" + QString::number(i) + ".mp3", 2, SongTags(album, "The Band", "t", i)});
    MakeTimedSongs(list);
    Scan(folder);
    if (c.zeroLength) Query("UPDATE songs SET duration = 0 WHERE filename = '" + music + folder + "/2.mp3'");
    WriteEntry("0000abcd", {"DTITLE=The Band / Found", "DYEAR=2001", "DGENRE=Rock", "TTITLE0=Only"});
    StartServers({{"--album-fail", "1", "--album-match", "misc 0000abcd The Band / Found"}, {}, {}, {}});
    SelectSongs(album, {});
    form->runs = 0;
    QStringList shown;
    form->answer = Answer([&](ui::TCddbSongs1& d) {
      for (int i = 0; i < d.MatchingAlbums->count(); ++i) shown << d.MatchingAlbums->itemText(i);
      return 2;
    });
    form->MainMenuAlbumCddbClick();
    EXPECT_EQ(form->runs, 1);
    EXPECT_EQ(shown, QStringList{"misc 0000abcd The Band / Found"});
    EXPECT_EQ(Log(0), (QStringList{"cddb album The Band / " + album, "cddb album " + album, "cddb read misc 0000abcd"}));
    for (int s = 1; s < 4; ++s) EXPECT_TRUE(Log(s).isEmpty()) << Log(s).join('|').toStdString();
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  }
}

// A disc of 12 tracks for 10 songs: "Select" waits until two tracks are
// unticked, and the ten songs take the ten ticked tracks in order, each
// its artist, title and track number from the same row.
TEST_F(CddbLookupWindowTest, TwelveTracksForTenSongsTakeTheTickedRowsInOrder) {
  std::vector<TimedSong> list;
  for (int i = 1; i <= 10; ++i) list.push_back({"ten/" + QString::number(i) + ".mp3", 3, SongTags("Ten", "X", "x", i)});
  MakeTimedSongs(list);
  Scan();
  QStringList entry{"DTITLE=Various / Twelve", "DYEAR=2005", "DGENRE=Pop"};
  // "Title-Artist", as "Title / Artist": the title first.
  for (int t = 0; t < 12; ++t) entry << QStringLiteral("TTITLE%1=Song %2-Artist %2").arg(t).arg(t + 1);
  WriteEntry("0000c12c", entry);
  StartServers({{}, {}, {}, {"--query-match", "pop 0000c12c Various / Twelve"}});
  SelectSongs("Ten", {});

  form->answer = Answer([&](ui::TCddbSongs1& d) {
    EXPECT_TRUE(d.VariousArtistsDisc());
    EXPECT_EQ(d.TextEdit2->text(), "Album Artist");
    EXPECT_FALSE(d.Tracks->isColumnHidden(ui::TCddbSongs1::ArtistColumn));
    EXPECT_FALSE(d.Tracks->isColumnHidden(ui::TCddbSongs1::CheckColumn));
    EXPECT_FALSE(d.SelectButton->isEnabled());
    EXPECT_FALSE(d.ErrorLabel->isHidden());
    d.Tracks->topLevelItem(2)->setCheckState(ui::TCddbSongs1::CheckColumn, Qt::Unchecked);
    EXPECT_FALSE(d.SelectButton->isEnabled());
    d.Tracks->topLevelItem(6)->setCheckState(ui::TCddbSongs1::CheckColumn, Qt::Unchecked);
    EXPECT_EQ(d.FAlbumSize, 10);
    EXPECT_TRUE(d.SelectButton->isEnabled());
    EXPECT_TRUE(d.ErrorLabel->isHidden());
    // The columns share the list's width: title what the others leave, artist a third.
    const int inner = d.Tracks->viewport()->width() - d.Tracks->columnWidth(ui::TCddbSongs1::TrackColumn) -
                      d.Tracks->columnWidth(ui::TCddbSongs1::CheckColumn);
    EXPECT_EQ(d.Tracks->columnWidth(ui::TCddbSongs1::ArtistColumn), inner / 3);
    EXPECT_EQ(d.Tracks->columnWidth(ui::TCddbSongs1::TitleColumn), inner - inner / 3);
    test_support::GrabDialog(d, "cddb_songs_various.png");
    // Enter presses "Select".
    QTest::keyClick(d.Tracks, Qt::Key_Return);
    return 1;
  });
  form->MainMenuAlbumCddbClick();
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();

  const std::vector<int> used{1, 2, 4, 5, 6, 8, 9, 10, 11, 12};
  QStringList expected;
  for (int i = 0; i < 10; ++i)
    expected << QStringLiteral("%1.mp3|Artist %2|Song %2|%3")
                    .arg(i + 1)
                    .arg(used[size_t(i)])
                    .arg(used[size_t(i)], 2, 10, QLatin1Char('0'));
  EXPECT_EQ(Query("SELECT replace(filename, '" + music +
                  "ten/', ''), artist, title, track FROM songs ORDER BY track COLLATE BINARY"),
            expected.join('\n'));
  EXPECT_EQ(Query("SELECT album, artist, years, genre FROM master"), "Twelve|Various|2005|Pop");
  const QString first = music + "ten/1.mp3";
  EXPECT_EQ(Tag(first, "albumartist"), "Various");
  EXPECT_EQ(Tag(first, "artist"), "Artist 1");
  EXPECT_EQ(Tag(music + "ten/3.mp3", "title"), "Song 4");
  EXPECT_EQ(Tag(music + "ten/3.mp3", "tracknumber"), "04/12");
}

// The entry's texts take the tag editor's proper case, a word after an
// opening quote of any language too: "«зима»" becomes "«Зима»", as the rip
// of the same entry writes it.
TEST_F(CddbLookupWindowTest, ProperCaseCapitalisesAWordAfterAnyOpeningQuote) {
  form->LMDIniCtrl1.WriteBool(QStringLiteral("Settings"), QStringLiteral("Usepropercase"), true);
  MakeTimedSongs({{"zima/1.mp3", 3, SongTags("Old", "X", "x", 1)}, {"zima/2.mp3", 3, SongTags("Old", "X", "y", 2)}});
  Scan();
  WriteEntry("0000c0de", {"DTITLE=группа / Северное сияние «Зима»", "DYEAR=1990", "TTITLE0=первая",
                          "TTITLE1=„вторая“ песня"});
  StartServers({{}, {}, {}, {"--query-match", "rock 0000c0de группа / Северное сияние «Зима»"}});
  SelectSongs("Old", {});
  form->answer = Answer([&](ui::TCddbSongs1& d) {
    EXPECT_EQ(d.ID3Album->text(), "Северное сияние «Зима»");
    return 1;
  });
  form->MainMenuAlbumCddbClick();
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  EXPECT_EQ(Tag(music + "zima/1.mp3", "album"), "Северное Сияние «Зима»");
  EXPECT_EQ(Tag(music + "zima/1.mp3", "artist"), "Группа");
  EXPECT_EQ(Tag(music + "zima/2.mp3", "title"), "„Вторая“ Песня");
  EXPECT_EQ(Query("SELECT album, artist FROM master"), "Северное Сияние «Зима»|Группа");
}

// Nothing anywhere: "006" once, and the second album is never asked for.
// Servers that cannot be reached say so instead, with the reason, once.
TEST_F(CddbLookupWindowTest, NoMatchAnywhereSaysSoOnceAndStops) {
  MakeLow();
  MakeTimedSongs({{"other/1.mp3", 5, SongTags("Other", "Else", "a", 1)}});
  Scan("other");
  const QStringList files = Files("low", 3) + QStringList{music + "other/1.mp3"};
  const QStringList before = Hashes(files);
  for (const bool reachable : {true, false}) {
    SCOPED_TRACE(reachable ? "servers that know nothing" : "servers that cannot be reached");
    servers.clear();
    asked.clear();
    if (reachable) {
      StartServers({{"--album-fail", "100"}, {}, {}, {}});
    } else {
      ui::SetCddbServers({"http://127.0.0.1:1", "http://127.0.0.1:1", "http://127.0.0.1:1", "http://127.0.0.1:1"});
    }
    ASSERT_TRUE(albums().Locate(QStringLiteral("album"), QStringLiteral("Low")));
    const int low = albums().RecNo();
    ASSERT_TRUE(albums().Locate(QStringLiteral("album"), QStringLiteral("Other")));
    const int other = albums().RecNo();
    form->DBCtrlGrid1->ClearSelectedItems();
    form->DBCtrlGrid1->SelectedItems().Add(low);
    form->DBCtrlGrid1->SelectedItems().Add(other);
    form->DBCtrlGrid2->ClearSelectedItems();
    form->runs = 0;
    form->MainMenuAlbumCddbClick();
    EXPECT_EQ(form->runs, 0);
    // "006" is for servers that answered; none answering is said with the reason.
    ASSERT_EQ(asked.size(), 1);
    if (reachable) {
      EXPECT_EQ(asked[0], "No valid entry in CDDB was found!");
    } else {
      EXPECT_TRUE(asked[0].startsWith("No CDDB server could be reached.\nhttp://127.0.0.1:1: "))
          << asked[0].toStdString();
      EXPECT_TRUE(asked[0].contains("connect")) << asked[0].toStdString();
    }
    EXPECT_FALSE(core::Busy);
    if (reachable) {
      const QString query = "cddb query 13026c03 3 150 15150 28650 622";
      EXPECT_EQ(Log(0), (QStringList{query, "cddb album Bowie / Low", "cddb album Low", "cddb album Bowie"}));
      for (int s = 1; s < 4; ++s) EXPECT_EQ(Log(s), QStringList{query});
    }
  }
  EXPECT_EQ(Hashes(files), before);
}

// A file that cannot take tags (immutable, or a WAV, whose format holds
// none) is named once at the end; the other songs are written all the same.
TEST_F(CddbLookupWindowTest, FilesThatCannotBeWrittenAreNamedAndTheOthersWritten) {
  MakeTimedSongs(
      {{"mixed/1.mp3", 4, SongTags("Mixed", "Duo", "a", 1)}, {"mixed/2.mp3", 5, SongTags("Mixed", "Duo", "b", 2)}});
  const QString wav = music + "plain/1.wav";
  QDir().mkpath(music + "plain");
  ASSERT_EQ(test_support::RunTool("sox", {"-n", "-r", "8000", "-c", "1", "-b", "16", wav, "trim", "0", "3"}).exitCode,
            0);
  Scan();
  ASSERT_EQ(Query("SELECT count(*) FROM master"), "2");
  WriteEntry("0000e2e2", {"DTITLE=Duo / Mixed", "DYEAR=2011", "TTITLE0=Alpha", "TTITLE1=Beta"});
  StartServers({{"--query-match", "rock 0000e2e2 Duo / Mixed"}, {}, {}, {}});
  const QString kept = music + "mixed/2.mp3";
  Immutable guard(kept);
  if (!guard.ok()) GTEST_SKIP() << "this file system refuses chattr +i: " << guard.error().toStdString();
  const QString keptHash = Sha256(kept), wavHash = Sha256(wav);

  form->DBCtrlGrid1->ClearSelectedItems();
  for (int rec = 1; rec <= albums().RecordCount(); ++rec) form->DBCtrlGrid1->SelectedItems().Add(rec);
  form->DBCtrlGrid2->ClearSelectedItems();
  form->answer = Answer([](ui::TCddbSongs1& d) {
    // One song for two tracks: the second is unticked.
    for (int i = d.FBookMarkListCount; i < d.TrackRowCount(); ++i)
      d.Tracks->topLevelItem(i)->setCheckState(ui::TCddbSongs1::CheckColumn, Qt::Unchecked);
    EXPECT_TRUE(d.SelectButton->isEnabled());
    return 1;
  });
  form->MainMenuAlbumCddbClick();
  EXPECT_EQ(form->runs, 2);
  EXPECT_EQ(Tag(music + "mixed/1.mp3", "title"), "Alpha");
  EXPECT_EQ(Tag(music + "mixed/1.mp3", "date"), "2011");
  EXPECT_EQ(Sha256(kept), keptHash);
  EXPECT_EQ(Sha256(wav), wavHash);
  ASSERT_EQ(asked.size(), 1) << asked.join('|').toStdString();
  EXPECT_TRUE(asked[0].startsWith("Error saving TAG to file!\n\n")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].contains(kept + ": the file is immutable")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].contains(wav + ": its format holds no tags")) << asked[0].toStdString();
  EXPECT_EQ(Query("SELECT substr(filename, length(filename) - 4), title FROM songs ORDER BY filename COLLATE BINARY"),
            "1.mp3|Alpha\n2.mp3|b\n1.wav|");
}

// "Cancel" leaves every file as it was, byte for byte, and every row.
TEST_F(CddbLookupWindowTest, CancelChangesNoFileAndNoRow) {
  MakeLow();
  WriteEntry("13026c03", {"DTITLE=A / B", "TTITLE0=x", "TTITLE1=y", "TTITLE2=z"});
  StartServers({{"--query-match", "rock 13026c03 A / B"}, {}, {}, {}});
  const QStringList files = Files("low", 3);
  const QStringList before = Hashes(files);
  const QString rows = Query("SELECT * FROM songs ORDER BY filename COLLATE BINARY");
  SelectSongs("Low", {});
  form->answer = Answer([](ui::TCddbSongs1& d) {
    QTest::keyClick(d.ID3Album, Qt::Key_Escape);
    return 2;
  });
  form->MainMenuAlbumCddbClick();
  EXPECT_EQ(form->runs, 1);
  EXPECT_EQ(Hashes(files), before);
  EXPECT_EQ(Query("SELECT * FROM songs ORDER BY filename COLLATE BINARY"), rows);
  EXPECT_TRUE(asked.isEmpty());
}

// Escape while a server stalls: the transfer ends, no further server or
// album is asked, no dialog and no "006", every file as it was.
TEST_F(CddbLookupWindowTest, EscapeWhileAServerStallsEndsTheLookUp) {
  MakeLow();
  StartServers({{"--stall", "20"}, {}, {}, {}});
  const QStringList files = Files("low", 3);
  const QStringList before = Hashes(files);
  form->InstallApplicationHooks();
  core::SetConfirmHandler([this](const QString& text, int) {
    asked << text;
    return core::kResultOk;
  });
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000));
  SelectSongs("Low", {});
  bool sent = false;
  int asking = 0;
  QString footer;
  Qt::CursorShape cursorWhileAsking = Qt::ArrowCursor;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    // A while after the first server is asked, so the request is under way.
    if (sent || !core::Busy || !form->FooterStatus2label1->text().startsWith("Connecting: ")) return;
    if (++asking < 25) return;
    sent = true;
    footer = form->FooterStatus2label1->text();
    const QCursor* cursor = QGuiApplication::overrideCursor();
    cursorWhileAsking = cursor ? cursor->shape() : Qt::ArrowCursor;
    QTest::keyPress(form.get(), Qt::Key_Escape);
    QTest::keyRelease(form.get(), Qt::Key_Escape);
  });
  press.start(20);
  form->MainMenuAlbumCddbClick();
  press.stop();
  form->RemoveApplicationHooks();
  EXPECT_TRUE(sent);
  EXPECT_EQ(footer, "Connecting: " + servers[0]->base());
  EXPECT_EQ(cursorWhileAsking, Qt::WaitCursor);
  EXPECT_EQ(form->runs, 0);
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  EXPECT_FALSE(core::Busy);
  EXPECT_FALSE(core::AbortRequested);
  EXPECT_EQ(Log(0).size(), 1);
  for (int s = 1; s < 4; ++s) EXPECT_TRUE(Log(s).isEmpty()) << "server " << s + 1;
  EXPECT_EQ(Hashes(files), before);
}

}  // namespace
