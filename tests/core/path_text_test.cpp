/*
 * Checks the path text helpers. CleanFileName and CleanFileNameComponent replace or drop
 * characters a file name may not hold and cut names to kMaxNameBytes without splitting a
 * character. JoinUnderRoot never steps above its root, and the Extract and Delimiter helpers split
 * paths as written. FitTargetPath shortens a target name and warns through the confirm handler.
 * Also covered are ReplaceText, ParseListSetting, and how the prompts answer when no handler is
 * installed. PromptRecorder installs a confirm handler that records each text and answers OK, and
 * removes it again when it goes out of scope.
 */
#include "core/path_text.h"

#include "core/user_prompts.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using namespace core;

// Both strings are UTF-8 literals and are turned into QString by U.
struct TextCase {
  const char* input;
  const char* expected;
};

QString U(const char* text) { return QString::fromUtf8(text); }

// Records what would have been shown to the user.
class PromptRecorder {
 public:
  PromptRecorder() {
    // The confirm handler is global and captures this, so it must be removed before the recorder
    // dies.
    SetConfirmHandler([this](const QString& text, int buttons) {
      shown.append(text);
      lastButtons = buttons;
      return kResultOk;
    });
  }
  // An empty function removes the handler, which gives the neutral answers tested in UserPrompts.
  ~PromptRecorder() { SetConfirmHandler({}); }
  QStringList shown;
  int lastButtons = -1;
};

TEST(CleanFileName, CleansEveryComponentAndKeepsTheLayout) {
  // Each component is cleaned on its own: ':' becomes '-', '\' acts as a separator, components
  // made of dots become "_" so ".." can never climb, repeated separators collapse, tabs and
  // control characters are dropped, and a leading or trailing separator is kept.
  const TextCase cases[] = {
      {"/Music/Rock: Live?/01 *.mp3", "/Music/Rock- Live\xC2\xBF/01 +.mp3"},
      {"Music\\Rock\\A.MP3", "Music/Rock/A.MP3"},  // template separators; the case is kept
      {"/x/a./b", "/x/a/b"},                       // trailing dot of a folder
      {"/x/a ,/b", "/x/a/b"},
      {"/x/../y/./z", "/x/_/y/_/z"},  // never a step up or a no-op step
      {"a//b\\\\c", "a/b/c"},
      {"/a<b>|c\"d", "/a[b]^c'd"},
      {"/x#0#0y", "/x#0y"},
      {"/a\tb\x01"
       "c",
       "/abc"},
      {"/A/B/", "/A/B/"},
      {"/", "/"},
      {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(CleanFileName(U(c.input)), U(c.expected)) << c.input;
}

TEST(CleanFileName, CutsLongNamesToTheByteLimitKeepingTheExtension) {
  // 300 A's plus ".MP3" are cut so that the name is exactly kMaxNameBytes bytes; "/m/" adds the 3,
  // and the extension stays at the end.
  const QString plain = CleanFileName(QStringLiteral("/m/") + QString(300, u'A') + ".MP3");
  EXPECT_EQ(plain.toUtf8().size(), 3 + kMaxNameBytes);
  EXPECT_TRUE(plain.endsWith(QStringLiteral("A.MP3")));

  // Two- and four-byte characters are never split.
  for (const QString& unit : {U("\xC3\xA9"), U("\xF0\x9F\x8E\xB5")}) {
    // 200 copies of a 2-byte character make 400 bytes, and of a 4-byte one 800. The cut ends on a
    // whole character, so the result falls short of the limit by less than one character,
    // round-trips through UTF-8 unchanged, and keeps ".flac".
    const QString name = CleanFileNameComponent(unit.repeated(200) + ".flac");
    const QByteArray bytes = name.toUtf8();
    EXPECT_LE(bytes.size(), kMaxNameBytes);
    EXPECT_GT(bytes.size(), kMaxNameBytes - 5);
    EXPECT_EQ(QString::fromUtf8(bytes), name);
    EXPECT_TRUE(name.endsWith(QStringLiteral(".flac")));
    EXPECT_TRUE(name.chopped(5).remove(unit).isEmpty());
  }
}

TEST(CleanFileNameComponent, MakesOneNameSafe) {
  // Within one component, '/' and '\' become '-'. A name made only of dots, spaces, commas or
  // control characters becomes "_", a leading dot is kept, and a trailing dot is removed.
  const TextCase cases[] = {
      {"Rock/Pop", "Rock-Pop"},
      {"AC\\DC", "AC-DC"},
      {"..", "_"},
      {".", "_"},
      {" . ,", "_"},
      {"\x01", "_"},
      {"", ""},
      {".Hidden", ".Hidden"},
      {"Track 01.", "Track 01"},
      {"\xC3\x84rger", "\xC3\x84rger"},  // the case as typed
      {"Night drive test.m3u", "Night drive test.m3u"},
      // U+F7C3 U+F7A9 stand for the bytes of "é" in names read from
      // the disk; in a value they are text (before, they became that "é").
      {"Caf\xEF\x9F\x83\xEF\x9E\xA9", "Caf__"},
      {"\xEF\x9D\xBF \xEF\xA0\x80", "\xEF\x9D\xBF \xEF\xA0\x80"},  // U+F77F and U+F800 are no bytes
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(CleanFileNameComponent(U(c.input)), U(c.expected)) << c.input;
}

// The root is copied as it stands, with one separator added. Each ".." becomes "_", a leading '/'
// is dropped from a part, and '\' inside a part splits it into folders.
TEST(JoinUnderRoot, KeepsTheRootExactAndNeverLeavesIt) {
  const QString root = QStringLiteral("/home/User/My Music");
  EXPECT_EQ(JoinUnderRoot(root, {CleanFileNameComponent("AC/DC"), "Back In Black\\01 Hells Bells.MP3"}),
            QStringLiteral("/home/User/My Music/AC-DC/Back In Black/01 Hells Bells.MP3"));
  EXPECT_EQ(JoinUnderRoot(root + "/", {"..", "../../etc/passwd", "/abs"}),
            QStringLiteral("/home/User/My Music/_/_/_/etc/passwd/abs"));
  // An empty last part leaves a trailing separator, and no parts give the root with a separator.
  // An empty root gives an empty result.
  EXPECT_EQ(JoinUnderRoot(root, {"Album\\", ""}), QStringLiteral("/home/User/My Music/Album/"));
  EXPECT_EQ(JoinUnderRoot(root, {}), QStringLiteral("/home/User/My Music/"));
  EXPECT_EQ(JoinUnderRoot(QString(), {"a"}), QString());
  // A root read from the disk keeps its raw bytes; so does a name it gave.
  const QString disk = QString::fromUtf16(u"caf\uF7E9");
  // In DiskName mode, the escape characters that stand for raw disk bytes are left alone; the
  // default mode replaces them, as "Caf__" showed.
  EXPECT_EQ(CleanFileNameComponent(disk, NameText::DiskName), disk);
  EXPECT_EQ(JoinUnderRoot("/m/" + disk, {"Band\\" + CleanFileNameComponent(disk, NameText::DiskName)}),
            "/m/" + disk + "/Band/" + disk);
}

TEST(PathParts, AreTakenFromTheTextAsItStands) {
  // The path part keeps its trailing separator; text with no separator gives no path part, and
  // text ending in a separator gives no name.
  EXPECT_EQ(ExtractCleanPath("/Music/Band/Gold.MP3"), QStringLiteral("/Music/Band/"));
  EXPECT_EQ(ExtractCleanPath("Gold.mp3"), QString());
  EXPECT_EQ(ExtractCleanName("/Music/Band/Gold.MP3"), QStringLiteral("Gold.MP3"));
  EXPECT_EQ(ExtractCleanName("/Music/Band/"), QString());
  EXPECT_EQ(ExtractLastFolderName("/music/Band/gold.mp3"), QStringLiteral("Band"));
  EXPECT_EQ(ExtractLastFolderName("/music/Band/"), QStringLiteral("Band"));
  EXPECT_EQ(ExtractLastFolderName("/gold.mp3"), QString());
  // The extension is lower-cased and taken from the last dot of the last component only. A dot in
  // a folder name is ignored, and a hidden name counts as all extension.
  EXPECT_EQ(ExtractLowerExt("/a/B.Tar.MP3"), QStringLiteral(".mp3"));
  EXPECT_EQ(ExtractLowerExt("/a.dir/file"), QString());
  EXPECT_EQ(ExtractLowerExt("/a/.Hidden"), QStringLiteral(".hidden"));
  // Adding the delimiter also collapses doubled separators, and empty text stays empty. Stripping
  // leaves the root "/" as it is.
  EXPECT_EQ(AddTrailingDelimiter("/music//Rock"), QStringLiteral("/music/Rock/"));
  EXPECT_EQ(AddTrailingDelimiter("/music/"), QStringLiteral("/music/"));
  EXPECT_EQ(AddTrailingDelimiter(""), QString());
  EXPECT_EQ(StripTrailingDelimiter("/music/"), QStringLiteral("/music"));
  EXPECT_EQ(StripTrailingDelimiter("/music"), QStringLiteral("/music"));
  EXPECT_EQ(StripTrailingDelimiter("/"), QStringLiteral("/"));
}

TEST(ReplaceText, HonoursTheCaseSwitch) {
  // The last argument set to true means case must match, so "live" misses both words. An empty
  // pattern changes nothing, and replaced text is not scanned again, so "aaa" becomes six a's
  // rather than looping.
  EXPECT_EQ(ReplaceText("Live at LIVE", "live", "X", false), QStringLiteral("X at X"));
  EXPECT_EQ(ReplaceText("Live at LIVE", "live", "X", true), QStringLiteral("Live at LIVE"));
  EXPECT_EQ(ReplaceText("abc", "", "X", false), QStringLiteral("abc"));
  EXPECT_EQ(ReplaceText("aaa", "a", "aa", true), QStringLiteral("aaaaaa"));
}

TEST(FitTargetPath, LeavesPathsThatFitAlone) {
  PromptRecorder prompts;
  EXPECT_EQ(FitTargetPath("/music/band/", "01 song.mp3", "x", "y"),
            QStringLiteral("/music/band/01 song.mp3"));
  EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST(FitTargetPath, CutsTheNameKeepingCoverWordAndExtension) {
  PromptRecorder prompts;
  const QString folder = QStringLiteral("/music/band/");
  // The name is far over kMaxNameBytes. The fitted name is cut to exactly the limit while keeping
  // the cover word, lower-cased after " - ", and the extension with its case, and one OK-only
  // warning is shown.
  const QString name = QString(150, u'x') + " - Front - " + QString(150, u'y') + ".JPG";
  const QString fitted = FitTargetPath(folder, name, "", "");
  EXPECT_TRUE(fitted.startsWith(folder));
  const QString fittedName = fitted.mid(folder.size());
  EXPECT_EQ(fittedName.toUtf8().size(), kMaxNameBytes);
  EXPECT_TRUE(fittedName.endsWith(QStringLiteral(" - front.JPG"))) << qPrintable(fittedName);
  EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("Filename is to long!")});
  EXPECT_EQ(prompts.lastButtons, kConfirmOk);

  // No English cover word: the other list stands in.
  const QString booklet = FitTargetPath(folder, QString(300, u'z') + " boekje.png", "", "");
  EXPECT_TRUE(booklet.endsWith(QStringLiteral("z - boekje.png"))) << qPrintable(booklet);
  // Neither: only the extension is kept.
  const QString plain = FitTargetPath(folder, QString(300, u'q') + ".png", "", "");
  EXPECT_TRUE(plain.endsWith(QStringLiteral("qq.png")));
}

TEST(FitTargetPath, WarnsWhenAMissingFolderCannotHoldAnyName) {
  PromptRecorder prompts;
  // The folder is longer than kMaxPathBytes and does not exist. It is kept whole, and two warnings
  // come in order: the directory one first, then the filename one.
  const QString folder = QStringLiteral("/nonexistent/") + QString(kMaxPathBytes, u'd') + "/";
  const QString fitted = FitTargetPath(folder, "cover.jpg", "", "");
  EXPECT_TRUE(fitted.startsWith(folder));
  EXPECT_TRUE(fitted.endsWith(QStringLiteral(".jpg")));
  EXPECT_EQ(prompts.shown,
            (QStringList{QStringLiteral("Directory is to long!"), QStringLiteral("Filename is to long!")}));
}

TEST(ParseListSetting, TrimsLowersAndSkipsEmptyItems) {
  QStringList list{"old"};
  // Items are trimmed and lower-cased, empty ones are skipped, and the old contents are replaced.
  // "-" or empty text leaves the list untouched.
  ParseListSetting(list, " .PDF, ,.rtf ,,.Zip", u',');
  EXPECT_EQ(list, (QStringList{".pdf", ".rtf", ".zip"}));
  ParseListSetting(list, "-", u',');
  ParseListSetting(list, "", u',');
  EXPECT_EQ(list, (QStringList{".pdf", ".rtf", ".zip"}));
}

TEST(UserPrompts, AnswerNeutrallyWithoutAHandler) {
  // Without a handler, each button set gets its neutral answer: Cancel, No or OK. An id that is no
  // number does not throw here, unlike in GetMessageText.
  SetConfirmHandler({});
  SetPlainMessageHandler({});
  EXPECT_EQ(DoConfirm("009", kConfirmYesNoCancel), kResultCancel);
  EXPECT_EQ(DoConfirm("009", kConfirmYesNo), kResultNo);
  EXPECT_EQ(DoConfirm("015", kConfirmOk), kResultOk);
  EXPECT_EQ(DoConfirm("not a number", 5), kResultOk);
  // Called with no plain-message handler installed; it only has to return.
  ShowPlainMessage("only on stderr");

  QString seen;
  // The handler captures seen by reference, so it is removed before seen goes out of scope.
  SetPlainMessageHandler([&](const QString& text) { seen = text; });
  ShowPlainMessage("shown");
  SetPlainMessageHandler({});
  EXPECT_EQ(seen, QStringLiteral("shown"));
}

}  // namespace
