/*
 * Tests IniFile, a settings store that reads INI files in the lenient way Windows programs write
 * them and rewrites them line by line, keeping every line it does not change. Each test writes raw
 * bytes into a temporary folder, opens an IniFile on that path, then checks reads, typed
 * conversions, writes and the exact bytes left on disk. Writes return a WriteResult whose ok flag
 * and error text are checked. Rewrites replace the file by rename, which the tests detect through
 * inode numbers, folder listings and permissions. Several IniFile objects on one path must see
 * each other's writes.
 */
#include "platform/ini/ini_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "tests/support/fixtures.h"
#include "tests/support/peer_tools.h"

namespace platform::ini {
namespace {

// Gives each test its own temporary folder. FolderEntries lists everything there, hidden files
// included, so a temporary file left by a failed write would show up.
class IniFileTest : public ::testing::Test {
 protected:
  QString Path(const QString& name = QStringLiteral("settings.ini")) const { return dir_.filePath(name); }
  QStringList FolderEntries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  // Removed with its contents when the fixture is destroyed, so each test starts from an empty
  // folder.
  QTemporaryDir dir_;
};

// A file as Windows programs leave it: odd spacing, quotes, comments,
// duplicates and keys outside any section.
const QByteArray kWindowsStyle =
    "orphan=outside any section\r\n"
    "; a comment\r\n"
    "[ Settings ]\r\n"
    "  Volume   =   80   \r\n"
    "Empty=\r\n"
    "Blanks=   \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Lopsided=\"x'\r\n"
    "Inner=a \"b\" c\r\n"
    "Twice=first\r\n"
    "Twice=second\r\n"
    ";Hidden=comment\r\n"
    "no equals sign here\r\n"
    "Path=C:\\Music\\a=b\r\n"
    "\r\n"
    "[Other]\r\n"
    "Key=other\r\n"
    "[settings]\r\n"
    "Late=from a repeated header\r\n"
    "Twice=third\r\n";

// The expected answers show the reading rules. Section and key names match without regard to case
// or surrounding blanks, and values are trimmed. One matching pair of double or single quotes is
// removed. The first occurrence of a key wins. Lines starting with ';' or lacking '=' are skipped.
// Keys before any section cannot be reached. A repeated header, even in other case, continues the
// same section.
TEST_F(IniFileTest, ReadsWindowsStyleFiles) {
  test_support::WriteFileBytes(Path(), kWindowsStyle);
  IniFile ini(Path());
  struct Case {
    const char* section;
    const char* key;
    std::optional<QString> expected;
  };
  // std::nullopt means the key must be absent, while an empty QString means present with no value;
  // ReadValue keeps the two apart.
  const Case cases[] = {
      {"Settings", "Volume", QStringLiteral("80")},
      {"SETTINGS", "volume", QStringLiteral("80")},      // names ignore case
      {" settings ", " VOLUME ", QStringLiteral("80")},  // and surrounding blanks
      {"Settings", "Empty", QString()},                  // empty, but present
      {"Settings", "Blanks", QString()},
      {"Settings", "Missing", std::nullopt},
      {"Nowhere", "Volume", std::nullopt},
      {"Settings", "Quoted", QStringLiteral("  spaced  ")},  // one pair of quotes dropped
      {"Settings", "Single", QStringLiteral("x")},
      {"Settings", "Lopsided", QStringLiteral("\"x'")},
      {"Settings", "Inner", QStringLiteral("a \"b\" c")},
      {"Settings", "Twice", QStringLiteral("first")},  // first occurrence wins
      {"Settings", ";Hidden", std::nullopt},
      {"Settings", "Path", QStringLiteral("C:\\Music\\a=b")},  // split at the first "="
      {"Settings", "Late", QStringLiteral("from a repeated header")},
      {"Other", "Key", QStringLiteral("other")},
      {"", "orphan", std::nullopt},
  };
  // SCOPED_TRACE adds section/key to each failure message, so the failing row of the table is
  // named.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.ReadValue(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected);
  }
  EXPECT_TRUE(ini.ValueExists("settings", "EMPTY"));
  EXPECT_FALSE(ini.ValueExists("Settings", "Missing"));
  // ReadString falls back to the default only for a missing key; an empty value comes back empty,
  // not as the default.
  EXPECT_EQ(ini.ReadString("Settings", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Settings", "Empty", "dflt"), "");
  EXPECT_TRUE(ini.SectionExists("OTHER"));
  EXPECT_FALSE(ini.SectionExists("Volume"));
  // ReadSection lists each key once, in first-seen order and with its first spelling, including
  // keys under the repeated header. ReadSections merges headers that differ only in case under the
  // first spelling.
  EXPECT_EQ(ini.ReadSection("Settings"), (QStringList{"Volume", "Empty", "Blanks", "Quoted", "Single", "Lopsided",
                                                      "Inner", "Twice", "Path", "Late"}));
  EXPECT_EQ(ini.ReadSections(), (QStringList{"Settings", "Other"}));
}

// With no file, or no file name at all, reads give the caller's default and a write reports
// failure.
TEST_F(IniFileTest, MissingFileOrNoNameGivesDefaults) {
  IniFile missing(Path("absent.ini"));
  EXPECT_EQ(missing.ReadString("A", "B", "d"), "d");
  EXPECT_FALSE(missing.SectionExists("A"));
  IniFile unnamed;
  EXPECT_EQ(unnamed.ReadInteger("A", "B", 7), 7);
  const WriteResult result = unnamed.WriteString("A", "B", "c");
  EXPECT_FALSE(result.ok);
}

// Integers may carry a sign and may be hexadecimal in '$' or '0x' form. A hex value above the int
// range wraps, so $FFFFFFFF reads as -1. Trailing junk, an empty value, a word or a decimal beyond
// int all give the default 5.
TEST_F(IniFileTest, TypedReads) {
  test_support::WriteFileBytes(Path(),
                               "[T]\n"
                               "dec=-42\nplus=+7\nhex=$FF\nhex2=0x10\nnegHex=$FFFFFFFF\nword=abc\nnone=\n"
                               "half=12abc\nbig=99999999999\n"
                               "t=1\nf=0\nseven=7\nminus=-1\nyes=yes\n"
                               "col=$00FF8000\ncolName=clRed\ncolBad=$XYZ\ncolDec=255\n");
  IniFile ini(Path());
  // Registers a colour name on this IniFile so ReadColor can turn names into values.
  ini.SetColorNames({{"clRed", 0x0000FF}});
  struct IntCase {
    const char* key;
    int expected;
  };
  for (const IntCase& c : {IntCase{"dec", -42},
                           {"plus", 7},
                           {"hex", 255},
                           {"hex2", 16},
                           {"negHex", -1},
                           {"word", 5},
                           {"none", 5},
                           {"half", 5},
                           {"big", 5},
                           {"missing", 5}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.ReadInteger("T", c.key, 5), c.expected);
  }
  struct BoolCase {
    const char* key;
    bool defaultValue;
    bool expected;
  };
  // ReadBool treats any integer other than 0 as true, including 7 and -1. Text that is not an
  // integer, like 'yes', gives the default, as the two 'yes' rows show.
  for (const BoolCase& c : {BoolCase{"t", false, true},
                            {"f", true, false},
                            {"seven", false, true},
                            {"minus", false, true},
                            {"yes", false, false},
                            {"yes", true, true},
                            {"missing", true, true}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.ReadBool("T", c.key, c.defaultValue), c.expected);
  }
  // ReadColor accepts '$' hex, a registered name and plain decimal. The default is text parsed the
  // same way, so 'clRed' as a default yields 0x0000FF when the stored value cannot be read.
  EXPECT_EQ(ini.ReadColor("T", "col", "$00000000"), 0x00FF8000u);
  EXPECT_EQ(ini.ReadColor("T", "colName", "$00000000"), 0x0000FFu);
  EXPECT_EQ(ini.ReadColor("T", "colDec", "$00000000"), 255u);
  EXPECT_EQ(ini.ReadColor("T", "colBad", "clRed"), 0x0000FFu);  // unreadable: the default
  EXPECT_EQ(ini.ReadColor("T", "missing", "$01020304"), 0x01020304u);
}

// A font is seven comma-separated fields: name, size, colour, then four 0/1 flags that fill the
// font's four flags in order. ReadFont returns false and leaves the font untouched when the field
// count is not seven or the key is missing.
TEST_F(IniFileTest, Fonts) {
  test_support::WriteFileBytes(Path(),
                               "[F]\n"
                               "full=Tahoma,8,clWindowText,0,1,0,1\n"
                               "badSize=Arial,big,$000000FF,2,0,x,0\n"
                               "badColour=Arial,9,nocolour,0,0,0,0\n"
                               "six=Arial,9,$00000000,0,0,0\n"
                               "eight=Arial,9,$00000000,0,0,0,0,0\n");
  IniFile ini(Path());
  const ColorNames names = {{"clWindowText", 0xFF000008}};
  ini.SetColorNames(names);
  const IniFont start{"Start", 12, 0x123456, true, true, true, true};

  IniFont font = start;
  EXPECT_TRUE(ini.ReadFont("F", "full", font));
  EXPECT_EQ(font, (IniFont{"Tahoma", 8, 0xFF000008, false, true, false, true}));

  // Field errors fall back one field at a time: a bad size gives 10, a flag that is not a number
  // gives false, and 2 counts as true.
  font = start;
  EXPECT_TRUE(ini.ReadFont("F", "badSize", font));
  EXPECT_EQ(font, (IniFont{"Arial", 10, 0xFF, true, false, false, false}));

  // An unreadable colour keeps the colour already in the font.
  font = start;
  EXPECT_TRUE(ini.ReadFont("F", "badColour", font));
  EXPECT_EQ(font.color, start.color);

  for (const char* key : {"six", "eight", "missing"}) {
    font = start;
    EXPECT_FALSE(ini.ReadFont("F", key, font)) << key;
    EXPECT_EQ(font, start) << key;
  }

  // FontToText writes a colour that matches a registered name as that name and any other as '$'
  // with eight hex digits; flags become 0 or 1.
  const IniFont builtIn{"Tahoma", 8, 0xFF000008, false, false, false, false};
  EXPECT_EQ(ini.FontToText(builtIn), "Tahoma,8,clWindowText,0,0,0,0");
  ASSERT_TRUE(ini.WriteFont("F", "written", IniFont{"DejaVu Sans", 11, 0x00A0B0C0, true, false, true, false}));
  EXPECT_EQ(ini.ReadString("F", "written", ""), "DejaVu Sans,11,$00A0B0C0,1,0,1,0");
}

TEST_F(IniFileTest, StreamsAsHex) {
  IniFile ini(Path());
  const QByteArray bytes("\x00\x01\xAB\xFFz", 5);
  ASSERT_TRUE(ini.WriteStream("S", "pic", bytes));
  EXPECT_EQ(ini.ReadString("S", "pic", ""), "0001ABFF7A");
  EXPECT_EQ(IniFile(Path()).ReadStream("S", "pic"), bytes);
  ASSERT_TRUE(ini.WriteStream("S", "none", {}));
  EXPECT_EQ(ini.ReadString("S", "none", "x"), "");
  EXPECT_TRUE(ini.ReadStream("S", "none").isEmpty());

  ASSERT_TRUE(ini.WriteString("S", "lower", "0a0b"));
  ASSERT_TRUE(ini.WriteString("S", "odd", "ABC"));
  ASSERT_TRUE(ini.WriteString("S", "bad", "ZZ"));
  EXPECT_EQ(ini.ReadStream("S", "lower"), QByteArray("\x0A\x0B"));
  EXPECT_TRUE(ini.ReadStream("S", "odd").isEmpty());
  EXPECT_TRUE(ini.ReadStream("S", "bad").isEmpty());
}

// Each value must survive a write and a read by a fresh IniFile. Reads trim blanks, drop a pair of
// quotes and stop at line ends, so the writer must protect blanks, quotes and breaks. It must also
// protect text that looks like its own '@Lines(...)' form or like file syntax.
TEST_F(IniFileTest, WrittenValuesReadBackExactly) {
  const QString values[] = {
      "",
      "plain",
      " leading blank",
      "trailing blank ",
      "\ttab\t",
      "\"quoted\"",
      "'single'",
      "\"",
      "a\r\nb",
      "one\ntwo\n",
      "\r",
      "@Lines(looks escaped)",
      "@Lines(a\\nb)",
      "back\\slash\nand break",
      "A\\ARTIST\\ALBUM\\DISCTRACK - TITLE",
      "= sign = kept",
      "; not a comment",
      "[not a section]",
      QString::fromUtf8("Ünïcødé € 日本"),
  };
  IniFile ini(Path());
  int i = 0;
  for (const QString& value : values) ASSERT_TRUE(ini.WriteString("Values", QStringLiteral("k%1").arg(i++), value));

  // Every value sits on one line of its own: no raw CR or LF inside a value.
  const QList<QByteArray> lines = test_support::ReadFileBytes(Path()).split('\n');
  // Nineteen values plus the [Values] header make 20 lines; the final newline adds an empty 21st
  // piece after split.
  EXPECT_EQ(lines.size(), qsizetype(std::size(values)) + 2);  // header, values, final newline
  // A new file gets LF endings only, so any CR found here would have come from inside a value.
  EXPECT_FALSE(test_support::ReadFileBytes(Path()).contains('\r'));

  IniFile fresh(Path());
  i = 0;
  for (const QString& value : values) {
    const QString key = QStringLiteral("k%1").arg(i++);
    EXPECT_EQ(fresh.ReadValue("Values", key), value) << key.toStdString();
  }
}

// A write changes only the lines it must. The byte-order mark, comments, blank lines, CRLF endings
// and the unknown section stay byte for byte.
TEST_F(IniFileTest, WriteKeepsEveryOtherLine) {
  test_support::WriteFileBytes(Path(),
                               "\xEF\xBB\xBF"
                               "; settings written by hand\r\n"
                               "[Settings]\r\n"
                               "Volume = 80\r\n"
                               "; trailing comment of Settings\r\n"
                               "\r\n"
                               "; about Unknown\r\n"
                               "[Unknown]\r\n"
                               "Whatever=  kept  as is \r\n"
                               "\r\n"
                               "[Form]\r\n"
                               "Color=$00000000\r\n");
  IniFile ini(Path());
  // The key is found without regard to case, but the rewritten line keeps the file's spelling
  // 'Volume' and drops the blanks around '='.
  ASSERT_TRUE(ini.WriteInteger("SETTINGS", "volume", 55));     // existing key, spelling kept
  // A new key goes right after the section's last key line, ahead of its trailing comment and
  // blank line.
  ASSERT_TRUE(ini.WriteString("Settings", "Language", "de"));  // new key, after last entry
  // A new section is appended after a blank line and uses the file's CRLF ending.
  ASSERT_TRUE(ini.WriteBool("New Section", "Flag", true));     // new section at the end
  EXPECT_EQ(test_support::ReadFileBytes(Path()),
            "\xEF\xBB\xBF"
            "; settings written by hand\r\n"
            "[Settings]\r\n"
            "Volume=55\r\n"
            "Language=de\r\n"
            "; trailing comment of Settings\r\n"
            "\r\n"
            "; about Unknown\r\n"
            "[Unknown]\r\n"
            "Whatever=  kept  as is \r\n"
            "\r\n"
            "[Form]\r\n"
            "Color=$00000000\r\n"
            "\r\n"
            "[New Section]\r\n"
            "Flag=1\r\n");
}

// Files edited on both systems mix line endings; each line keeps its own,
// and no carriage return ever joins a value.
TEST_F(IniFileTest, EachLineKeepsItsOwnEnding) {
  // k ends in CR CR LF and y ends in a bare CR at the end of the file; neither value may keep a
  // CR.
  test_support::WriteFileBytes(Path(), "[S]\nk=v\r\r\nw=x\r\ny=z\r");
  IniFile ini(Path());
  EXPECT_EQ(ini.ReadString("S", "k", "-"), "v");
  EXPECT_EQ(ini.ReadString("S", "w", "-"), "x");
  EXPECT_EQ(ini.ReadString("S", "y", "-"), "z");
  ASSERT_TRUE(ini.WriteString("S", "added", "1"));
  ASSERT_TRUE(ini.WriteString("S", "w", "changed"));
  // The changed line keeps its CRLF and k keeps its odd ending. y's bare CR becomes LF once a line
  // follows it, and the added key ends in LF.
  EXPECT_EQ(test_support::ReadFileBytes(Path()), "[S]\nk=v\r\r\nw=changed\r\ny=z\nadded=1\n");
  IniFile again(Path());
  EXPECT_EQ(again.ReadString("S", "k", "-"), "v");
  EXPECT_EQ(again.ReadString("S", "y", "-"), "z");
  EXPECT_EQ(again.ReadSection("S"), (QStringList{"k", "w", "y", "added"}));
}

// The window rectangle goes in as one rewrite: each rewrite replaces the file
// by rename, so the inode tells rewrites apart.
TEST_F(IniFileTest, WriteValuesSetsSeveralKeysInOneRewrite) {
  test_support::WriteFileBytes(Path(), "[Settings]\nFormTop=5\n; kept\n");
  IniFile ini(Path());
  // Returns the file's inode number, or 0 when stat fails; a different number after a write means
  // the file was replaced.
  const auto inode = [&] {
    struct stat st {};
    return ::stat(QFile::encodeName(Path()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  // Holding the old inode open keeps it from being reused by the new file.
  QFile holder(Path());
  ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
  const ino_t before = inode();
  // FormTop already holds 5 and is left in place. The other three keys are appended after it, in
  // the given order, ahead of the comment.
  const QList<QPair<QString, QString>> rect = {
      {"FormHeight", "600"}, {"FormWidth", "1024"}, {"FormLeft", "-3"}, {"FormTop", "5"}};
  ASSERT_TRUE(ini.WriteValues("settings", rect));
  EXPECT_NE(inode(), before);
  EXPECT_EQ(test_support::ReadFileBytes(Path()),
            "[Settings]\nFormTop=5\nFormHeight=600\nFormWidth=1024\nFormLeft=-3\n; kept\n");

  // Nothing changed: the file is not touched.
  QFile holder2(Path());
  ASSERT_TRUE(holder2.open(QIODevice::ReadOnly));
  const ino_t same = inode();
  // Every value already matches the file, so WriteValues succeeds without rewriting and the inode
  // stays the same.
  ASSERT_TRUE(ini.WriteValues("Settings", rect));
  EXPECT_EQ(inode(), same);

  // One bad key name: none of them is written.
  EXPECT_FALSE(ini.WriteValues("Settings", {{"FormHeight", "1"}, {"Bad=Key", "2"}}));
  EXPECT_EQ(ini.ReadInteger("Settings", "FormHeight", 0), 600);
  EXPECT_EQ(inode(), same);
}

// Names match without regard to case across every header of that name. DeleteKey removes x and X
// from both [A] blocks, and EraseSection removes [A] and [a] together with their lines.
TEST_F(IniFileTest, DeleteKeyAndEraseSection) {
  test_support::WriteFileBytes(Path(),
                               "[A]\nx=1\ny=2\nX=dup\n"
                               "[B]\nb=1\n"
                               "[a]\nx=3\nz=4\n"
                               "[C]\nc=1\n");
  IniFile ini(Path());
  ASSERT_TRUE(ini.DeleteKey("a", "X"));  // every occurrence, so no older value shows through
  EXPECT_FALSE(ini.ValueExists("A", "x"));
  EXPECT_EQ(test_support::ReadFileBytes(Path()), "[A]\ny=2\n[B]\nb=1\n[a]\nz=4\n[C]\nc=1\n");

  ASSERT_TRUE(ini.EraseSection("A"));  // both headers with their lines
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_EQ(test_support::ReadFileBytes(Path()), "[B]\nb=1\n[C]\nc=1\n");

  // Removing what is not there leaves the file alone and does not create one.
  EXPECT_TRUE(ini.DeleteKey("B", "nothing"));
  EXPECT_TRUE(ini.EraseSection("Nothing"));
  IniFile absent(Path("absent.ini"));
  EXPECT_TRUE(absent.DeleteKey("A", "x"));
  EXPECT_TRUE(absent.EraseSection("A"));
  EXPECT_FALSE(QFile::exists(Path("absent.ini")));
}

// The same text is expected from UTF-8 with and without a BOM, from UTF-16LE after an FF FE mark,
// and from Windows-1252 bytes. Section and key are looked up in other case on purpose.
TEST_F(IniFileTest, ReadsUtf8Cp1252AndUtf16) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const QString expected = QString::fromUtf8("Café €‚ž");
  const Case cases[] = {
      {"utf8", QByteArray("[M]\nk=") + expected.toUtf8() + "\n"},
      {"utf8 bom", QByteArray("\xEF\xBB\xBF[M]\nk=") + expected.toUtf8() + "\n"},
      {"cp1252", QByteArray("[M]\nk=Caf\xE9 \x80\x82\x9E\n")},
      {"utf16le bom", QByteArray("\xFF\xFE") +
                          QByteArray(reinterpret_cast<const char*>((QStringLiteral("[M]\r\nk=") + expected).utf16()),
                                     (7 + expected.size()) * 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::WriteFileBytes(Path(), c.bytes);
    IniFile ini(Path());
    EXPECT_EQ(ini.ReadString("m", "K", ""), expected);
  }
  // Undefined Windows-1252 bytes keep their value.
  test_support::WriteFileBytes(Path(), "[M]\nk=\x81\x8D\x8F\x90\x9D\n");
  // The five bytes Windows-1252 leaves undefined map to the code points of the same value rather
  // than to a replacement character.
  EXPECT_EQ(IniFile(Path()).ReadString("M", "k", ""), QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D"));

  // A Windows-1252 file is written back as UTF-8 and its other lines keep their text.
  test_support::WriteFileBytes(Path(), "[M]\nold=Caf\xE9\n");
  IniFile ini(Path());
  ASSERT_TRUE(ini.WriteString("M", "new", QString::fromUtf8("ü")));
  // The old Windows-1252 line is converted as well, é becoming C3 A9, so the whole file ends up
  // UTF-8.
  EXPECT_EQ(test_support::ReadFileBytes(Path()), QByteArray("[M]\nold=Caf\xC3\xA9\nnew=\xC3\xBC\n"));
}

// Two IniFile objects on one path. Each read notices the other's writes, and each write starts
// from the file on disk, so first's write keeps the key second added meanwhile.
TEST_F(IniFileTest, SeesChangesMadeByOthers) {
  IniFile first(Path());
  IniFile second(Path());
  ASSERT_TRUE(first.WriteString("S", "k", "one"));
  EXPECT_EQ(second.ReadString("S", "k", ""), "one");
  ASSERT_TRUE(second.WriteString("S", "k", "two"));
  EXPECT_EQ(first.ReadString("S", "k", ""), "two");
  // A write by first must not lose what second wrote meanwhile.
  ASSERT_TRUE(second.WriteString("S", "other", "kept"));
  ASSERT_TRUE(first.WriteString("S", "k", "three"));
  EXPECT_EQ(IniFile(Path()).ReadString("S", "other", ""), "kept");

  // Rewritten in place by another program.
  test_support::WriteFileBytes(Path(), "[S]\nk=edited by hand\n");
  // An in-place edit by another program, and removal of the file, are both seen on the next read.
  EXPECT_EQ(first.ReadString("S", "k", ""), "edited by hand");
  QFile::remove(Path());
  EXPECT_FALSE(first.ValueExists("S", "k"));

  // Pointing the store at another file drops the cached one.
  test_support::WriteFileBytes(Path("other.ini"), "[S]\nk=other file\n");
  first.SetFileName(Path("other.ini"));
  EXPECT_EQ(first.ReadString("S", "k", ""), "other file");
}

// A failed write returns ok false and the error 'Unable to write to ' followed by the path.
// ThrowIfFailed turns such a result into an IniWriteError and does nothing for a default
// WriteResult.
TEST_F(IniFileTest, UnwritableTargetsGiveAnErrorAndChangeNothing) {
  const QString inMissingFolder = Path("no such folder/settings.ini");
  IniFile missing(inMissingFolder);
  WriteResult result = missing.WriteString("S", "k", "v");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "Unable to write to " + inMissingFolder);
  EXPECT_THROW(ThrowIfFailed(result), IniWriteError);
  EXPECT_NO_THROW(ThrowIfFailed(WriteResult{}));

  // A read-only file is kept, even where the folder would allow replacing it.
  const QByteArray original = "[S]\nk=old\n";
  test_support::WriteFileBytes(Path(), original);
  // The file is left read-only while the folder would still allow a rename. Writes, deletes and
  // erases must all fail rather than replace the file.
  ASSERT_TRUE(QFile::setPermissions(Path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
  IniFile readOnly(Path());
  result = readOnly.WriteString("S", "k", "new");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "Unable to write to " + Path());
  EXPECT_FALSE(readOnly.DeleteKey("S", "k").ok);
  EXPECT_FALSE(readOnly.EraseSection("S").ok);
  EXPECT_EQ(test_support::ReadFileBytes(Path()), original);
  EXPECT_EQ(readOnly.ReadString("S", "k", ""), "old");
  // No temporary file is left beside it.
  EXPECT_EQ(FolderEntries(), QStringList{"settings.ini"});

  // Names that would break the file layout are refused.
  ASSERT_TRUE(QFile::setPermissions(Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  IniFile ini(Path());
  // Refused key names: containing '=', empty or blank, starting with ';' or '[', or holding a line
  // break. Section names with ']' or a line break are refused too. The file must stay unchanged.
  for (const char* key : {"a=b", "", "  ", ";x", "[x", "two\nlines"})
    EXPECT_FALSE(ini.WriteString("S", key, "v").ok) << key;
  for (const char* section : {"a]b", "two\nlines"}) EXPECT_FALSE(ini.WriteString(section, "k", "v").ok) << section;
  EXPECT_EQ(test_support::ReadFileBytes(Path()), original);
}

TEST_F(IniFileTest, FolderWithoutWriteAccess) {
  // Root ignores folder permissions, so the write could not fail and the test is skipped.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  const QString folder = dir_.filePath("locked");
  ASSERT_TRUE(QDir().mkdir(folder));
  test_support::WriteFileBytes(folder + "/settings.ini", "[S]\nk=old\n");
  // Read and search only: the file can still be opened, but nothing new can be created in the
  // folder.
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  IniFile ini(folder + "/settings.ini");
  const WriteResult result = ini.WriteString("S", "k", "new");
  // Write access is restored before any check, so the temporary folder can still be removed
  // afterwards.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "Unable to write to " + folder + "/settings.ini");
  EXPECT_EQ(test_support::ReadFileBytes(folder + "/settings.ini"), "[S]\nk=old\n");
}

// A write that fails half-way (here: the file size limit is hit) must leave
// the old file whole and no temporary file behind.
TEST_F(IniFileTest, FailedWriteLeavesTheOldFileWhole) {
  const QByteArray original = "[S]\nk=old\n";
  test_support::WriteFileBytes(Path(), original);
  ASSERT_TRUE(QFile::setPermissions(Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  IniFile ini(Path());
  ASSERT_EQ(ini.ReadString("S", "k", ""), "old");

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Passing RLIMIT_FSIZE raises SIGXFSZ, which would end the process; ignoring it turns that into
  // a failed write instead.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // The 8192-byte stream becomes 16384 hex characters, far past the 4096-byte limit, so the write
  // fails part-way.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const WriteResult result = ini.WriteStream("S", "picture", QByteArray(8192, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "Unable to write to " + Path());
  EXPECT_EQ(test_support::ReadFileBytes(Path()), original);
  EXPECT_EQ(FolderEntries(), QStringList{"settings.ini"});
  EXPECT_FALSE(ini.ValueExists("S", "picture"));  // the failed change is not cached

  // A good write afterwards keeps the file's permissions and leaves no stray file.
  ASSERT_TRUE(ini.WriteString("S", "k", "new"));
  // The replacement keeps the old owner read and write only; on this platform Qt reports the owner
  // bits as user bits as well.
  EXPECT_EQ(QFile::permissions(Path()),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
  EXPECT_EQ(FolderEntries(), QStringList{"settings.ini"});
}

// ColorToText gives '$' and eight uppercase hex digits unless the value matches a given name.
// ColorFromText matches names without regard to case and accepts '$' hex of up to eight digits and
// signed decimal; -16777211 wraps to 0xFF000005. Empty text, a bare '$', nine digits, a non-hex
// digit or an unknown name give nullopt.
TEST(IniValueTextTest, ColourAndHexForms) {
  EXPECT_EQ(ColorToText(0x00FF8000), "$00FF8000");
  EXPECT_EQ(ColorToText(0x1FFFFFFF), "$1FFFFFFF");
  EXPECT_EQ(ColorToText(0xFF, {{"clRed", 0xFF}}), "clRed");
  EXPECT_EQ(ColorFromText("CLRED", {{"clRed", 0xFF}}), 0xFFu);
  EXPECT_EQ(ColorFromText("$1fffffff"), 0x1FFFFFFFu);
  EXPECT_EQ(ColorFromText("-16777211"), 0xFF000005u);
  for (const char* bad : {"", "$", "$123456789", "clRed", "$12G4", "red"})
    EXPECT_EQ(ColorFromText(bad), std::nullopt) << bad;
}

// Python's configparser stands in for the other programs that read these
// files: it must see every key we write as one line with its value.
TEST_F(IniFileTest, PythonConfigparserReadsOurFiles) {
  // Blanks, commas, backslashes, non-ASCII text and negative numbers must come through unchanged.
  // A multi-line value shows up in its escaped one-line form and a stream as hex.
  IniFile ini(Path());
  ASSERT_TRUE(ini.WriteString("Settings", "Library Order", "album, artist"));
  ASSERT_TRUE(ini.WriteString("Settings", "Template", "A\\ARTIST\\ALBUM"));
  ASSERT_TRUE(ini.WriteString("Settings", "Memo", "line one\nline two"));
  ASSERT_TRUE(ini.WriteString("Settings", "Name", QString::fromUtf8("Björk")));
  ASSERT_TRUE(ini.WriteInteger("PlayTag", "Volume", -3));
  ASSERT_TRUE(ini.WriteStream("HeaderButtons", "Play", QByteArray("\x89PNG")));
  // interpolation=None keeps '%' literal and optionxform=str keeps the key case, so keys compare
  // exactly as written.
  const auto result = test_support::RunPython(
      "import configparser, sys\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1], encoding='utf-8')\n"
      "for s in c.sections():\n"
      "  for k, v in c.items(s):\n"
      "    print(f'{s}|{k}|{v}')\n",
      {Path()});
  ASSERT_TRUE(result.started) << result.err.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, QString::fromUtf8("Settings|Library Order|album, artist\n"
                                          "Settings|Template|A\\ARTIST\\ALBUM\n"
                                          "Settings|Memo|@Lines(line one\\nline two)\n"
                                          "Settings|Name|Björk\n"
                                          "PlayTag|Volume|-3\n"
                                          "HeaderButtons|Play|89504E47\n"));
}

}  // namespace
}  // namespace platform::ini
