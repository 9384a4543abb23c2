// The rules a web pane decides by before any engine runs: which addresses it
// opens, the program's site addresses, and when the engine may start.

#include "platform/web/engine_environment.h"
#include "platform/web/navigation_rules.h"
#include "platform/web/site_address.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

using platform::web::EngineEnvironment;

TEST(WebRulesTest, OnlyWebPagesAndTheBlankPageAreOpened) {
  struct Case {
    const char* address;
    bool navigable;
  } cases[] = {
      {"http://example.org/", true},
      {"https://example.org/radio/index.html?x=1#y", true},
      {"HTTPS://Example.org/", true},
      {"about:blank", true},
      {"http://", false},
      {"about:config", false},
      {"file:///etc/passwd", false},
      {"data:text/html,<b>x</b>", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org/file", false},
      {"mms://example.org/stream", false},
      {"view-source:http://example.org/", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::web::IsNavigable(QUrl(QString::fromUtf8(c.address))), c.navigable) << c.address;
  }
}

// SitePageUrl gives an empty URL when the host is empty or blank. The web-pane test relies on
// this: Go on that empty URL shows the blank page.
TEST(WebRulesTest, SiteAddressesAreEmptyWithoutAHost) {
  EXPECT_TRUE(platform::web::SitePageUrl(QString::fromUtf16(platform::web::kRadioIndexPath)).isEmpty())
      << "the program has no site yet";
  // A host made only of a space counts as no host.
  EXPECT_TRUE(platform::web::SitePageUrl(u" ", QStringLiteral("/radio/index.html")).isEmpty());
  // A host and the radio index path are joined into an https address.
  EXPECT_EQ(platform::web::SitePageUrl(u"www.example.org", QString::fromUtf16(platform::web::kRadioIndexPath)),
            QUrl(QStringLiteral("https://www.example.org/radio/index.html")));
}

// The case names show the fields in order: running as root, the sandbox variable set, and the
// engine flags. The engine is refused only for root, and only when neither the variable nor an
// exact --no-sandbox flag is there. A look-alike such as --no-sandboxes does not count.
TEST(WebRulesTest, EngineIsRefusedForRootUnlessItsSandboxWasTurnedOff) {
  struct Case {
    const char* what;
    EngineEnvironment env;
    bool refused;
  } cases[] = {
      {"a normal user", {false, false, {}}, false},
      {"root", {true, false, {}}, true},
      {"root with other flags", {true, false, {QStringLiteral("--disable-gpu")}}, true},
      {"root with a look-alike flag", {true, false, {QStringLiteral("--no-sandboxes")}}, true},
      {"root, variable set", {true, true, {}}, false},
      {"root, --no-sandbox among the flags",
       {true, false, {QStringLiteral("--disable-gpu"), QStringLiteral("--no-sandbox")}},
       false},
  };
  for (const Case& c : cases) {
    const QString reason = platform::web::EngineRefusal(c.env);
    // A non-empty reason is the only sign of refusal, so an empty string means the engine may
    // start.
    EXPECT_EQ(!reason.isEmpty(), c.refused) << c.what;
    if (c.refused) {
      // Every refused case gets the same fixed text; the root-pane test later looks for it on
      // screen and in the log.
      EXPECT_EQ(reason, QStringLiteral("Web pages are not shown while Orbelanto runs as root.")) << c.what;
    }
  }
}

}  // namespace

// The engine takes its flags from QTWEBENGINE_CHROMIUM_FLAGS when that is set,
// ignoring the program's arguments.
TEST(WebRulesTest, EngineFlagsComeFromTheVariableWhenSet) {
  // qgetenv returns empty both for an unset variable and for one set to empty, so whether it was
  // set is kept on its own.
  const QByteArray saved = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS");
  // The two spaces between the flags must not give an empty entry in the list of flags.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu  --no-sandbox");
  EXPECT_EQ(platform::web::CurrentEngineEnvironment().engineFlags,
            QStringList({QStringLiteral("--disable-gpu"), QStringLiteral("--no-sandbox")}));
  qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  EXPECT_FALSE(platform::web::CurrentEngineEnvironment().engineFlags.contains(QStringLiteral("--no-sandbox")));
  // EXPECT failures do not leave the test, so the environment is always put back. A variable that
  // was unset before stays unset from the qunsetenv call.
  if (wasSet) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", saved);
}
