// The attribute editor on real WMA files tagged by mutagen.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "platform/wma/metadata_editor.h"
#include "tests/media/tags/mp4_wma_fixtures.h"

namespace {

using platform::wma::AttributeType;
using platform::wma::AttributeValue;
using platform::wma::MetadataEditor;

// QJsonDocument holds only an array or an object, so the value is wrapped in a one-element array.
// That is why each expected text below has an extra outer bracket.
QString Json(const QJsonValue& value) {
  return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// Gives the fixture a non-ASCII title, one value each of the DWord, Bool, Word and byte types, and
// three values under WM/Genre. The tests below rely on these exact values.
const char kTagScript[] = R"(
import sys
from mutagen.asf import ASF, ASFDWordAttribute, ASFBoolAttribute, ASFWordAttribute, ASFByteArrayAttribute
f = ASF(sys.argv[1])
f['Title'] = ['T\u00edtulo']
f['Author'] = ['Artist']
f['WM/AlbumTitle'] = ['Album']
f['WM/TrackNumber'] = [ASFDWordAttribute(5)]
f['WM/Compilation'] = [ASFBoolAttribute(True)]
f['WM/BeatsPerMinute'] = [ASFWordAttribute(128)]
f['WM/Genre'] = ['Rock', 'Pop', 'Jazz']
f['Custom'] = [ASFByteArrayAttribute(b'\x01\x02')]
f.save()
)";

// Puts an empty Content Encryption Object into the header, as protected files carry.
bool MarkEncrypted(const QString& path) {
  // The file is read whole, changed in memory and written back from the start.
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  QByteArray bytes = file.readAll();
  QByteArray object = QByteArray::fromHex("FBB3112223BDD211B4B700A0C955FC6E");
  // The object is 40 bytes in all: the 16-byte id, an 8-byte size field and 16 zero bytes.
  object += QByteArray::fromHex("2800000000000000") + QByteArray(16, '\0');
  // Reads a little-endian field of the given width at the given offset, adds delta and writes it
  // back, with carries passing into higher bytes.
  auto addLe = [&bytes](int at, int width, quint64 delta) {
    quint64 v = 0;
    for (int i = width - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    v += delta;
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  // The ASF header object's 64-bit size at offset 16 grows by the 40 inserted bytes.
  addLe(16, 8, object.size());
  // The header's 32-bit count of child objects at offset 24 grows by one.
  addLe(24, 4, 1);
  // Offset 30 is the end of the header object's fixed part, so the new object becomes its first
  // child.
  bytes.insert(30, object);
  file.seek(0);
  // The file only grows, so writing from offset 0 covers every old byte and no truncation is
  // needed. The result is whether every byte was written.
  return file.write(bytes) == bytes.size();
}

// Each test gets its own copy of the sample WMA, tagged by kTagScript, inside a temporary
// directory that is removed with the fixture.
class MetadataEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.filePath("song.wma");
    const QString error = mp4wma_tests::CopyWma(path_);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    mp4wma_tests::RunMutagen(kTagScript, path_);
  }
  // Looks only in stream 0. A failed lookup records a non-fatal failure and returns a default
  // value, so the test goes on.
  static AttributeValue ValueAt(const MetadataEditor& editor, int index, QString* name = nullptr) {
    QString n;
    AttributeValue value;
    EXPECT_TRUE(editor.attributeByIndex(0, index, n, value));
    if (name != nullptr) *name = n;
    return value;
  }
  // Which picks among the values stored under one name. When there are too few, it records a
  // failure and returns a default value instead of indexing past the list.
  static AttributeValue Value(const MetadataEditor& editor, const QString& name, int which = 0) {
    const QList<int> indices = editor.attributeIndices(0, name);
    EXPECT_GT(indices.size(), which) << name.toStdString();
    return indices.size() > which ? ValueAt(editor, indices[which]) : AttributeValue();
  }

  QTemporaryDir dir_;
  QString path_;
};

TEST_F(MetadataEditorTest, ListsEveryValueWithItsTypeAsText) {
  MetadataEditor editor;
  ASSERT_TRUE(editor.open(path_)) << editor.errorText().toStdString();
  struct Case {
    const char* name;
    AttributeType type;
    QString text;
  };
  // The lowercase and mixed-case names check that the lookup ignores case. Bitrate and FileSize
  // are stream values, yet they are looked up like attributes.
  const Case cases[] = {
      {"title", AttributeType::String, QStringLiteral("T\u00edtulo")},
      {"Author", AttributeType::String, "Artist"},
      {"wm/albumtitle", AttributeType::String, "Album"},
      {"WM/TrackNumber", AttributeType::DWord, "5"},
      {"WM/Compilation", AttributeType::Bool, "1"},
      {"WM/BeatsPerMinute", AttributeType::Word, "128"},
      {"Bitrate", AttributeType::DWord, "128000"},
      {"FileSize", AttributeType::QWord, QString::number(QFileInfo(path_).size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AttributeValue value = Value(editor, QString::fromUtf8(c.name));
    EXPECT_EQ(value.type, c.type);
    EXPECT_EQ(value.text.toStdString(), c.text.toStdString());
  }
  // Two values under one name are two entries, in stored order.
  EXPECT_EQ(editor.attributeIndices(0, "WM/GENRE").size(), 3);
  EXPECT_EQ(Value(editor, "WM/Genre", 0).text.toStdString(), "Rock");
  EXPECT_EQ(Value(editor, "WM/Genre", 1).text.toStdString(), "Pop");
  EXPECT_EQ(Value(editor, "WM/Genre", 2).text.toStdString(), "Jazz");
  EXPECT_EQ(Value(editor, "Custom").bytes, QByteArray("\x01\x02"));
  // The play time in 100-ns units, as the stream tells it.
  EXPECT_NEAR(Value(editor, "Duration").text.toLongLong() / 1e7, 2.0, 0.1);
  EXPECT_TRUE(editor.attributeIndices(0, "WM/Absent").isEmpty());

  // Every index up to the count answers, the next does not.
  const int count = editor.attributeCount(0);
  QString name;
  AttributeValue value;
  // Valid indices run from 0 to count - 1, and both bounds are checked on each side.
  EXPECT_TRUE(editor.attributeByIndex(0, count - 1, name, value));
  EXPECT_FALSE(editor.attributeByIndex(0, count, name, value));
  EXPECT_FALSE(editor.attributeByIndex(0, -1, name, value));

  // The stream values are not attributes one can change.
  const int bitrate = editor.attributeIndices(0, "Bitrate").value(0);
  EXPECT_FALSE(editor.modifyAttribute(0, bitrate, "1"));
  EXPECT_FALSE(editor.deleteAttribute(0, bitrate));
  // Adding a name that belongs to a stream value is refused just as changing one is.
  EXPECT_FALSE(editor.addAttribute(0, "FileSize", AttributeType::QWord, "1"));
}

TEST_F(MetadataEditorTest, ChangesKeepTypesAndReachMutagen) {
  const QJsonObject before = mp4wma_tests::MutagenAsf(path_);
  {
    MetadataEditor editor;
    ASSERT_TRUE(editor.open(path_));
    // "07" reads as the number 7, so the DWord type is kept and mutagen sees "7".
    EXPECT_TRUE(editor.modifyAttribute(0, editor.attributeIndices(0, "WM/TrackNumber")[0], "07"));
    // The text "False" becomes the Bool false, not a string.
    EXPECT_TRUE(editor.modifyAttribute(0, editor.attributeIndices(0, "WM/Compilation")[0], "False"));
    // A number given a text that is no number keeps the text.
    EXPECT_TRUE(editor.modifyAttribute(0, editor.attributeIndices(0, "WM/BeatsPerMinute")[0], "fast"));
    EXPECT_TRUE(editor.modifyAttribute(0, editor.attributeIndices(0, "Title")[0], "New"));
    // Removes the first genre, Rock, leaving Pop and Jazz.
    EXPECT_TRUE(editor.deleteAttribute(0, editor.attributeIndices(0, "WM/Genre")[0]));
    EXPECT_TRUE(editor.deleteAttribute(0, editor.attributeIndices(0, "Author")[0]));
    int index = -1;
    // The new value's index is returned through the pointer, and ValueAt confirms the value is
    // there.
    EXPECT_TRUE(editor.addAttribute(0, "WM/Mood", AttributeType::String, "calm", &index));
    EXPECT_EQ(ValueAt(editor, index).text, "calm");
    // A name differing only in case is a second value under the same name, not a new name, which
    // gives the count of 2.
    EXPECT_TRUE(editor.addAttribute(0, "wm/mood", AttributeType::String, "dark"));
    EXPECT_EQ(editor.attributeIndices(0, "WM/Mood").size(), 2);
    EXPECT_TRUE(editor.flush()) << editor.errorText().toStdString();
  }
  QJsonObject after = mp4wma_tests::MutagenAsf(path_);
  const struct {
    const char* key;
    const char* json;
  } expected[] = {
      {"WM/TrackNumber", R"([[["ASFDWordAttribute","7"]]])"},
      {"WM/Compilation", R"([[["ASFBoolAttribute","False"]]])"},
      {"WM/BeatsPerMinute", R"([[["ASFUnicodeAttribute","fast"]]])"},
      {"Title", R"([[["ASFUnicodeAttribute","New"]]])"},
      {"WM/Genre", R"([[["ASFUnicodeAttribute","Pop"],["ASFUnicodeAttribute","Jazz"]]])"},
      {"WM/Mood", R"([[["ASFUnicodeAttribute","calm"],["ASFUnicodeAttribute","dark"]]])"},
  };
  // Each expected text is the one-element array made by Json around mutagen's list of [type,
  // value] pairs.
  for (const auto& e : expected) EXPECT_EQ(Json(after[e.key]).toStdString(), e.json) << e.key;
  // A deleted description text is gone, not left behind empty, and none of the
  // others the file did not have is added empty.
  for (const char* key : {"Author", "Copyright", "Description", "Rating"})
    EXPECT_FALSE(after.contains(key)) << key << " " << Json(after[key]).toStdString();
  // Everything else is as mutagen left it.
  for (const QString& key : before.keys()) {
    // These are the names changed above. WM/Mood is missing from the list because it was not in
    // before at all.
    if (QStringList{"WM/TrackNumber", "WM/Compilation", "WM/BeatsPerMinute", "Title", "WM/Genre", "Author"}.contains(
            key))
      continue;
    EXPECT_EQ(after[key], before[key]) << key.toStdString();
  }
  QString errors;
  // Besides the tags, the audio must still decode without errors after the rewrite.
  EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path_, &errors)) << errors.toStdString();
}

TEST_F(MetadataEditorTest, WritesNothingWithoutAChangeAndKeepsAnEmptyTextTheFileHad) {
  // Mutagen stores an empty text with its terminator: a text that is there, empty.
  mp4wma_tests::RunMutagen(
      "import sys\nfrom mutagen.asf import ASF\nf = ASF(sys.argv[1])\nf['Copyright'] = ['']\nf.save()\n", path_);
  const QJsonObject before = mp4wma_tests::MutagenAsf(path_);
  ASSERT_TRUE(before.contains("Copyright"));
  // Reads the file's bytes fresh on each call; a file that cannot be opened gives an empty array.
  auto bytes = [this] {
    QFile file(path_);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QByteArray original = bytes();
  {
    // Values set to the ones they have are no change.
    MetadataEditor editor;
    ASSERT_TRUE(editor.open(path_));
    // Each of these values equals the stored one, so hasChanges stays false.
    EXPECT_TRUE(editor.modifyAttribute(0, editor.attributeIndices(0, "Title")[0], QString::fromUtf8("T\u00edtulo")));
    EXPECT_TRUE(editor.modifyAttribute(0, editor.attributeIndices(0, "WM/TrackNumber")[0], "5"));
    EXPECT_TRUE(editor.modifyAttribute(0, editor.attributeIndices(0, "WM/Genre")[1], "Pop"));
    EXPECT_FALSE(editor.hasChanges());
    // A flush with nothing to write still succeeds, and the byte comparison below shows the file
    // was left untouched.
    EXPECT_TRUE(editor.flush()) << editor.errorText().toStdString();
  }
  EXPECT_EQ(bytes(), original);
  {
    MetadataEditor editor;
    ASSERT_TRUE(editor.open(path_));
    EXPECT_TRUE(editor.modifyAttribute(0, editor.attributeIndices(0, "WM/AlbumTitle")[0], "Other"));
    EXPECT_TRUE(editor.hasChanges());
    EXPECT_TRUE(editor.flush()) << editor.errorText().toStdString();
  }
  QJsonObject expected = before;
  expected["WM/AlbumTitle"] = mp4wma_tests::MutagenAsf(path_)["WM/AlbumTitle"];
  EXPECT_EQ(Json(expected["WM/AlbumTitle"]).toStdString(), R"([[["ASFUnicodeAttribute","Other"]]])");
  EXPECT_EQ(mp4wma_tests::MutagenAsf(path_), expected);
  QString errors;
  EXPECT_TRUE(mp4wma_tests::DecodesCleanly(path_, &errors)) << errors.toStdString();
}

TEST_F(MetadataEditorTest, RefusesMissingForeignAndEncryptedFiles) {
  MetadataEditor editor;
  // After a failed open the editor counts as closed: flush fails and stream 0 has no attributes.
  EXPECT_FALSE(editor.open(dir_.filePath("absent.wma")));
  EXPECT_FALSE(editor.isOpen());
  EXPECT_FALSE(editor.flush());
  EXPECT_EQ(editor.attributeCount(0), 0);

  const QString text = dir_.filePath("text.wma");
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // 4096 bytes of 'x' do not start an ASF header, so the open must fail.
  file.write(QByteArray(4096, 'x'));
  file.close();
  EXPECT_FALSE(editor.open(text));

  ASSERT_TRUE(editor.open(path_));  // still readable before it is marked
  ASSERT_TRUE(MarkEncrypted(path_));
  // The same editor is opened again on the marked file; this time it refuses, and its error text
  // names the encryption.
  EXPECT_FALSE(editor.open(path_));
  EXPECT_TRUE(editor.errorText().contains("encrypted")) << editor.errorText().toStdString();
}

}  // namespace
