// The editor's listing of real files (ffmpeg's wmav2, tagged by mutagen)
// against TagLib's and mutagen's, and what a flush keeps of them.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/wma/metadata_editor.h"
#include "tests/media/tags/mp4_wma_fixtures.h"
#include "tests/platform/wma/listings.h"
#include "tests/support/peer_tools.h"

namespace {

using platform::wma::AttributeType;
using platform::wma::AttributeValue;
using platform::wma::MetadataEditor;

// Python run before each tagging script: argv[1] is the file, argv[2] a PNG. Picture(size) pads
// the PNG with zeros to Size bytes when shorter and adds 37 bytes of head (1 + 4 + 20 for
// "image/png" and its NUL + 12 for "Front" and its NUL), so picture(70000) is 70037 bytes.
const char kImports[] = R"(
import sys
from mutagen.asf import (ASF, ASFUnicodeAttribute, ASFDWordAttribute, ASFQWordAttribute, ASFWordAttribute,
                         ASFBoolAttribute, ASFByteArrayAttribute, ASFGUIDAttribute)
PNG = open(sys.argv[2], 'rb').read()
def picture(size):  # a real PNG, padded to Size
    data = PNG + bytes(max(0, size - len(PNG)))
    return (b'\x03' + len(data).to_bytes(4, 'little') + 'image/png'.encode('utf-16-le') + b'\0\0' +
            'Front'.encode('utf-16-le') + b'\0\0' + data)
f = ASF(sys.argv[1])
)";

// One way of tagging ffmpeg's file, run through mutagen.
struct Tagging {
  const char* what;
  // An empty script means Tagged runs no mutagen at all.
  const char* script;  // after kImports; empty leaves ffmpeg's file as it is
  bool likeTagLib;     // TagLib lists it the same (see ValuesOfOneNameKeepTheirOrder)
};

// The order is used by index: entry 1 by ReadOnlyFilesOpenButDoNotFlush, entry 5 by
// FlushRefusesAttributesChangedMeanwhile, and the last by ValuesOfOneNameKeepTheirOrder.
const Tagging kTaggings[] = {
    {"untagged", "", true},
    {"texts", R"(
f['Title'] = ['T\u00edtulo']; f['Author'] = ['Artist']; f['Copyright'] = ['(c) 2001']
f['Description'] = ['A comment']; f['Rating'] = ['PG']
f['WM/AlbumTitle'] = ['\u00c1lbum \U0001F600']; f['WM/Lyrics'] = ['line 1\r\nline 2']
f['WM/Year'] = ['2001']
)",
     true},
    {"numbers", R"(
f['WM/TrackNumber'] = [ASFDWordAttribute(4294967295)]; f['WM/Size'] = [ASFQWordAttribute(2**63 + 5)]
f['WM/BeatsPerMinute'] = [ASFWordAttribute(65535)]; f['WM/Compilation'] = [ASFBoolAttribute(True)]
f['IsVBR'] = [ASFBoolAttribute(False)]
)",
     true},
    {"binary", R"(
f['Custom'] = [ASFByteArrayAttribute(b'\x00\x01\xff')]; f['WM/Picture'] = [ASFByteArrayAttribute(picture(0))]
)",
     true},
    // Too large for the extended content description: mutagen puts it in the library.
    {"large picture", "f['WM/Picture'] = [ASFByteArrayAttribute(picture(70000))]\n", true},
    {"several values", R"(
f['WM/Genre'] = ['Rock', 'Pop', 'Jazz']; f['WM/Composer'] = ['A', 'B']; f['Title'] = ['One']
)",
     true},
    {"streams and languages", R"(
f['S'] = [ASFUnicodeAttribute('s1', stream=1)]; f['X'] = [ASFDWordAttribute(7, stream=2)]
f['WM/Lang'] = [ASFUnicodeAttribute('x', language=1)]
)",
     true},
    {"guid", "f['WM/MediaClassPrimaryID'] = [ASFGUIDAttribute(bytes(range(16)))]\n", true},
    {"several values outside the extended content description", R"(
f['S'] = [ASFUnicodeAttribute('s1', stream=1), ASFUnicodeAttribute('s2', stream=1)]
f['L'] = [ASFUnicodeAttribute('l1', language=1), ASFUnicodeAttribute('l2', language=2)]
f['WM/Picture'] = [ASFByteArrayAttribute(picture(70000)), ASFByteArrayAttribute(picture(70001))]
)",
     false},
};

// Every attribute as mutagen reads it: name -> [[type, value, stream], ...].
const char kDump[] = R"(
import sys, json, hashlib
from mutagen.asf import ASF
out = {}
for k, v in ASF(sys.argv[1]).tags:
    val = v.value
    val = val.hex() if isinstance(val, bytes) else str(val)
    if len(val) > 200:
        val = '%d bytes, sha1 %s' % (len(v.value), hashlib.sha1(v.value).hexdigest())
    out.setdefault(k, []).append([type(v).__name__, val, v.stream or 0])
print(json.dumps(out))
)";

// Names each type as mutagen's class is named, so both dumps compare as text; a value outside the
// enumerators gives an empty string.
QString MutagenType(AttributeType type) {
  switch (type) {
    case AttributeType::String:
      return "ASFUnicodeAttribute";
    case AttributeType::DWord:
      return "ASFDWordAttribute";
    case AttributeType::QWord:
      return "ASFQWordAttribute";
    case AttributeType::Word:
      return "ASFWordAttribute";
    case AttributeType::Bool:
      return "ASFBoolAttribute";
    case AttributeType::Binary:
      return "ASFByteArrayAttribute";
    case AttributeType::Guid:
      return "ASFGUIDAttribute";
  }
  return {};
}

// The editor's stored values in mutagen's form.
QJsonObject EditorAsMutagen(const QString& path) {
  // Opening is checked with EXPECT, so a failed open still returns an object, which then fails the
  // comparison.
  MetadataEditor editor;
  EXPECT_TRUE(editor.open(path)) << editor.errorText().toStdString();
  QJsonObject out;
  // Streams 0 to 3 only, the same range ByStream keeps.
  for (int stream = 0; stream < 4; ++stream) {
    for (int i = 0; i < editor.attributeCount(stream); ++i) {
      QString name;
      AttributeValue v;
      editor.attributeByIndex(stream, i, name, v);
      // Values the editor lists on stream 0 that the dump never contains are skipped.
      if (stream == 0 && (name == "Duration" || name == "FileSize" || name == "Bitrate")) continue;
      QString text = v.text;
      // Python's str() of a bool gives "True" or "False".
      if (v.type == AttributeType::Bool) text = v.text == "1" ? "True" : "False";
      // Over 100 bytes matches the dump's 200 hex characters, since hex doubles the length; both
      // sides print lowercase sha1 hex.
      if (v.type == AttributeType::Binary || v.type == AttributeType::Guid) {
        text = v.bytes.size() > 100 ? QStringLiteral("%1 bytes, sha1 %2")
                                          .arg(v.bytes.size())
                                          .arg(QCryptographicHash::hash(v.bytes, QCryptographicHash::Sha1).toHex())
                                    : QString::fromLatin1(v.bytes.toHex());
      }
      // Appending per stream keeps the editor's order within each stream.
      QJsonArray values = out[name].toArray();
      values.append(QJsonArray{MutagenType(v.type), text, stream});
      out[name] = values;
    }
  }
  return out;
}

QJsonObject Mutagen(const QString& path) {
  // The dump is JSON keyed by attribute name; an unreadable output gives an empty object.
  QJsonObject out = QJsonDocument::fromJson(mp4wma_tests::RunMutagen(kDump, path).toUtf8()).object();
  // mutagen lists a content-description text that is stored empty; it is no value.
  for (const char* name : {"Title", "Author", "Copyright", "Description", "Rating"}) {
    // Only a lone empty value of stream 0 is dropped; a text with content stays.
    if (out.value(name) == QJsonArray{QJsonArray{"ASFUnicodeAttribute", "", 0}}) out.remove(name);
  }
  return out;
}

// The streams sorted within each name, as the editor lists per stream.
QJsonObject ByStream(QJsonObject values) {
  for (const QString& key : values.keys()) {
    QJsonArray sorted;
    for (int stream = 0; stream < 4; ++stream) {
      for (const QJsonValue& v : values[key].toArray()) {
        if (v.toArray()[2].toInt() == stream) sorted.append(v);
      }
    }
    values[key] = sorted;
  }
  return values;
}

// QJsonObject keeps its keys sorted, so only names and values decide equality, not their order in
// the file.
std::string Text(const QJsonObject& o) { return QJsonDocument(o).toJson().toStdString(); }
std::string Joined(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

class ListingTest : public ::testing::Test {
 protected:
  // Every tagging writes song.wma; the PNG path becomes the script's argv[2], and f.save() is
  // appended after the script.
  QString Tagged(const Tagging& tagging) {
    const QString path = dir_.filePath(QStringLiteral("song.wma"));
    const QString error = mp4wma_tests::CopyWma(path);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    if (*tagging.script != '\0')
      mp4wma_tests::RunMutagen(QString(kImports) + tagging.script + "f.save()\n", path,
                               {mp4wma_tests::PicturePath("png")});
    return path;
  }
  QTemporaryDir dir_;
};

// Mutagen's view is always checked; TagLib's only where likeTagLib says it lists the same.
TEST_F(ListingTest, ListsRealFilesAsTagLibAndMutagenDo) {
  for (const Tagging& tagging : kTaggings) {
    SCOPED_TRACE(tagging.what);
    const QString path = Tagged(tagging);
    if (tagging.likeTagLib) {
      const QStringList expected = wma_tests::TagLibListing(path);
      ASSERT_NE(expected.value(0), "error");
      EXPECT_EQ(Joined(wma_tests::EditorListing(path)), Joined(expected));
    }
    EXPECT_EQ(Text(EditorAsMutagen(path)), Text(ByStream(Mutagen(path))));
  }
}

// Two passes of open and flush with no change; the second flushes a file the editor wrote itself.
TEST_F(ListingTest, FlushWithoutChangesKeepsEveryValue) {
  for (const Tagging& tagging : kTaggings) {
    SCOPED_TRACE(tagging.what);
    const QString path = Tagged(tagging);
    const QJsonObject before = Mutagen(path);
    const QStringList listed = wma_tests::EditorListing(path);
    for (int pass = 0; pass < 2; ++pass) {
      MetadataEditor editor;
      ASSERT_TRUE(editor.open(path));
      ASSERT_TRUE(editor.flush()) << editor.errorText().toStdString();
    }
    // Types, streams and the order of several values of one name included.
    EXPECT_EQ(Text(Mutagen(path)), Text(before));
    QStringList after = wma_tests::EditorListing(path);
    // Keeps listing lines of the form number|number| except FileSize, the one value a rewrite may
    // change.
    EXPECT_EQ(Joined(after.filter(QRegularExpression("^\\d+\\|\\d+\\|(?!FileSize\\|)"))),
              Joined(listed.filter(QRegularExpression("^\\d+\\|\\d+\\|(?!FileSize\\|)"))));
    QString errors;
    // The audio must still decode after the flushes.
    EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path, &errors)) << errors.toStdString();
  }
}

// Several values of one name outside the extended content description (with
// a stream, a language, or too large): listed in stored order, and a change
// to another attribute leaves their order alone.
TEST_F(ListingTest, ValuesOfOneNameKeepTheirOrder) {
  // The last tagging holds several values per name on stream 1, with languages, and in the
  // library.
  const QString path = Tagged(kTaggings[std::size(kTaggings) - 1]);
  MetadataEditor editor;
  ASSERT_TRUE(editor.open(path));
  // Byte values are shown by size, so the two pictures read as 70037 and 70038.
  auto texts = [&editor](int stream, const QString& name) {
    QStringList out;
    for (int i : editor.attributeIndices(stream, name)) {
      QString n;
      AttributeValue v;
      editor.attributeByIndex(stream, i, n, v);
      out << (v.type == AttributeType::Binary ? QString::number(v.bytes.size()) : v.text);
    }
    return out.join(' ').toStdString();
  };
  EXPECT_EQ(texts(1, "S"), "s1 s2");
  EXPECT_EQ(texts(0, "L"), "l1 l2");
  EXPECT_EQ(texts(0, "WM/Picture"), "70037 70038");
  // The lower-case "s" on stream 1 joins the values of "S", as the expected "s1 s2 s3" shows.
  ASSERT_TRUE(editor.addAttribute(0, "WM/Mood", AttributeType::String, "calm"));
  ASSERT_TRUE(editor.addAttribute(1, "s", AttributeType::String, "s3"));
  EXPECT_EQ(texts(1, "S"), "s1 s2 s3");
  ASSERT_TRUE(editor.flush()) << editor.errorText().toStdString();
  // After the flush, mutagen must see the same order, with s3 last.
  const QJsonObject after = Mutagen(path);
  EXPECT_EQ(QJsonDocument(after["S"].toArray()).toJson(QJsonDocument::Compact).toStdString(),
            R"([["ASFUnicodeAttribute","s1",1],["ASFUnicodeAttribute","s2",1],["ASFUnicodeAttribute","s3",1]])");
  EXPECT_EQ(QJsonDocument(after["L"].toArray()).toJson(QJsonDocument::Compact).toStdString(),
            R"([["ASFUnicodeAttribute","l1",0],["ASFUnicodeAttribute","l2",0]])");
  // Both pictures stay, the 70037-byte one still first.
  EXPECT_EQ(after["WM/Picture"].toArray().size(), 2);
  EXPECT_TRUE(after["WM/Picture"].toArray()[0].toArray()[1].toString().startsWith("70037 bytes"));
}

// The format the tag reader takes from the editor, against ffprobe's.
TEST_F(ListingTest, TellsTheAudioFormatFfprobeTells) {
  // Each case has ffmpeg make a one-second sine file, then compares the editor's rate and channels
  // with ffprobe's.
  const struct Case {
    const char* codec;
    int channels;
    int sampleRate;
    const char* bitrate;
  } cases[] = {{"wmav2", 1, 22050, "32k"}, {"wmav2", 2, 44100, "128k"}, {"wmav1", 2, 48000, "96k"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codec + std::to_string(c.sampleRate));
    const QString path = dir_.filePath(QStringLiteral("format.wma"));
    // Removed first so that a failed ffmpeg run cannot leave the previous case's file behind.
    QFile::remove(path);
    const test_support::ToolResult made = test_support::RunTool(
        "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                   QStringLiteral("sine=frequency=440:sample_rate=%1:duration=1").arg(c.sampleRate), "-ac",
                   QString::number(c.channels), "-c:a", c.codec, "-b:a", c.bitrate, path});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const test_support::ToolResult probe = test_support::RunTool(
        "ffprobe", {"-v", "error", "-show_entries", "stream=channels,sample_rate", "-of", "csv=p=0", path});
    ASSERT_EQ(probe.exitCode, 0) << probe.err.toStdString();
    MetadataEditor editor;
    ASSERT_TRUE(editor.open(path)) << editor.errorText().toStdString();
    const platform::wma::StreamFormat format = editor.streamFormat();
    EXPECT_TRUE(format.asf && format.audio);
    // Ffprobe's csv prints sample rate, then channels, as the "%1,%2" order follows.
    EXPECT_EQ(QStringLiteral("%1,%2").arg(format.sampleRate).arg(format.channels).toStdString(),
              probe.out.trimmed().toStdString());
    // TagLib's stream values must agree as well.
    const QStringList expected = wma_tests::TagLibListing(path, 0);
    EXPECT_EQ(Joined(wma_tests::EditorListing(path, 0)), Joined(expected));
  }
}

// Open and in-memory changes work on a read-only file; only the flush must fail, with an exact
// message.
TEST_F(ListingTest, ReadOnlyFilesOpenButDoNotFlush) {
  const QString path = Tagged(kTaggings[1]);
  const QStringList listed = wma_tests::EditorListing(path);
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  MetadataEditor editor;
  ASSERT_TRUE(editor.open(path)) << editor.errorText().toStdString();
  EXPECT_EQ(Joined(wma_tests::EditorListing(path)), Joined(listed));
  EXPECT_TRUE(editor.modifyAttribute(0, editor.attributeIndices(0, "Title")[0], "New"));
  QFile probe(path);
  // A user who can still open the file for writing would let the flush succeed, so the test is
  // skipped.
  if (probe.open(QIODevice::ReadWrite)) GTEST_SKIP() << "this user may write read-only files";
  EXPECT_FALSE(editor.flush());
  EXPECT_EQ(editor.errorText(), "Unable to write to " + path);
}

// Indices are the file's as read at open: when another program changed the
// attributes meanwhile, Flush writes nothing rather than put values in the
// wrong places or drop the other program's.
TEST_F(ListingTest, FlushRefusesAttributesChangedMeanwhile) {
  // Tagging 5 stores WM/Genre as Rock, Pop, Jazz; the editor marks Rock, at index 0, for deletion.
  const QString path = Tagged(kTaggings[5]);
  MetadataEditor editor;
  ASSERT_TRUE(editor.open(path));
  ASSERT_TRUE(editor.deleteAttribute(0, editor.attributeIndices(0, "WM/Genre")[0]));
  // Mutagen puts Blues in front, so index 0 now means Blues; flushing the stale index would delete
  // the wrong value.
  mp4wma_tests::RunMutagen(QString(kImports) + "f['WM/Genre'] = ['Blues'] + f['WM/Genre']\nf.save()\n", path,
                           {mp4wma_tests::PicturePath("png")});
  const QJsonObject changed = Mutagen(path);
  EXPECT_FALSE(editor.flush());
  EXPECT_TRUE(editor.errorText().contains("changed since it was read")) << editor.errorText().toStdString();
  // The refused flush leaves the file exactly as mutagen wrote it.
  EXPECT_EQ(Text(Mutagen(path)), Text(changed));
}

}  // namespace
