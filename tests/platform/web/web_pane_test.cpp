// Web panes over the real engine, on pages of a loopback server the test
// starts: navigation, history, the before-navigate hook, refused addresses and
// windows, lazy start, and the pane that stays blank as root.

#include "platform/web/web_pane.h"

#include "platform/web/site_address.h"
#include "tests/platform/web/page_server.h"
#include "tests/platform/web/web_application.h"

#include <QKeyEvent>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

using platform::web::WebPane;

namespace {

const QColor kPageOneColour(0x0a, 0x64, 0xc8);

// Saves a grab when ORBELANTO_GRAB_DIR names a folder, for a look by eye.
void SaveGrab(const QImage& image, const QString& name) {
  if (qEnvironmentVariableIsSet("ORBELANTO_GRAB_DIR")) {
    image.save(qEnvironmentVariable("ORBELANTO_GRAB_DIR") + QLatin1Char('/') + name);
  }
}

// The window a pane sits in: records the keys that reach it.
class KeyWindow : public QWidget {
 public:
  QList<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

class WebPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    web_test::EnsureWebApplication();
    server = std::make_unique<web_test::PageServer>();  // its socket needs the application's event loop
    ASSERT_TRUE(server->listening());
    server->AddPage(QStringLiteral("/1"), web_test::PageHtml(QStringLiteral("One"), kPageOneColour.name(),
                                                             {QStringLiteral("/2"), QStringLiteral("/3")}));
    server->AddPage(QStringLiteral("/2"),
                    web_test::PageHtml(QStringLiteral("Two"), QStringLiteral("#14c828"), {QStringLiteral("/3")}));
    server->AddPage(QStringLiteral("/3"), web_test::PageHtml(QStringLiteral("Three"), QStringLiteral("#c81414")));
    server->AddPage(QStringLiteral("/4"), web_test::PageHtml(QStringLiteral("Four"), QStringLiteral("#ffffff"),
                                                             {QStringLiteral("file:///etc/hosts"),
                                                              QStringLiteral("mailto:someone@example.org")}));
    server->AddPage(QStringLiteral("/5"), web_test::PageHtml(QStringLiteral("Five"), QStringLiteral("#ffffff"),
                                                             {QStringLiteral("/2")}, QStringLiteral("_blank")));
    window = std::make_unique<KeyWindow>();
    window->resize(400, 300);
    pane = new WebPane(window.get());
    pane->resize(400, 300);
    pane->OnLoadFinished = [this](bool ok) {
      ++loads;
      lastLoadOk = ok;
    };
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 30000));
  }

  QUrl Url(const QString& path) const { return server->Url(path); }
  // Waits for the load started last to end on Path.
  bool EndsOn(const QString& path) {
    return web_test::WaitUntil([&] { return loads >= started && pane->CurrentUrl() == Url(path); });
  }
  bool GoAndWait(const QString& path) {
    ++started;
    return pane->Go(Url(path)) && EndsOn(path);
  }
  // Gives the engine time to act on something that should change nothing.
  void Settle() { web_test::Spin(700); }
  // Where link Index of the page shown lies. A load can be reported before
  // the page's document is there (a refused link ends a load of its own), so
  // this asks again until the link exists.
  QPoint LinkCentre(int index) {
    for (int attempt = 0; attempt < 50; ++attempt) {
      QVariant rect;
      bool answered = false;
      pane->View()->page()->runJavaScript(
          QStringLiteral("(function(){var e=document.getElementById('link%1'); if (!e) return null;"
                         "var r=e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];})()")
              .arg(index),
          [&](const QVariant& result) {
            rect = result;
            answered = true;
          });
      if (!web_test::WaitUntil([&] { return answered; }, 10000)) return {};
      const QVariantList xy = rect.toList();
      if (xy.size() >= 2) return QPoint(xy.value(0).toInt(), xy.value(1).toInt());
      web_test::Spin(100);
    }
    return {};
  }
  // A real mouse click on link Index of the page shown.
  void ClickLink(int index) {
    const QPoint at = LinkCentre(index);
    ASSERT_FALSE(at.isNull()) << "link" << index;
    QWidget* input = pane->View()->focusProxy();
    QTest::mouseMove(input, at);
    QTest::mouseClick(input, Qt::LeftButton, {}, at);
  }
  // Clicks link Index until Done holds. A click that lands while the engine
  // is still laying out a page it just took from its history can go unseen,
  // so an unanswered click is tried again.
  bool FollowLink(int index, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      ClickLink(index);
      if (web_test::WaitUntil(done, 8000)) return true;
    }
    return false;
  }
  bool LoadedOn(const QString& path) { return loads >= started && pane->CurrentUrl() == Url(path); }
  QStringList Asked(const QString& path) const { return server->Requested().filter(path); }

  std::unique_ptr<web_test::PageServer> server;
  std::unique_ptr<KeyWindow> window;
  WebPane* pane = nullptr;
  int loads = 0;
  int started = 0;
  bool lastLoadOk = false;
};

TEST_F(WebPaneTest, EngineStartsOnlyAtTheFirstPage) {
  EXPECT_EQ(pane->View(), nullptr);
  // Nothing of this needs the engine.
  pane->GoAboutBlank();
  pane->GoBack();
  pane->GoForward();
  EXPECT_TRUE(pane->Go(platform::web::SitePageUrl(QString::fromUtf16(platform::web::kRadioIndexPath))))
      << "an empty site address shows the blank page";
  EXPECT_TRUE(pane->Go(QString()));
  EXPECT_FALSE(pane->Go(QStringLiteral("file:///etc/passwd")));
  EXPECT_FALSE(pane->CanGoBack());
  EXPECT_FALSE(pane->CanGoForward());
  EXPECT_TRUE(pane->CurrentUrl().isEmpty());
  EXPECT_EQ(pane->View(), nullptr);

  ASSERT_TRUE(GoAndWait(QStringLiteral("/1")));
  ASSERT_NE(pane->View(), nullptr);
  EXPECT_TRUE(lastLoadOk);
  EXPECT_EQ(server->Requested(), QStringList{QStringLiteral("/1")});

  // The page is painted into the pane.
  const QPoint probe(pane->width() - 20, pane->height() - 20);
  EXPECT_TRUE(web_test::WaitUntil([&] { return pane->grab().toImage().pixelColor(probe) == kPageOneColour; }, 10000))
      << "painted " << pane->grab().toImage().pixelColor(probe).name().toStdString();
  SaveGrab(pane->grab().toImage(), QStringLiteral("web_pane_page.png"));
}

TEST_F(WebPaneTest, BackAndForwardWalkTheHistory) {
  ASSERT_TRUE(GoAndWait(QStringLiteral("/1")));
  EXPECT_FALSE(pane->CanGoBack());
  ASSERT_TRUE(GoAndWait(QStringLiteral("/2")));
  EXPECT_TRUE(pane->CanGoBack());
  EXPECT_FALSE(pane->CanGoForward());

  ++started;
  pane->GoBack();
  ASSERT_TRUE(EndsOn(QStringLiteral("/1")));
  EXPECT_TRUE(pane->CanGoForward());

  ++started;
  pane->GoForward();
  ASSERT_TRUE(EndsOn(QStringLiteral("/2")));
  EXPECT_FALSE(pane->CanGoForward());

  // A followed link is history too.
  ++started;
  ASSERT_TRUE(FollowLink(0, [&] { return LoadedOn(QStringLiteral("/3")); }));
  ++started;
  pane->GoBack();
  ASSERT_TRUE(EndsOn(QStringLiteral("/2")));
}

TEST_F(WebPaneTest, BeforeNavigateCanKeepThePaneWhereItWas) {
  QList<QUrl> asked;
  pane->OnBeforeNavigate = [&](const QUrl& url) {
    asked.append(url);
    return url != Url(QStringLiteral("/3"));
  };
  ASSERT_TRUE(GoAndWait(QStringLiteral("/1")));
  EXPECT_EQ(asked, QList<QUrl>{Url(QStringLiteral("/1"))});

  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"Go", [&] { EXPECT_TRUE(pane->Go(Url(QStringLiteral("/3")))); }},
      {"a followed link", [&] { FollowLink(1, [&] { return asked.contains(Url(QStringLiteral("/3"))); }); }},
  };
  for (const Case& c : cases) {
    asked.clear();
    c.act();
    EXPECT_TRUE(web_test::WaitUntil([&] { return asked.contains(Url(QStringLiteral("/3"))); }, 10000)) << c.what;
    Settle();
    EXPECT_EQ(pane->CurrentUrl(), Url(QStringLiteral("/1"))) << c.what;
    EXPECT_FALSE(pane->CanGoBack()) << c.what;
  }
  EXPECT_TRUE(Asked(QStringLiteral("/3")).isEmpty()) << "a refused page is never fetched";

  // The hook may send the pane elsewhere in place of the refused page.
  pane->OnBeforeNavigate = [&](const QUrl& url) {
    if (url != Url(QStringLiteral("/3"))) return true;
    pane->Go(Url(QStringLiteral("/2")));
    return false;
  };
  ++started;
  ASSERT_TRUE(FollowLink(1, [&] { return LoadedOn(QStringLiteral("/2")); }));
  EXPECT_TRUE(Asked(QStringLiteral("/3")).isEmpty());

  // History moves ask too.
  asked.clear();
  pane->OnBeforeNavigate = [&](const QUrl& url) {
    asked.append(url);
    return false;
  };
  pane->GoBack();
  Settle();
  EXPECT_EQ(asked, QList<QUrl>{Url(QStringLiteral("/1"))});
  EXPECT_EQ(pane->CurrentUrl(), Url(QStringLiteral("/2")));
}

TEST_F(WebPaneTest, OnlyWebPagesOpenAndPagesGetNoWindows) {
  QList<QUrl> asked;
  pane->OnBeforeNavigate = [&](const QUrl& url) {
    asked.append(url);
    return true;
  };
  ASSERT_TRUE(GoAndWait(QStringLiteral("/4")));
  for (const char* address :
       {"file:///etc/hosts", "data:text/html,gotcha", "javascript:alert(1)", "ftp://127.0.0.1/"}) {
    EXPECT_FALSE(pane->Go(QUrl(QString::fromLatin1(address)))) << address;
  }
  ClickLink(0);  // file:
  ClickLink(1);  // mailto: (would start a mail program)
  Settle();
  EXPECT_EQ(pane->CurrentUrl(), Url(QStringLiteral("/4")));
  EXPECT_EQ(asked, QList<QUrl>{Url(QStringLiteral("/4"))}) << "refused before the hook is asked";

  // A link to a new window opens nothing, and the pane stays.
  ASSERT_TRUE(GoAndWait(QStringLiteral("/5")));
  ClickLink(0);
  pane->View()->page()->runJavaScript(QStringLiteral("window.open('/2'); window.close();"));
  Settle();
  EXPECT_EQ(pane->CurrentUrl(), Url(QStringLiteral("/5")));
  EXPECT_TRUE(Asked(QStringLiteral("/2")).isEmpty());
  EXPECT_TRUE(pane->View()->isVisible());

  // Typed addresses without a scheme are web pages; the blank page leaves the history.
  ++started;
  EXPECT_TRUE(pane->Go(QStringLiteral("127.0.0.1:%1/1").arg(Url(QString()).port())));
  ASSERT_TRUE(EndsOn(QStringLiteral("/1")));
  ++started;
  pane->GoAboutBlank();
  ASSERT_TRUE(web_test::WaitUntil([&] { return loads >= started && pane->CurrentUrl() == QUrl("about:blank"); }));
  EXPECT_TRUE(pane->CanGoBack());
}

// The window's keys work while a page has the focus: OnKeyDown sees each key
// first and may take it, keys the page does not use reach the window.
TEST_F(WebPaneTest, KeysInAPageReachTheOwner) {
  QList<int> hooked;
  pane->OnKeyDown = [&](QKeyEvent* event) {
    hooked.append(event->key());
    return event->key() == Qt::Key_F5;
  };
  ASSERT_TRUE(GoAndWait(QStringLiteral("/1")));
  pane->setFocus();
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_F5, Qt::Key_A}) QTest::keyClick(pane->View()->focusProxy(), key);
  EXPECT_EQ(hooked, QList<int>({Qt::Key_Escape, Qt::Key_F5, Qt::Key_A})) << "Escape, which the engine keeps, too";
  EXPECT_TRUE(web_test::WaitUntil([&] { return window->keys.contains(Qt::Key_A); }, 10000));
  web_test::Spin(300);
  EXPECT_FALSE(window->keys.contains(Qt::Key_F5)) << "a key the owner took goes nowhere else";
}

TEST(WebPaneRootTest, AsRootThePaneStaysBlankAndSaysWhy) {
  web_test::EnsureWebApplication();
  web_test::PageServer server;
  server.AddPage(QStringLiteral("/1"), web_test::PageHtml(QStringLiteral("One"), kPageOneColour.name()));

  static QStringList warnings;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg) warnings.append(text);
      });
  const platform::web::EngineEnvironment root{true, false, {QStringLiteral("--disable-gpu")}};
  WebPane first(root, nullptr);
  WebPane second(root, nullptr);
  first.resize(420, 120);
  first.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&first, 30000));
  EXPECT_EQ(first.Refusal(), QStringLiteral("Web pages are not shown while Orbelanto runs as root."));

  EXPECT_FALSE(first.Go(server.Url(QStringLiteral("/1"))));
  EXPECT_FALSE(first.Go(QStringLiteral("www.example.org")));
  EXPECT_FALSE(second.Go(server.Url(QStringLiteral("/1"))));
  first.GoAboutBlank();
  first.GoBack();
  web_test::Spin(300);
  qInstallMessageHandler(previous);

  EXPECT_EQ(first.View(), nullptr);
  EXPECT_EQ(second.View(), nullptr);
  EXPECT_TRUE(first.CurrentUrl().isEmpty());
  EXPECT_TRUE(server.Requested().isEmpty());
  ASSERT_EQ(warnings.size(), 1) << "one line for every pane of the run";
  EXPECT_TRUE(warnings[0].contains(first.Refusal()));

  // A plain background with the reason on it.
  const QImage image = first.grab().toImage();
  SaveGrab(image, QStringLiteral("web_pane_root.png"));
  const QColor background = first.palette().color(QPalette::Base);
  EXPECT_EQ(image.pixelColor(2, 2), background);
  EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), background);
  int inked = 0;
  for (int x = 0; x < image.width(); ++x) inked += image.pixelColor(x, image.height() / 2) != background;
  EXPECT_GT(inked, 20) << "the reason is written across the middle";
}

}  // namespace
