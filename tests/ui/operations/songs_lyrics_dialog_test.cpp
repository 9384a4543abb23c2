// "Get song lyrics" on its own, against the loopback lyrics sites
// (tests/fixtures/lyrics/lyrics_sites.py): which hits of the two sites are
// listed, the lyrics of a picked hit in the page's own encoding, the button
// layouts, and Escape, which stops a transfer while one runs and presses
// "Select" otherwise.

#include "ui/operations/dialogs/songs_lyrics_dialog.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "core/program_flags.h"
#include "tests/ui/operations/dialog_test_support.h"
#include "tests/ui/operations/lyrics/lyrics_site_server.h"
#include "tests/ui/operations/lyrics/qstring_printer.h"
#include "ui/main/window/application.h"

namespace {

using test_support::LyricsSiteServer;
using ui::LyricsButtons;
using ui::TSongsLyrics1;

// The program's own application, so input meets the checks in the program's
// order: the holder of a running wait first, then the dialog.
void EnsureProgramApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "orbelanto_ui_lyrics_dialog_tests";
  static char* argv[] = {name, nullptr};
  new ui::TApplication(argc, argv);
}

QStringList Captions(const TSongsLyrics1& dialog) {
  QStringList out;
  for (int i = 0; i < dialog.cxTreeList1->topLevelItemCount(); ++i) out << dialog.cxTreeList1->topLevelItem(i)->text(0);
  return out;
}

class SongsLyricsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureProgramApplication();
    ASSERT_NE(server.port(), 0);
    core::AbortRequested = false;
  }
  void TearDown() override { core::AbortRequested = false; }

  // Count hits on each site: site 1's "Song <n>" by "Band", site 2's "Tune <n>" by "Other".
  void Hits(int site1, int site2) {
    server.Clear();
    for (int i = 1; i <= site1; ++i) server.AddSite1Hit(QStringLiteral("Song %1").arg(i), QStringLiteral("Band"));
    for (int i = 1; i <= site2; ++i) server.AddSite2Hit(QStringLiteral("Tune %1 <b>Other</b> LYRICS").arg(i));
    ASSERT_TRUE(server.Write());
  }

  LyricsSiteServer server;
};

// One count runs over both sites: the first gives at most 21 hits, the
// second the rest of 21 but at least one; then the filter of the mode.
TEST_F(SongsLyricsDialog, HitsOfBothSitesAreCountedTogetherAndFiltered) {
  struct Case {
    int site1, site2;
    ui::LyricsSong song;
    int listedSite1, listedSite2;
  };
  const Case cases[] = {
      // Mode 1: every hit.
      {25, 3, {"Band", "", true, true}, 21, 1},
      {5, 20, {"Band", "", true, true}, 5, 16},
      {0, 30, {"Band", "", true, true}, 0, 21},
      // Modes 0 and 2: the caption names the artist or the title.
      {25, 3, {"band", "nothing", true, false}, 21, 0},
      {5, 20, {"nobody", "tune 1", true, false}, 0, 8},  // "Tune 1", "Tune 10" .. "Tune 16"
      // No artist and no title: nothing matches.
      {3, 3, {"", "", true, false}, 0, 0},
  };
  for (const Case& c : cases) {
    Hits(c.site1, c.site2);
    TSongsLyrics1 dialog;
    dialog.Song = c.song;
    dialog.FormShow();
    const QStringList captions = Captions(dialog);
    const auto site1 = std::count_if(captions.begin(), captions.end(),
                                     [](const QString& s) { return s.startsWith(QStringLiteral("Song ")); });
    EXPECT_EQ(site1, c.listedSite1) << c.site1 << "+" << c.site2 << " " << c.song.artist.toStdString();
    EXPECT_EQ(captions.size() - site1, c.listedSite2)
        << c.site1 << "+" << c.site2 << " " << c.song.artist.toStdString();
    // Both sites were asked every time.
    EXPECT_EQ(server.Requests().size(), 2);
  }
  // Captions as the sites mark them up, addresses in the hidden column.
  Hits(1, 1);
  TSongsLyrics1 dialog;
  dialog.Song = {"Band", "", true, true};
  dialog.FormShow();
  EXPECT_EQ(Captions(dialog), (QStringList{"Song 1 - Band", "Tune 1 Other"}));
  EXPECT_TRUE(dialog.cxTreeList1->isColumnHidden(1));
  EXPECT_EQ(dialog.cxTreeList1->topLevelItem(0)->text(1), server.Site1() + "/display/a1/song.html");
  EXPECT_EQ(dialog.cxTreeList1->topLevelItem(1)->text(1), server.Site2() + "/lyrics/1.html");
}

TEST_F(SongsLyricsDialog, AViewWithoutASongAsksNoSite) {
  Hits(3, 3);
  TSongsLyrics1 dialog;
  dialog.Song = {"Band", "Song 1", false, false};
  dialog.FormShow();
  EXPECT_EQ(dialog.cxTreeList1->topLevelItemCount(), 0);
  EXPECT_TRUE(server.Requests().isEmpty());
}

// An empty list is never silent: no site answering says so with the last
// reason, sites that answer without a matching hit say that.
TEST_F(SongsLyricsDialog, AnEmptyListSaysWhy) {
  Hits(2, 2);
  struct Case {
    const char* name;
    bool reachable;
    ui::LyricsSong song;
    QString status;  // how the line starts; empty: hidden
  };
  const Case cases[] = {
      {"no site answers", false, {"Band", "Song", true, true}, "No lyrics site could be reached: "},
      {"no hit matches", true, {"Nobody", "Nothing", true, false}, "No matching song lyrics were found."},
      {"hits", true, {"Band", "", true, true}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::LyricsSites s = ui::CurrentLyricsSites();
    s.site1 = s.searchService = c.reachable ? server.Site1() : QStringLiteral("http://127.0.0.1:1");
    ui::SetLyricsSites(s);
    TSongsLyrics1 dialog;
    dialog.Song = c.song;
    test_support::RunDialog(dialog, [&] {
      ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Searched() && !dialog.Working(); }, 20000));
      if (!c.reachable) test_support::GrabDialog(dialog, "songs_lyrics_unreachable.png");
      dialog.Button3->click();
    });
    EXPECT_FALSE(dialog.Working());
    EXPECT_EQ(dialog.StatusLabel->isHidden(), c.status.isEmpty());
    const QString said = dialog.StatusLabel->text();
    EXPECT_TRUE(c.status.isEmpty() ? said.isEmpty() : said.startsWith(c.status)) << said.toStdString();
    if (!c.reachable) {
      EXPECT_EQ(dialog.cxTreeList1->topLevelItemCount(), 0);
      // The reason is curl's, naming the address that refused.
      EXPECT_TRUE(dialog.StatusLabel->text().contains("127.0.0.1")) << dialog.StatusLabel->text().toStdString();
    }
  }
}

// The box shows the picked page's lyrics as text: UTF-8 and Windows-1252
// pages alike, entities decoded, lines kept; a page whose lyrics marker is
// missing gives nothing to save.
TEST_F(SongsLyricsDialog, APickedHitShowsItsPagesLyricsAsText) {
  Hits(2, 2);
  server.AddPage("/display/a1/song.html", 1, QString::fromUtf8("Café \"crème\" & co\nZweite Zeile — ß"));
  server.AddPage("/display/a2/song.html", 1, "Not here", "utf-8", false);
  server.AddPage("/lyrics/1.html", 2, QString::fromUtf8("Noël à Zürich\n¿Qué?"), "windows-1252");
  server.AddPage("/lyrics/2.html", 2, "Not here either", "windows-1252", false);
  server.AddSite2Hit("Gone");  // its page answers 404
  ASSERT_TRUE(server.Write());
  TSongsLyrics1 dialog;
  dialog.Song = {"Band", "", true, true};
  dialog.FormShow();
  ASSERT_EQ(dialog.cxTreeList1->topLevelItemCount(), 5);
  struct Pick {
    int row;
    QString lyrics;
    QString status;  // empty: the line is hidden
  };
  const Pick picks[] = {
      // The box keeps line breaks as "\n", as the tag editor's lyrics box does.
      {0, QString::fromUtf8("Café 'crème' & co\nZweite Zeile — ß"), ""},
      {1, "", "The page holds no lyrics."},
      {2, QString::fromUtf8("Noël à Zürich\n¿Qué?"), ""},
      {3, "", "The page holds no lyrics."},
      {4, "", "The lyrics page could not be fetched: the site answered 404."},
  };
  for (const Pick& p : picks) {
    dialog.PickHit(dialog.cxTreeList1->topLevelItem(p.row));
    EXPECT_EQ(dialog.LyricsText(), p.lyrics) << p.row;
    EXPECT_EQ(dialog.cxMemo1->textCursor().position(), 0);
    EXPECT_EQ(dialog.StatusLabel->isHidden() ? QString() : dialog.StatusLabel->text(), p.status) << p.row;
  }
  EXPECT_TRUE(dialog.cxMemo1->isReadOnly());
  EXPECT_FALSE(QGuiApplication::overrideCursor());
}

// On screen: a click picks a hit, so does a key in the list; a click on the
// header puts the stored lyrics into the box; Escape presses "Select".
TEST_F(SongsLyricsDialog, ClicksAndKeysPickEscapeSelects) {
  Hits(2, 0);
  server.AddPage("/display/a1/song.html", 1, "First song");
  server.AddPage("/display/a2/song.html", 1, "Second song");
  ASSERT_TRUE(server.Write());
  TSongsLyrics1 dialog;
  dialog.Song = {"Band", "", true, true};
  dialog.StoredLyrics = "Stored";
  QStringList seen;
  const int result = test_support::RunDialog(dialog, [&] {
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Searched() && !dialog.Working(); }, 20000));
    QTreeWidget* list = dialog.cxTreeList1;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QRect first = list->visualItemRect(list->topLevelItem(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    seen << dialog.LyricsText();
    QTest::keyClick(list, Qt::Key_Down);
    seen << dialog.LyricsText();
    test_support::GrabDialog(dialog, "songs_lyrics.png");
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, QPoint(20, list->header()->height() / 2));
    seen << dialog.LyricsText();
    QTest::keyClick(list, Qt::Key_Escape);
  });
  EXPECT_EQ(result, TSongsLyrics1::kSelect);
  EXPECT_EQ(seen, (QStringList{"First song", "Second song", "Stored"}));
}

// Escape while a site does not answer stops that transfer at once (not at
// its stall timeout): the dialog stays open with the hits found so far, the
// Escape is spent (no "Select" afterwards), and clicks meanwhile do nothing.
// The steps run from a timer, as the transfer delivers events while it waits.
TEST_F(SongsLyricsDialog, EscapeStopsASearchThatHangs) {
  Hits(2, 2);
  server.Stall("/custom");
  ASSERT_TRUE(server.Write());
  TSongsLyrics1 dialog;
  dialog.Song = {"Band", "", true, true};
  int step = 0;
  bool stillOpen = false;
  QTimer steps;
  steps.setInterval(20);
  QObject::connect(&steps, &QTimer::timeout, [&] {
    if (step == 0 && dialog.Working() && server.Requests().size() == 2) {
      step = 1;
      QTest::mouseClick(dialog.Button1, Qt::LeftButton);
      QTest::keyClick(&dialog, Qt::Key_Escape);
    } else if (step == 1 && dialog.Searched() && !dialog.Working()) {
      step = 2;
      stillOpen = dialog.isVisible();
      QTest::mouseClick(dialog.Button3, Qt::LeftButton);
    }
  });
  steps.start();
  QElapsedTimer clock;
  clock.start();
  const int result = dialog.exec();
  steps.stop();
  EXPECT_LT(clock.elapsed(), 15000) << "the stalled transfer ran on to its timeout";
  EXPECT_EQ(step, 2);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, TSongsLyrics1::kCancelResult);
  EXPECT_EQ(Captions(dialog), (QStringList{"Song 1 - Band", "Song 2 - Band"}));
  EXPECT_FALSE(core::AbortRequested);
}

// The same for the page of a picked hit: the fetch stops at once, the box
// stays empty, and the dialog waits for the user's answer.
TEST_F(SongsLyricsDialog, EscapeStopsAPageThatHangs) {
  Hits(1, 0);
  server.Stall("/display/a1/song.html");
  ASSERT_TRUE(server.Write());
  TSongsLyrics1 dialog;
  dialog.Song = {"Band", "", true, true};
  bool escaped = false, stillOpen = false;
  qint64 picking = -1;
  QTimer escape;
  escape.setInterval(20);
  QObject::connect(&escape, &QTimer::timeout, [&] {
    if (escaped || !dialog.Working() || !server.Requests().join(u' ').contains("/display/a1/song.html")) return;
    escaped = true;
    QTest::keyClick(dialog.cxTreeList1, Qt::Key_Escape);
  });
  const int result = test_support::RunDialog(dialog, [&] {
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Searched() && !dialog.Working(); }, 20000));
    ASSERT_EQ(dialog.cxTreeList1->topLevelItemCount(), 1);
    escape.start();
    QElapsedTimer clock;
    clock.start();
    dialog.PickHit(dialog.cxTreeList1->topLevelItem(0));
    picking = clock.elapsed();
    escape.stop();
    QTest::qWait(50);  // anything the Escape left behind would act now
    stillOpen = dialog.isVisible();
    QTest::mouseClick(dialog.Button3, Qt::LeftButton);
  });
  EXPECT_TRUE(escaped);
  EXPECT_GE(picking, 0);
  EXPECT_LT(picking, 15000) << "the stalled page ran on to its timeout";
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, TSongsLyrics1::kCancelResult);
  EXPECT_TRUE(dialog.LyricsText().isEmpty());
  EXPECT_FALSE(core::AbortRequested);
}

// Right-aligned, 81 pixels apart; a button another stands over is not shown.
TEST_F(SongsLyricsDialog, ButtonLayouts) {
  struct Case {
    LyricsButtons layout;
    QStringList shown;  // left to right
    QString saveCaption;
  };
  const Case cases[] = {
      {LyricsButtons::All, {"Cancel", "Select", "Save"}, "Save"},
      {LyricsButtons::NoSave, {"Cancel", "Select"}, "Save"},
      {LyricsButtons::Editor, {"Cancel", "&Close"}, "&Close"},
  };
  for (const Case& c : cases) {
    TSongsLyrics1 dialog;
    dialog.Song.search = false;
    dialog.SetButtons(c.layout);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 30000));
    QList<QPushButton*> shown;
    for (QPushButton* b : {dialog.Button3, dialog.Button2, dialog.Button1})
      if (b->isVisible()) shown << b;
    std::sort(shown.begin(), shown.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    QStringList captions;
    for (QPushButton* b : shown) captions << b->text();
    EXPECT_EQ(captions, c.shown);
    EXPECT_EQ(dialog.Button1->text(), c.saveCaption);
    for (int i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i]->x() - shown[i - 1]->x(), 81);
    const QPushButton* right = shown.last();
    EXPECT_EQ(right->x() + right->width(), dialog.Panel1->width() - 8);
    // The covered button stands where the one over it stands.
    if (c.layout == LyricsButtons::NoSave) {
      EXPECT_EQ(dialog.Button2->pos(), dialog.Button1->pos());
    }
    if (c.layout == LyricsButtons::Editor) {
      EXPECT_EQ(dialog.Button2->pos(), dialog.Button3->pos());
    }
    dialog.hide();
  }
}

}  // namespace
