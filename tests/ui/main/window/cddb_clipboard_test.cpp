// A disc entry the CD database client reads lands on the system clipboard
// while the window lives, also when it was read off the main thread; once the
// window is gone the clipboard is left alone.

#include <QClipboard>
#include <QGuiApplication>
#include <thread>

#include "media/cddb/cddb_query.h"
#include "tests/ui/main/window/form_startup.h"

namespace {

using test_support::FormStartupTest;

const char kEntry[] =
    "# xmcd\nDISCID=13026c03\nDTITLE=Loop Band / Loop Disc\nDYEAR=1999\n"
    "TTITLE0=One\nTTITLE1=Two\nTTITLE2=Three\nEXTD=\nPLAYORDER=\n.\n";

TEST_F(FormStartupTest, DiscEntriesReadReachTheClipboardWhileTheWindowLives) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QStringLiteral("before"));
  Create();
  cddb::TCDDBQuery query;
  query.XMCD_ExtractTrackList(QString::fromLatin1(kEntry));
  EXPECT_EQ(query.AlbumRec.TrackCount, 3);
  EXPECT_EQ(clipboard->text(), QString::fromLatin1(kEntry));

  // Read on a worker: the copy is made on the main thread.
  clipboard->setText(QStringLiteral("before"));
  const QString other = QString::fromLatin1(kEntry).replace(QStringLiteral("One"), QStringLiteral("Uno"));
  std::thread worker([&] { query.XMCD_ExtractTrackList(other); });
  worker.join();
  EXPECT_TRUE(WaitFor([&] { return clipboard->text() == other; }, 5000)) << clipboard->text().toStdString();

  form.reset();
  clipboard->setText(QStringLiteral("after"));
  query.XMCD_ExtractTrackList(QString::fromLatin1(kEntry));
  EXPECT_EQ(clipboard->text(), QStringLiteral("after"));
}

}  // namespace
