// The header parser on hand-made files: texts, values and stream values read
// as TagLib reads them, and headers that do not add up refused cleanly.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <random>
#include <vector>

#include "platform/wma/asf_header.h"
#include "platform/wma/metadata_editor.h"
#include "tests/platform/wma/asf_builder.h"
#include "tests/platform/wma/listings.h"

namespace {

using namespace wma_tests;
using platform::wma::AsfHeader;
using platform::wma::AsfStatus;
using platform::wma::MetadataEditor;
using platform::wma::ParseAsfHeader;

// Joins listing lines with newlines so that gtest shows a mismatch as one string with both
// listings in full.
std::string Joined(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

// Builds a WM/Picture value: one leading byte, a 32-bit length taken from DataLength rather than
// from Data (so the two may disagree), "image/png" in UTF-16LE with a two-byte NUL, then "Front"
// and its NUL unless Describe is false, then the data bytes.
QByteArray Picture(quint32 dataLength, const QByteArray& data, bool describe = true) {
  QByteArray out = QByteArray(1, '\x03') + Le32(dataLength) + Utf16("image/png") + QByteArray(2, '\0');
  if (describe) out += Utf16("Front") + QByteArray(2, '\0');
  return out + data;
}

// UTF-16 as real and faulty writers leave it.
const QList<QByteArray>& Texts() {
  // Built once and shared; the order counts, since the test below picks texts 1, 3, 4, 7 and 10 by
  // index for the content description.
  static const QList<QByteArray> texts = {
      Utf16("Plain"),
      Utf16("ab") + QByteArray(2, '\0') + Utf16("cd"),  // a NUL inside
      Utf16("trail") + QByteArray(4, '\0'),             // NULs at the end
      Utf16("odd") + "x",                               // an odd length
      Le16(0xD800) + Utf16("x"),                        // unpaired high surrogate
      Utf16("x") + Le16(0xDC00),                        // unpaired low surrogate
      Utf16("end") + Le16(0xD83D),                      // high surrogate last
      Le16(0xD83D) + Le16(0xDE00) + Utf16("\u00e9"),    // a pair and a Latin letter
      Le16(0xFFFF) + Le16(0xFFFE),                      // non-characters
      QByteArray(),                                     // empty
      QByteArray(2, '\0'),                              // only a NUL
      QByteArray("a"),                                  // a lone byte
  };
  // Returned by reference; the static lives for the whole test run.
  return texts;
}

// Each test gets a fresh temporary directory, removed with the fixture, so written files never
// outlive a test.
class AsfHeaderTest : public ::testing::Test {
 protected:
  // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning void;
  // a failed write is recorded and the path is still returned. Calls with the default name
  // overwrite the same file.
  QString Write(const QByteArray& bytes, const QString& name = "made.wma") {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(WriteFile(path, bytes));
    return path;
  }
  QTemporaryDir dir_;
};

// Every odd text goes four ways: as an extended content value, as the tail of an extended content
// name, as a Metadata value on stream 1 and as a Metadata Library value on stream 2 with language
// 1; the editor's listing must match TagLib's line for line.
TEST_F(AsfHeaderTest, TextsAndValuesReadAsTagLibReadsThem) {
  const QList<QByteArray>& texts = Texts();
  QList<Record> extended, metadata, library;
  for (int i = 0; i < texts.size(); ++i) {
    // The index in the name keeps each record's name distinct, so every text yields one value of
    // its own.
    extended << Record{Utf16(QStringLiteral("Text%1").arg(i)), 0, texts[i]};
    // The same bytes as names: each cut stays a name of its own.
    extended << Record{Utf16(QStringLiteral("N%1_").arg(i)) + texts[i], 0, Utf16("v")};
    // The fourth field is the stream number, so these land in the editor's stream 1 listing.
    metadata << Record{Utf16(QStringLiteral("M%1").arg(i)), 0, texts[i], 1};
    // Stream 2 and language 1, the two fields only the Metadata Library object carries in full.
    library << Record{Utf16(QStringLiteral("L%1").arg(i)), 0, texts[i], 2, 1};
  }
  // Boundary values per type: booleans stored as 32-bit values 0, 1, 2 and 65536 to show how
  // values other than 0 and 1 read, the largest DWORD, QWORD and WORD, an empty byte array, and a
  // picture whose lower-case name carries four bytes after its data.
  extended << Record{Utf16("Bool0"), 2, Le32(0)} << Record{Utf16("Bool1"), 2, Le32(1)}
           << Record{Utf16("Bool2"), 2, Le32(2)} << Record{Utf16("Bool65536"), 2, Le32(65536)}
           << Record{Utf16("DWord"), 3, Le32(0xFFFFFFFF)} << Record{Utf16("QWord"), 4, Le64(~0ull)}
           << Record{Utf16("Word"), 5, Le16(65535)} << Record{Utf16("Bytes"), 1, QByteArray("\x00\x01\xFF", 3)}
           << Record{Utf16("Empty bytes"), 1, QByteArray()} << Record{Utf16("WM/Picture"), 1, Picture(4, "\x89PNG")}
           << Record{Utf16("wm/picture"), 1, Picture(4, "\x89PNG") + "tail"};
  // In the Metadata object booleans are 16 bits wide; 256 sets only the high byte.
  metadata << Record{Utf16("Bool"), 2, Le16(1), 1} << Record{Utf16("Bool256"), 2, Le16(256), 1}
           << Record{Utf16("Bool0"), 2, Le16(0), 1}
           << Record{Utf16("WM/Picture"), 1, Picture(4, "\x89PNG") + "tail", 1};
  // A 16-byte value of type 6, then pictures whose inner layout breaks in different ways, each on
  // its own stream so no two share a name and stream.
  library << Record{Utf16("Id"), 6, QByteArray::fromHex("00112233445566778899AABBCCDDEEFF"), 0, 1}
          << Record{Utf16("WM/Picture"), 1, Picture(4, "\x89PNG", false), 2}         // no description end
          << Record{Utf16("WM/Picture"), 1, Picture(0xFFFFFFFF, "\x89PNG-data"), 3}  // a size that wraps
          << Record{Utf16("WM/Picture"), 1, Picture(99, "\x89PNG"), 4}               // data cut short
          << Record{Utf16("WM/Picture"), 1, QByteArray("\x03\x00\x00\x00", 4), 5};   // too short
  // Text lengths in the content description are byte counts: 10 ("ab", NUL, "cd"), 7 (odd), 4, 6
  // and 2.
  const QByteArray file =
      SimpleFile({HeaderExtension({Metadata(metadata, false), Metadata(library, true)}), ExtendedContent(extended),
                  ContentDescription({texts[1], texts[3], texts[4], texts[7], texts[10]})});
  const QString path = Write(file);
  // Both listings take the same second argument, so they cover the same ground.
  const QStringList expected = TagLibListing(path, 5);
  // A TagLib listing starting with "error" stops the test before a meaningless comparison.
  ASSERT_NE(expected.value(0), "error");
  EXPECT_EQ(Joined(EditorListing(path, 5)), Joined(expected));
}

// Durations are in 100 ns units and preroll in milliseconds: 51'420'000 is 5.142 s, less 3100 ms
// of preroll leaves 2.042 s. The two rounding cases straddle a half: 62 bytes/s is 496 bits/s, 63
// is 504 bits/s.
TEST_F(AsfHeaderTest, StreamValuesAsTagLibDerivesThem) {
  const struct Case {
    const char* what;
    QList<QByteArray> objects;
  } cases[] = {
      {"plain", {FileProperties(20'000'000, 0), StreamProperties(true, 2, 44100, 16000)}},
      {"preroll", {FileProperties(51'420'000, 3100), StreamProperties(true, 2, 44100, 16001)}},
      {"rounds down", {FileProperties(0, 0), StreamProperties(true, 1, 8000, 62)}},
      {"rounds up", {FileProperties(5'000, 0), StreamProperties(true, 1, 8000, 63)}},
      {"preroll past the play time", {FileProperties(10'000, 5000), StreamProperties()}},
      {"a play time past int", {FileProperties(1ull << 62, 0), StreamProperties()}},
      {"a negative preroll", {FileProperties(20'000, ~0ull), StreamProperties()}},
      // The last stream gives the bit rate, whatever its type.
      {"video last",
       {FileProperties(), StreamProperties(true, 2, 44100, 16000), StreamProperties(false, 0, 0, 250000)}},
      {"video first",
       {FileProperties(), StreamProperties(false, 0, 0, 250000), StreamProperties(true, 1, 22050, 4000)}},
      // Objects too short for the values: the values stay 0.
      {"short file properties", {Object(kFilePropertiesGuid, QByteArray(40, '\x7F')), StreamProperties()}},
      {"short stream properties", {FileProperties(), Object(kStreamPropertiesGuid, QByteArray(50, '\x7F'))}},
  };
  // Each case rewrites made.wma, so every listing reads only its own case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // File(Header(...)) rather than SimpleFile, so only the case's own objects are present.
    const QString path = Write(File(Header(c.objects)));
    const QStringList expected = TagLibListing(path, 0);
    ASSERT_NE(expected.value(0), "error");
    EXPECT_EQ(Joined(EditorListing(path, 0)), Joined(expected));
  }
}

// A video stream with nonsense values comes first and a second audio stream comes last; only the
// first audio stream's 1 channel and 22050 Hz may be reported.
TEST_F(AsfHeaderTest, TellsTheFirstAudioStreamsFormat) {
  MetadataEditor editor;
  ASSERT_TRUE(editor.open(
      Write(File(Header({FileProperties(), StreamProperties(false, 7, 7, 7), StreamProperties(true, 1, 22050, 4000),
                         StreamProperties(true, 2, 48000, 8000)})))));
  EXPECT_TRUE(editor.streamFormat().asf);
  EXPECT_TRUE(editor.streamFormat().audio);
  EXPECT_EQ(editor.streamFormat().channels, 1);
  EXPECT_EQ(editor.streamFormat().sampleRate, 22050);

  // Only a video stream: an ASF file without audio values.
  ASSERT_TRUE(editor.open(Write(File(Header({FileProperties(), StreamProperties(false, 7, 7, 7)})))));
  EXPECT_TRUE(editor.streamFormat().asf);
  EXPECT_FALSE(editor.streamFormat().audio);
  EXPECT_EQ(editor.streamFormat().channels, 0);

  // A refused file still tells what its header held.
  ASSERT_FALSE(editor.open(Write(SimpleFile({Object(kContentEncryptionGuid, QByteArray(16, '\0'))}))));
  EXPECT_TRUE(editor.streamFormat().asf);
  EXPECT_EQ(editor.streamFormat().sampleRate, 44100);
  // Bytes that are no ASF must clear the format left by the previous open.
  EXPECT_FALSE(editor.open(Write(QByteArray(4096, 'x'))));
  EXPECT_FALSE(editor.streamFormat().asf);
  EXPECT_FALSE(editor.streamFormat().audio);
}

// Two named encryption objects and a third GUID given literally; each alone must make open fail
// with an "encrypted" message and leave the editor closed.
TEST_F(AsfHeaderTest, ProtectedFilesAreRefused) {
  const QByteArray guids[] = {kContentEncryptionGuid, kExtendedContentEncryptionGuid,
                              QByteArray::fromHex("B69B077AA4DA124EA5CA91D38DC11A8D")};
  for (const QByteArray& guid : guids) {
    SCOPED_TRACE(guid.toHex().toStdString());
    MetadataEditor editor;
    EXPECT_FALSE(editor.open(Write(SimpleFile({Object(guid, QByteArray(16, '\0'))}))));
    EXPECT_TRUE(editor.errorText().contains("encrypted")) << editor.errorText().toStdString();
    EXPECT_FALSE(editor.isOpen());
  }
}

// A folder named like a WMA file, so that a path which exists but cannot be read as a file is
// covered.
TEST_F(AsfHeaderTest, ForeignFilesAreNoAsfFiles) {
  QDir(dir_.path()).mkdir("folder.wma");
  const struct Case {
    const char* what;
    QString path;
    const char* error;
  } cases[] = {
      {"missing", dir_.filePath("absent.wma"), "does not exist"},
      {"a folder", dir_.filePath("folder.wma"), "is no ASF file"},
      {"empty", Write({}, "empty.wma"), "is no ASF file"},
      {"shorter than a header", Write(QByteArray::fromHex("3026B2758E66CF11A6D900AA0062CE6C"), "short.wma"),
       "is no ASF file"},
      {"text", Write(QByteArray(4096, 'x'), "text.wma"), "is no ASF file"},
      {"no stream", Write(File(Header({FileProperties()})), "nostream.wma"), "is no ASF file"},
      {"no file properties", Write(File(Header({StreamProperties()})), "noprops.wma"), "is no ASF file"},
  };
  // Every case must give exactly the path, a space and the case's phrase, and leave nothing to
  // list or flush.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MetadataEditor editor;
    EXPECT_FALSE(editor.open(c.path));
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(editor.errorText().toStdString(), (c.path + " " + c.error).toStdString());
    EXPECT_EQ(editor.attributeCount(0), 0);
    EXPECT_FALSE(editor.flush());
  }
}

// Headers whose sizes, counts or lengths do not add up: refused whole.
TEST_F(AsfHeaderTest, BrokenHeadersGiveACleanError) {
  // One extended content descriptor laid out by hand: name length 4, "ab", type 0, value length 2,
  // "v", 12 bytes in all.
  const QByteArray record = Le16(4) + Utf16("ab") + Le16(0) + Le16(2) + Utf16("v");
  const QByteArray fileProperties = FileProperties();
  // The file most cases are cut or altered from; it opens at the end, so each refusal comes from
  // the change alone.
  const QByteArray good = SimpleFile({ExtendedContent({Record{Utf16("ab"), 0, Utf16("v")}})});
  const struct Case {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"truncated inside the header", good.left(120)},
      {"header size below its fixed part", Header({}).left(16) + Le64(10) + Le32(0) + Le16(0)},
      {"header size 0", Header({}).left(16) + Le64(0) + Le32(0) + Le16(0)},
      {"header size past the file",
       Header({}).left(16) + Le64(1ull << 40) + Le32(0) + Le16(0) + fileProperties + StreamProperties()},
      {"object size 0", File(Header({Object(kFilePropertiesGuid, fileProperties.mid(24), 0), StreamProperties()}))},
      {"object size below its head", File(Header({Object(kFilePropertiesGuid, fileProperties.mid(24), 23)}))},
      {"object size huge", File(Header({fileProperties, Object(kStreamPropertiesGuid, {}, qint64(1) << 40)}))},
      {"object past the header", File(Header({fileProperties, StreamProperties().left(60)}))},
      {"object count past the end", File(Header({fileProperties, StreamProperties()}, 3))},
      {"description lengths past the object",
       SimpleFile({Object(kContentDescriptionGuid, Le16(40) + Le16(0) + Le16(0) + Le16(0) + Le16(0) + Utf16("ab"))})},
      {"description lengths cut", SimpleFile({Object(kContentDescriptionGuid, Le16(2) + Le16(0))})},
      {"descriptor count past the end", SimpleFile({Object(kExtendedContentDescriptionGuid, Le16(3) + record)})},
      {"descriptor count huge", SimpleFile({Object(kExtendedContentDescriptionGuid, Le16(0xFFFF) + record)})},
      {"name length past the object",
       SimpleFile({Object(kExtendedContentDescriptionGuid, Le16(1) + Le16(200) + Utf16("ab") + Le16(0) + Le16(0))})},
      {"value length past the object",
       SimpleFile({Object(kExtendedContentDescriptionGuid, Le16(1) + Le16(4) + Utf16("ab") + Le16(0) + Le16(99))})},
      {"metadata count past the end",
       SimpleFile({HeaderExtension({Object(
           kMetadataGuid, Le16(2) + Le16(0) + Le16(1) + Le16(2) + Le16(0) + Le32(2) + Utf16("a") + Utf16("v"))})})},
      {"metadata value length huge",
       SimpleFile({HeaderExtension({Object(kMetadataLibraryGuid, Le16(1) + Le16(0) + Le16(1) + Le16(2) + Le16(1) +
                                                                     Le32(0xFFFFFFFF) + Utf16("a") + "xx")})})},
      {"extension data past the object",
       SimpleFile({Object(kHeaderExtensionGuid, QByteArray(16, '\0') + Le16(6) + Le32(1000) + Metadata({}, false))})},
      {"extension object size 0", SimpleFile({HeaderExtension({Object(kMetadataGuid, Le16(0), 0)})})},
      {"extension object past its data", SimpleFile({HeaderExtension({Object(kMetadataGuid, Le16(0), 400)})})},
      {"extension head cut", SimpleFile({Object(kHeaderExtensionGuid, QByteArray(10, '\0'))})},
  };
  // Each broken header gives the one fixed message and nothing listed, whichever check caught it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Write(c.bytes);
    MetadataEditor editor;
    EXPECT_FALSE(editor.open(path));
    EXPECT_EQ(editor.errorText().toStdString(), (path + " has a broken ASF header").toStdString());
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(editor.attributeCount(0), 0);
  }
  // The good file these were made from opens.
  MetadataEditor editor;
  EXPECT_TRUE(editor.open(Write(good))) << editor.errorText().toStdString();
}

// Padding is no fault: room after an object's records, or after the last
// extension object, is passed over.
TEST_F(AsfHeaderTest, RoomLeftInObjectsIsPassedOver) {
  // Mid(24) drops the 24-byte object head; 7 zero bytes follow the single descriptor inside the
  // object's size.
  const QByteArray extended = ExtendedContent({Record{Utf16("ab"), 0, Utf16("v")}});
  const QByteArray roomy = Object(kExtendedContentDescriptionGuid, extended.mid(24) + QByteArray(7, '\0'));
  // Data size 30 is the 26-byte empty Metadata object (24 head + 2 count) plus 4 padding bytes, so
  // the padding lies inside the extension's data after its last object.
  const QByteArray extension = Object(kHeaderExtensionGuid, QByteArray(16, '\0') + Le16(6) + Le32(30) +
                                                                Object(kMetadataGuid, Le16(0)) + QByteArray(4, '\0'));
  MetadataEditor editor;
  // The stream properties come after both padded objects; 1000 bytes/s gives 8000 bits/s.
  ASSERT_TRUE(editor.open(Write(SimpleFile({extension, roomy, StreamProperties(true, 1, 8000, 1000)}))))
      << editor.errorText().toStdString();
  // The padded object yields its one descriptor once, not a second read from the padding.
  ASSERT_EQ(editor.attributeIndices(0, "ab").size(), 1);
  // The stream properties after the roomy object were found.
  EXPECT_EQ(editor.attributeIndices(0, "Bitrate").size(), 1);
  QString name;
  platform::wma::AttributeValue value;
  ASSERT_TRUE(editor.attributeByIndex(0, editor.attributeIndices(0, "Bitrate")[0], name, value));
  EXPECT_EQ(value.text, "8000");
}

// Every cut and many random changes of a real header: the parser never reads
// outside the header (AddressSanitizer watches the exact-sized buffer).
TEST_F(AsfHeaderTest, DamagedHeadersNeverReadOutOfBounds) {
  QList<Record> records;
  // Types 0 to 5 each with an 8-byte value, so lengths often differ from what a type holds.
  for (int i = 0; i < 6; ++i) records << Record{Utf16(QStringLiteral("Name%1").arg(i)), quint16(i), Le64(i)};
  const QByteArray header = Header(
      {FileProperties(), StreamProperties(), HeaderExtension({Metadata(records, false), Metadata(records, true)}),
       ExtendedContent(records), ContentDescription({Utf16("T"), Utf16("A"), {}, Utf16("D"), {}}),
       Object(kContentEncryptionGuid, QByteArray(8, '\0'))});
  // Takes the bytes by value so each call patches its own copy.
  auto parse = [](std::vector<unsigned char> bytes) {
    // The size field says what the buffer holds, so the parser goes past it.
    for (int i = 0; i < 8 && bytes.size() >= 24; ++i)
      bytes[16 + i] = static_cast<unsigned char>(bytes.size() >> (8 * i));
    AsfHeader out;
    const AsfStatus status = ParseAsfHeader(bytes.data(), bytes.size(), out);
    return status;
  };
  const std::vector<unsigned char> whole(header.begin(), header.end());
  // The uncut header must parse, encryption object included.
  EXPECT_EQ(parse(whole), AsfStatus::Ok);
  int broken = 0;
  // Cuts start at 30, the fixed part's size; at least one must report Broken, so cuts are not all
  // taken as fine.
  for (std::size_t cut = 30; cut < whole.size(); ++cut) {
    if (parse(std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))) ==
        AsfStatus::Broken)
      ++broken;
  }
  EXPECT_GT(broken, 0);
  // A fixed seed repeats the same 20000 rounds on every run.
  std::mt19937 random(20240611);
  // Positions start at 24, after the GUID and the size field that parse rewrites anyway.
  std::uniform_int_distribution<std::size_t> position(24, whole.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 20000; ++round) {
    std::vector<unsigned char> bytes = whole;
    // Rounds cycle through one, two and three changed bytes.
    const int changes = 1 + round % 3;
    for (int i = 0; i < changes; ++i) bytes[position(random)] = static_cast<unsigned char>(byte(random));
    // The status is ignored; the round passes if AddressSanitizer reports no read outside the
    // buffer.
    parse(bytes);
  }
}

}  // namespace
