// The update check on the window against a loopback HTTPS site (Python's
// server, a CA made by openssl), its files signed with the test key by
// updater/sign_update.sh over minisign, the results read back by cmp and
// md5sum.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <ostream>

#include "core/folders.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/web_transfer.h"
#include "tests/support/fixtures.h"
#include "tests/support/namespace_run.h"
#include "tests/support/peer_tools.h"
#include "tests/support/python_http_server.h"
#include "tests/support/tls_files.h"
#include "tests/ui/main/window/shell_application.h"
#include "ui/main/window/main_form.h"

// Failures show the texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using test_support::ReadFileBytes;
using test_support::RunTool;
using test_support::WriteFileBytes;

// Sign runs this script with the key, the version, the site folder and the new program, then pairs
// of a site name and a local file; the files it writes there are what the update check downloads.
const QString kSignScript = QStringLiteral(ORBELANTO_SOURCE_DIR "/updater/sign_update.sh");
// Sign and SignList use this key unless a case passes another; the "another key" case makes its
// own pair.
const QString kTestKey = QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/fixtures/updater/test_update.key");
const QString kNewer = QStringLiteral("1.0.1.0");  // " 1.00.01.0": newer than this build's 1.0.0.0

// A path that cannot be stat'ed gives 0, so a missing .uTMP fails the mode check instead of
// matching by chance.
mode_t ModeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

// The first space-separated field of md5sum's output is the digest, so two paths compare by
// content.
QString Md5(const QString& path) { return RunTool(QStringLiteral("md5sum"), {path}).out.section(u' ', 0, 0); }

class UpdateCheckTest : public ::testing::Test {
 protected:
  // The CA file is set before the form exists, so every request the form makes verifies against
  // the test CA.
  void SetUp() override {
    test_support::EnsureShellApplication();
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(test_support::MakeTlsFiles(tlsDir, tls));
    core::SetWebCaFile(tls.caFile);
    // The program folder (with a blank) is the data folder, as when it is writable.
    program = root.filePath(QStringLiteral("My Apps/orbelanto")) + u'/';
    QDir().mkpath(program + "temp");
    core::DataFolder = program;
    exe = program + "orbelanto";
    // The content only has to differ from the site's update.upd; the 0750 mode set next is what
    // the .uTMP must copy.
    WriteFileBytes(exe, "the running program");
    ::chmod(QFile::encodeName(exe).constData(), 0750);
    core::SetExecutablePath(exe);
    // The old files whose contents ExpectNothingReplaced checks; the blank in "deutsch 2.lng" must
    // reach the server as %20.
    WriteFileBytes(program + "plugins/mp4read.so", "old plug-in");
    WriteFileBytes(program + "lang/deutsch 2.lng", "old language");
    site = root.filePath(QStringLiteral("site/download"));
    QDir().mkpath(site);
    // Stored outside the site: Sign hands it to the script, which publishes it as update.upd.
    WriteFileBytes(root.filePath("new program"), QByteArray("the new program ") + QByteArray(300000, 'p'));
    WriteFileBytes(root.filePath("new plug-in"), "new plug-in");
    WriteFileBytes(root.filePath("new language"), "new language");
    // The server's root is root/site, so the URL path /download/ maps to the site folder.
    server = std::make_unique<test_support::PythonHttpServer>(root.filePath("site"), tls.serverCert, tls.serverKey);
    // A port of 0 means the Python server did not report a listening port.
    ASSERT_NE(server->port(), 0) << "the loopback HTTPS server did not start";
    // Every question is recorded in asked and answered with answer, which tests switch to
    // kResultNo or kResultOk.
    core::SetConfirmHandler([this](const QString& text, int) {
      asked << text;
      return answer;
    });
    // UpdateUrl has no extension; the expected request log shows the check adding .txt, .upd and
    // .minisig to it.
    form = std::make_unique<ui::TForm1>();
    form->UpdateUrl = server->base() + "/download/update";
    form->DownloadUrl = server->base() + "/download/";
  }
  // The form goes before the server, and each global that SetUp or a successful update changed is
  // reset, so tests do not leak state into each other.
  void TearDown() override {
    form.reset();
    server.reset();
    core::SetConfirmHandler({});
    core::SetWebCaFile({});
    core::SetExecutablePath({});
    core::DataFolder.clear();
    core::UpdatePending = false;
  }

  // The site of Version with the new program and the listed files, signed by Key.
  void Sign(const QString& version, const QStringList& listed = {"plugins\\mp4read.so", "new plug-in",
                                                                   "lang/deutsch 2.lng", "new language"},
            const QString& folder = {}, const QString& key = kTestKey) {
    QStringList arguments{key, version, folder.isEmpty() ? site : folder, root.filePath("new program")};
    // i + 1 < size takes names and files in pairs; a trailing odd entry is ignored. The default
    // backslash name still turns up as /plugins/mp4read.so in the expected requests.
    for (qsizetype i = 0; i + 1 < listed.size(); i += 2) arguments << listed[i] << root.filePath(listed[i + 1]);
    const auto r = RunTool(kSignScript, arguments);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  // Update.txt written by hand and signed as the script signs it.
  void SignList(const QByteArray& text, const QString& comment) {
    WriteFileBytes(site + "/update.txt", text);
    // The old signature is removed first, so the only signature left is the one minisign writes
    // next.
    QFile::remove(site + "/update.txt.minisig");
    const auto r = RunTool(QStringLiteral("minisign"), {"-S", "-s", kTestKey, "-m", site + "/update.txt", "-t", comment});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  }
  // The server's log, once it has caught up with the last request.
  QStringList Requests() {
    // Polls up to 20 times, 50 ms apart (about 1 s at most), and returns once two reads in a row
    // agree.
    QStringList seen = server->RequestTargets();
    for (int i = 0; i < 20; ++i) {
      QThread::msleep(50);
      const QStringList now = server->RequestTargets();
      if (now == seen) break;
      seen = now;
    }
    return seen;
  }
  // Every old file as it was, and nothing staged.
  void ExpectNothingReplaced() {
    EXPECT_EQ(ReadFileBytes(exe), "the running program");
    EXPECT_EQ(ReadFileBytes(program + "plugins/mp4read.so"), "old plug-in");
    EXPECT_EQ(ReadFileBytes(program + "lang/deutsch 2.lng"), "old language");
    // A .uTMP beside the program is what a successful check stages for the updater.
    EXPECT_FALSE(QFileInfo::exists(exe + ".uTMP"));
    EXPECT_FALSE(core::UpdatePending);
    // No temporary left beside any target.
    for (const QString& folder : {program, program + "plugins", program + "lang"}) {
      // A name starting with '.' is taken as a leftover temporary; QDir::Hidden is needed to list
      // such names at all.
      for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.startsWith(u'.')) << (folder + "/" + name).toStdString();
    }
  }
  // Empty when nothing was asked, so contains() checks on it fail rather than crash.
  QString LastMessage() const { return asked.isEmpty() ? QString() : asked.last(); }

  QTemporaryDir root;
  QTemporaryDir tlsDir;
  test_support::TlsFiles tls;
  QString program, exe, site;
  std::unique_ptr<test_support::PythonHttpServer> server;
  std::unique_ptr<ui::TForm1> form;
  QStringList asked;
  // The upgrade question is accepted unless a test sets another answer.
  int answer = core::kResultYes;
};

TEST_F(UpdateCheckTest, ANewerVersionIsFetchedVerifiedAndPutInPlace) {
  Sign(kNewer);
  // CheckForUpdates also returns true in the failing cases below, so the messages and files decide
  // the outcome.
  EXPECT_TRUE(form->CheckForUpdates());
  ASSERT_EQ(asked.size(), 1) << asked.join(" | ").toStdString();
  EXPECT_EQ(asked[0], "A new version of Orbelanto was found!\r\nDo you want to continue the upgrade?");
  EXPECT_TRUE(core::UpdatePending);
  // The updater's file: the site's bytes with the running program's mode.
  const auto same = RunTool(QStringLiteral("cmp"), {exe + ".uTMP", site + "/update.upd"});
  EXPECT_EQ(same.exitCode, 0) << same.out.toStdString();
  // The 07777 mask drops the file-type bits of st_mode and keeps the permissions.
  EXPECT_EQ(ModeOf(exe + ".uTMP") & 07777, mode_t{0750});
  EXPECT_EQ(ReadFileBytes(exe), "the running program");  // the updater swaps it after the exit
  EXPECT_EQ(Md5(program + "plugins/mp4read.so"), Md5(site + "/plugins/mp4read.so"));
  EXPECT_EQ(Md5(program + "lang/deutsch 2.lng"), Md5(site + "/lang/deutsch 2.lng"));
  // QDir::Files excludes the temp folder; any staging leftover would appear here as an extra name.
  EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden), (QStringList{"orbelanto", "orbelanto.uTMP"}));
  // The list and its signature come first, then each file's signature before the file itself.
  EXPECT_EQ(Requests(), (QStringList{"/download/update.txt", "/download/update.txt.minisig",
                                     "/download/update.upd.minisig", "/download/update.upd",
                                     "/download/plugins/mp4read.so.minisig", "/download/plugins/mp4read.so",
                                     "/download/lang/deutsch%202.lng.minisig", "/download/lang/deutsch%202.lng"}));
}

TEST_F(UpdateCheckTest, TheSameVersionIsTheLatestAndNoStopsBeforeAnyDownload) {
  Sign(QStringLiteral("1.0.0.0"));
  form->SettingsGeneralCheckForUpdateClick();
  EXPECT_EQ(asked, QStringList{"You are running the latest version!"});
  // Written apart ("1.0.1.0" against " 1.00.00.0") counts as not newer.
  asked.clear();
  SignList(" 1.0.1.0\n", "orbelanto-update 1.0.1.0 update.txt");
  form->SettingsGeneralCheckForUpdateClick();
  EXPECT_EQ(asked, QStringList{"You are running the latest version!"});

  asked.clear();
  Sign(kNewer);
  // With No the check stops after reading the list.
  answer = core::kResultNo;
  (void)Requests();
  const int before = int(Requests().size());
  form->SettingsGeneralCheckForUpdateClick();
  EXPECT_EQ(asked, QStringList{"A new version of Orbelanto was found!\r\nDo you want to continue the upgrade?"});
  EXPECT_EQ(Requests().mid(before), (QStringList{"/download/update.txt", "/download/update.txt.minisig"}));
  ExpectNothingReplaced();
}

TEST_F(UpdateCheckTest, EveryBadSiteKeepsEveryOldFileAndSaysWhy) {
  // Another key pair, made here.
  const QString otherKey = root.filePath("other.key");
  // -G makes a new key pair and -W leaves its secret key without a password.
  ASSERT_EQ(RunTool(QStringLiteral("minisign"), {"-G", "-W", "-p", root.filePath("other.pub"), "-s", otherKey}).exitCode,
            0);
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* said;  // in the message shown
  };
  // Each case builds a site from an emptied folder; said only has to appear somewhere in the last
  // message.
  const Case cases[] = {
      {"another key", [&] { Sign(kNewer, {}, {}, otherKey); }, "update.txt: signed by another key"},
      {"no signature", [&] { Sign(kNewer); QFile::remove(site + "/update.txt.minisig"); },
       "update.txt.minisig: the site answered 404"},
      {"an HTML page as the list",
       [&] { SignList("<html><body>Moved</body></html>\n", "orbelanto-update 1.00.01.0 update.txt"); },
       "update.txt names no version"},
      {"a list signed for another version",
       [&] { SignList(" 1.00.01.0\n", "orbelanto-update 1.00.02.0 update.txt"); }, "not as the list of version"},
      {"a cut program",
       [&] {
         Sign(kNewer);
         QFile upd(site + "/update.upd");
         // One byte fewer: the signature over update.upd no longer matches.
         ASSERT_TRUE(upd.resize(upd.size() - 1));
       },
       "update.upd: the file does not match its signature"},
      {"an older release's program under a newer list",
       [&] {
         Sign(kNewer, {}, root.filePath("older"));
         Sign(QStringLiteral("1.0.2.0"));
         for (const char* name : {"/update.upd", "/update.upd.minisig"}) {
           QFile::remove(site + name);
           QFile::copy(root.filePath("older") + name, site + name);
         }
       },
       "update.upd: its signature names \"orbelanto-update 1.00.01.0 update.upd\""},
      {"a plug-in signed as another file",
       [&] {
         Sign(kNewer);
         QFile::remove(site + "/plugins/mp4read.so.minisig");
         // The language file and its genuine signature replace the plug-in, so the signature is
         // valid but names another file.
         QFile::copy(site + "/lang/deutsch 2.lng.minisig", site + "/plugins/mp4read.so.minisig");
         QFile::remove(site + "/plugins/mp4read.so");
         QFile::copy(site + "/lang/deutsch 2.lng", site + "/plugins/mp4read.so");
       },
       "its signature names \"orbelanto-update 1.00.01.0 lang/deutsch 2.lng\""},
      {"a listed file missing", [&] { Sign(kNewer); QFile::remove(site + "/lang/deutsch 2.lng"); },
       "lang/deutsch 2.lng: the site answered 404"},
      {"a line leaving the folder",
       [&] { SignList(" 1.00.01.0\n..\\..\\evil.so\n", "orbelanto-update 1.00.01.0 update.txt"); },
       "outside the program's folder: ..\\..\\evil.so"},
      {"an absolute line",
       [&] { SignList(" 1.00.01.0\n/etc/evil\n", "orbelanto-update 1.00.01.0 update.txt"); },
       "outside the program's folder: /etc/evil"},
  };
  const QString oldPlugin = Md5(program + "plugins/mp4read.so");
  const QString oldLanguage = Md5(program + "lang/deutsch 2.lng");
  // asked is cleared each round, so LastMessage reports only this case.
  for (const Case& c : cases) {
    QDir(site).removeRecursively();
    QDir().mkpath(site);
    asked.clear();
    c.make();
    EXPECT_TRUE(form->CheckForUpdates()) << c.name;
    EXPECT_TRUE(LastMessage().contains(QString::fromUtf8(c.said))) << c.name << ": " << LastMessage().toStdString();
    EXPECT_FALSE(LastMessage().contains("latest version")) << c.name;
    ExpectNothingReplaced();
    EXPECT_EQ(Md5(program + "plugins/mp4read.so"), oldPlugin) << c.name;
    EXPECT_EQ(Md5(program + "lang/deutsch 2.lng"), oldLanguage) << c.name;
    // From program ("My Apps/orbelanto/"), ..\..\evil.so would land at root/evil.so.
    EXPECT_FALSE(QFileInfo::exists(root.filePath("evil.so"))) << c.name;
  }
}

TEST_F(UpdateCheckTest, HttpAnOfflineSiteAnUntrustedSiteAndNoSiteAreToldNotTakenForTheLatest) {
  Sign(kNewer);
  struct Case {
    const char* name;
    QString updateUrl;
    QString downloadUrl;
    const char* said;
  };
  const QString base = server->base();
  // Each case breaks one URL: a non-https scheme, no scheme, non-https downloads, no URLs, or
  // loopback port 1 where the request fails.
  const Case cases[] = {
      {"http", "http://127.0.0.1:" + QString::number(server->port()) + "/download/update", base + "/download/",
       "not an https address"},
      {"scheme-less", "127.0.0.1:" + QString::number(server->port()) + "/download/update", base + "/download/",
       "not an https address"},
      {"http downloads", base + "/download/update", "http://127.0.0.1/download/", "not an https address"},
      {"no site", QString(), QString(), "no update site"},
      {"offline", "https://127.0.0.1:1/download/update", "https://127.0.0.1:1/download/",
       "The update check failed: update.txt:"},
  };
  // Each case must give exactly one message and nothing more.
  for (const Case& c : cases) {
    asked.clear();
    form->UpdateUrl = c.updateUrl;
    form->DownloadUrl = c.downloadUrl;
    form->SettingsGeneralCheckForUpdateClick();
    ASSERT_EQ(asked.size(), 1) << c.name;
    EXPECT_TRUE(asked[0].contains(QString::fromUtf8(c.said))) << c.name << ": " << asked[0].toStdString();
    ExpectNothingReplaced();
  }

  // A certificate the program does not trust.
  asked.clear();
  form->UpdateUrl = base + "/download/update";
  form->DownloadUrl = base + "/download/";
  // Trusting another CA makes the server's certificate fail verification.
  core::SetWebCaFile(tls.otherCa);
  form->SettingsGeneralCheckForUpdateClick();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith("The update check failed: update.txt:")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].contains("certificate", Qt::CaseInsensitive)) << asked[0].toStdString();
  ExpectNothingReplaced();
}

TEST_F(UpdateCheckTest, AProgramFolderThatCannotBeWrittenIsSaidBeforeAnythingIsFetched) {
  // Outside a namespace the test reruns itself inside one and returns; the read-only bind mount is
  // made only there.
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  Sign(kNewer);
  ASSERT_TRUE(test_support::BindReadOnly(program));
  form->SettingsGeneralCheckForUpdateClick();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith("You need write access to the directory!")) << asked[0].toStdString();
  // The write check comes before any request, so the server log stays empty.
  EXPECT_TRUE(Requests().isEmpty());
}

TEST_F(UpdateCheckTest, AFullDiskKeepsEveryOldFile) {
  if (!test_support::InsideNamespace()) return test_support::RunInsideNamespace();
  // The language folder is a small, nearly full file system.
  ASSERT_TRUE(test_support::MountTmpfs(program + "lang", "8k"));
  WriteFileBytes(program + "lang/deutsch 2.lng", "old language");
  // 200000 bytes cannot fit in an 8k file system, so writing the new language fails.
  WriteFileBytes(root.filePath("new language"), QByteArray(200000, 'L'));
  Sign(kNewer);
  EXPECT_TRUE(form->CheckForUpdates());
  EXPECT_TRUE(LastMessage().contains("lang/deutsch 2.lng: could not be written")) << LastMessage().toStdString();
  ExpectNothingReplaced();
}

// Escape during the downloads: the site sends the new program slowly and
// without end, and the user's Escape (AbortRequested, as the input gate sets
// it) stops the transfer.
TEST_F(UpdateCheckTest, EscapeDuringTheDownloadsKeepsEveryOldFile) {
  Sign(kNewer);
  // update.upd is announced as 100 MiB (100 << 20) but sent 4 KiB every 20 ms, about 200 KiB/s, so
  // it never finishes in the test's time; every other path is served as files.
  static const char kSlowSite[] = R"(
import functools, http.server, ssl, sys, time
class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if not self.path.endswith('/update.upd'):
            return super().do_GET()
        self.send_response(200)
        self.send_header('Content-Length', str(100 << 20))
        self.end_headers()
        try:
            while True:
                self.wfile.write(b'x' * 4096)
                self.wfile.flush()
                time.sleep(0.02)
        except OSError:
            pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Handler, directory=sys.argv[1]))
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[2], sys.argv[3])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
)";
  QProcess slow;
  slow.start(QStringLiteral("/usr/bin/python3"),
             {"-u", "-c", QString::fromLatin1(kSlowSite), root.filePath("site"), tls.serverCert, tls.serverKey});
  ASSERT_TRUE(slow.waitForStarted());
  while (!slow.canReadLine() && slow.state() == QProcess::Running) slow.waitForReadyRead(100);
  const QString port = QString::fromLatin1(slow.readLine().trimmed());
  // An empty port means the slow server died before listening.
  ASSERT_FALSE(port.isEmpty());
  form->UpdateUrl = "https://127.0.0.1:" + port + "/download/update";
  form->DownloadUrl = "https://127.0.0.1:" + port + "/download/";

  // The window's timers still run while a transfer waits; this one is the key.
  QTimer escape;
  escape.setSingleShot(true);
  // Setting the flag here stands in for the key the input gate would turn into AbortRequested.
  QObject::connect(&escape, &QTimer::timeout, [] { core::AbortRequested = true; });
  core::SetConfirmHandler([&](const QString& text, int) {
    asked << text;
    // The timer starts at the first question, the upgrade question, so its 700 ms fall within the
    // endless update.upd download.
    if (asked.size() == 1) escape.start(700);
    return core::kResultYes;
  });
  EXPECT_TRUE(form->CheckForUpdates());
  EXPECT_TRUE(LastMessage().contains("update.upd: stopped")) << LastMessage().toStdString();
  ExpectNothingReplaced();
  // The check clears the flag once it has handled it, so a later check is not stopped by it.
  EXPECT_FALSE(core::AbortRequested);
  // The server never ends on its own, so it is killed and reaped before the temporary folders go.
  slow.kill();
  slow.waitForFinished();
}

}  // namespace
