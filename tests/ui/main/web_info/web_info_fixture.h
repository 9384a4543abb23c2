/*
 * Starts the player window under its own application, points the encyclopedia search at a Python
 * server that serves a temporary folder, and gives the tests helpers to write pages, wait for a
 * pane to show an address and read back the searches sent. SetUp makes the application before the
 * base fixture's SetUp, then starts the server and writes two wiki pages. Start, called through
 * START_OR_SKIP at the top of each test, opens the window and sets the first album's artist and
 * title. Tests rewrite pages between clicks, and the next load sees the new page. TearDown
 * restores the default sites before the base teardown and stops the server last.
 */
#pragma once
// The started window over the real web engine, a loopback Python server
// serving a folder of pages (the web search and the encyclopedia), and a
// player that plays into no device.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "platform/web/web_pane.h"
#include "tests/platform/web/web_application.h"
#include "tests/support/python_http_server.h"
#include "tests/ui/main/player/player_form.h"
#include "ui/main/window/application.h"
#include "ui/operations/lyrics/lyrics_sites.h"

namespace web_info_test {

// The window's own application (its input gate sees Escape), with the
// engine's sandbox off for root and software rendering: for these tests only.
inline void EnsureWebWindowApplication() {
  // Only the first call in the process builds an application; any later call returns at once,
  // whatever kind of application already exists.
  if (QCoreApplication::instance()) return;
  // The sandbox is turned off only when the effective user id is 0.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // A flags value the caller already set is kept; only an unset one gets --disable-gpu.
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
  // argc and argv are static because the application keeps references to them for as long as it
  // lives; the application made below is not deleted here.
  static int argc = 1;
  static char name[] = "orbelanto_ui_web_info_tests";
  static char* argv[] = {name, nullptr};
  new ui::TApplication(argc, argv);
}

// The Queen page's background, which the album test also probes in the grabbed pane, so the page
// and the probe use the same colour.
inline const QColor kQueenColour(0xc0, 0xd8, 0xf0);

class WebInfoTest : public test_support::PlayerFormTest {
 protected:
  void SetUp() override {
    // This must come before the base SetUp: if that made an application first, the check above
    // would keep it and the window's own application would never be made.
    EnsureWebWindowApplication();
    PlayerFormTest::SetUp();
    site = dir.filePath(QStringLiteral("site"));
    // mkpath makes site and site/wiki in one call, so WritePage can open wiki files at once; QFile
    // does not create missing folders.
    QDir().mkpath(site + QStringLiteral("/wiki"));
    server = std::make_unique<test_support::PythonHttpServer>(site);
    ASSERT_NE(server->port(), 0);
    base = server->base();
    // Only the encyclopedia search is redirected, and the other default sites stay; TearDown puts
    // the defaults back.
    ui::LyricsSites sites = ui::DefaultLyricsSites();
    sites.encyclopediaSearch = base + QStringLiteral("/search.html");
    ui::SetLyricsSites(sites);
    WritePage(QStringLiteral("wiki/Queen.html"),
              Page(QStringLiteral("Queen"), kQueenColour.name(),
                   QStringLiteral("<h1>Queen</h1><p>Queen are a British rock band formed in London in 1970.</p>")));
    WritePage(QStringLiteral("wiki/Fallback.html"),
              Page(QStringLiteral("Fallback"), QStringLiteral("#20a040"), QStringLiteral("<h1>The first result</h1>")));
  }
  void TearDown() override {
    ui::ResetLyricsSites();
    PlayerFormTest::TearDown();
    server.reset();
  }

  // Started over one album by Queen; false (the test skipped) when the engine cannot start here.
  bool Start() {
    StartWith(NoDevice(), {{20.0}});
    // A fatal failure in StartWith yields false with the failure set, and START_OR_SKIP then
    // returns instead of skipping.
    if (HasFatalFailure()) return false;
    // A non-empty refusal from the album pane means the engine did not start; false with no
    // failure makes START_OR_SKIP skip and print the refusal.
    if (!form->PanelAlbumBrowser->Refusal().isEmpty()) return false;
    platform::db::Table& albums = form->Data.ACRTable1;
    albums.First();
    albums.Edit();
    albums.SetValue(QStringLiteral("artist"), QStringLiteral("Queen"));
    // The ampersand reaches the searches percent-encoded, as "A+Night+%26+Day".
    albums.SetValue(QStringLiteral("album"), QStringLiteral("A Night & Day"));
    albums.Post();
    return true;
  }

  static QByteArray Page(const QString& title, const QString& colour, const QString& body = {}) {
    // The three-string arg fills %1 to %3 in one pass, so a % inside a title or body is not read
    // as another marker.
    return QStringLiteral("<html><head><title>%1</title></head><body style=\"background:%2\">%3</body></html>")
        .arg(title, colour, body)
        .toUtf8();
  }
  void WritePage(const QString& path, const QByteArray& bytes) {
    QFile file(site + QLatin1Char('/') + path);
    // Truncate fully replaces an earlier page of the same name. A failed ASSERT here ends only
    // this helper, and the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  // A result page of the web search: the related link, the first result, or neither.
  void WriteResults(const QString& related, const QString& result) {
    QString body = QStringLiteral("<p>Results</p>");
    if (!related.isEmpty()) body += QStringLiteral("<a href=\"/search?q=related:%1+more\">Similar</a>").arg(related);
    body += QStringLiteral("<a href=\"/search?q=next\">Next</a>");
    if (!result.isEmpty()) body += QStringLiteral("<a href=\"%1\">Result</a>").arg(result);
    WritePage(QStringLiteral("search.html"), Page(QStringLiteral("Results"), QStringLiteral("#ffffff"), body));
  }
  // Wiki("Queen") gives base + "/wiki/Queen.html", the file SetUp wrote under site/wiki.
  QString Wiki(const QString& name) const { return base + QStringLiteral("/wiki/") + name + QStringLiteral(".html"); }

  // Waits for Pane to have loaded Url.
  ::testing::AssertionResult Shows(platform::web::WebPane* pane, const QString& url) {
    // The right address alone is not enough; the pane must also have stopped loading, and the wait
    // lasts at most 20 seconds.
    if (web_test::WaitUntil([&] { return pane->CurrentUrl() == QUrl(url) && !PageLoading(pane); }, 20000))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the pane shows " << pane->CurrentUrl().toString().toStdString() << ", not "
                                         << url.toStdString();
  }
  static bool PageLoading(platform::web::WebPane* pane) {
    bool loading = false;
    // With no view the pane counts as not loading, and an unset "loading" property also reads as
    // false.
    if (pane->View()) loading = pane->View()->page()->property("loading").toBool();
    return loading;
  }
  // The searches the server was asked, as their "q" values as sent.
  QStringList Searches() {
    const QString search = QStringLiteral("/search.html?q=");
    QStringList terms;
    for (const QString& target : server->RequestTargets()) {
      // The terms are kept raw and still encoded: "/search.html?q=wikipedia+Queen" gives
      // "wikipedia+Queen". Page loads and other requests are dropped.
      if (target.startsWith(search)) terms << target.mid(search.size());
    }
    return terms;
  }
  QString Search(const QString& terms) const { return base + QStringLiteral("/search.html?q=") + terms; }
  void RightClick(QWidget* widget) { QTest::mouseClick(widget, Qt::RightButton, {}, widget->rect().center()); }

  QString site;
  QString base;
  std::unique_ptr<test_support::PythonHttpServer> server;
};

// The do/while(0) makes the macro a single statement, and its return leaves the test body.
#define START_OR_SKIP()                                                                                         \
  do {                                                                                                          \
    if (!Start()) {                                                                                             \
      if (HasFatalFailure()) return;                                                                            \
      GTEST_SKIP() << "the web engine cannot start here: " << form->PanelAlbumBrowser->Refusal().toStdString(); \
    }                                                                                                           \
  } while (0)

}  // namespace web_info_test
