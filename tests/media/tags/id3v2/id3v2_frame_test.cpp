// Frame classes: decoding by the encoding byte, what new and changed frames
// write, and unchanged frames going back byte for byte.
#include <gtest/gtest.h>

#include "media/tags/id3v2/id3v2_comment_frame.h"
#include "media/tags/id3v2/id3v2_frame_engine.h"
#include "media/tags/id3v2/id3v2_lyrics_frame.h"
#include "media/tags/id3v2/id3v2_picture_frame.h"
#include "media/tags/id3v2/id3v2_private_frame.h"
#include "media/tags/id3v2/id3v2_text_frame.h"
#include "media/tags/id3v2/id3v2_unknown_frame.h"
#include "media/tags/id3v2/id3v2_url_frame.h"
#include "media/tags/id3v2/id3v2_user_frame.h"
#include "tests/media/tags/id3v2/id3v2_test_bytes.h"

using namespace media::tags;
using namespace id3v2_tests;

namespace {

// Loads a tag made of Frames and hands over the engine.
std::unique_ptr<TID3v2Class> Load(int major, const QByteArray& frames, int padding = 0, quint8 flags = 0) {
  // Five bytes of audio follow the tag, so any frame read past the tag's end would show up in the
  // counts and frame classes the tests check.
  core::MemoryStream stream(Tag(major, frames, padding, flags) + QByteArray("audio"));
  auto engine = std::make_unique<TID3v2Class>();
  // What LoadFromStream returns is not looked at; each test judges the load by TagCount and by the
  // frames it finds.
  engine->LoadFromStream(stream);
  return engine;
}

template <class T>
const T* FrameAt(const TID3v2Class& engine, int index) {
  // dynamic_cast gives null when the frame at index is of another class; the expectation names the
  // index, and the null is still returned.
  const T* frame = dynamic_cast<const T*>(engine.GetTag(index));
  EXPECT_NE(frame, nullptr) << "frame " << index << " has another class";
  return frame;
}

// The write version must be set before Render because the bytes depend on it: version 4 gives a
// syncsafe frame size and UTF-8 text with encoding byte 3, version 3 a plain big-endian size and
// Latin-1 or UTF-16, and the status flags sit one bit apart.
QByteArray RenderFor(TTag& frame, int version) {
  frame.SetWriteVersion(version);
  return frame.Render();
}

// Each payload is one encoding byte and then the text. Under encoding 0 the reader also accepts
// UTF-8 bytes and Windows code page bytes. A trailing terminator or odd byte is dropped, and
// several values come back joined by a zero character.
TEST(Id3v2Frames, TextIsDecodedByItsEncodingByte) {
  struct Case {
    const char* name;
    QByteArray payload;
    QString text;
    bool bigEndian;
  };
  // In UTF-8 'ö' takes two bytes, against one in the ISO-8859-1 case. Both of those cases share
  // encoding byte 0 with the UTF-8 case below, so the reader has to tell them apart by the bytes
  // alone.
  const QByteArray koelnUtf8 = QString::fromUtf8("Köln").toUtf8();
  const Case cases[] = {
      {"UTF-16 little-endian mark", Utf16Text(QStringLiteral("Hi")), QStringLiteral("Hi"), false},
      {"UTF-16 big-endian mark", QByteArray("\x01\xFE\xFF\0H\0i", 7), QStringLiteral("Hi"), true},
      {"UTF-16BE without mark", QByteArray("\x02\0H\0i", 5), QStringLiteral("Hi"), false},
      {"UTF-8", QByteArray(1, '\x03') + koelnUtf8, QString::fromUtf8("Köln"), false},
      {"ISO-8859-1", QByteArray("\0K\xF6ln", 5), QString::fromUtf8("Köln"), false},
      {"UTF-8 bytes under encoding 0", QByteArray(1, '\0') + koelnUtf8, QString::fromUtf8("Köln"), false},
      {"Windows code page under encoding 0", QByteArray("\0\x80", 2), QString::fromUtf8("€"), false},
      {"terminator after the value", QByteArray("\0Title\0", 7), QStringLiteral("Title"), false},
      {"UTF-16 terminator", Utf16Text(QStringLiteral("Ab")) + QByteArray(2, '\0'), QStringLiteral("Ab"), false},
      {"odd trailing byte", Utf16Text(QStringLiteral("Ab")) + 'x', QStringLiteral("Ab"), false},
      {"several values", QByteArray("\x03One\0Two", 8), QStringLiteral("One") + QChar(0) + QStringLiteral("Two"),
       false},
  };
  // Every case is one TIT2 frame in a version 4 tag, so a decode that splits or drops the frame
  // fails the count first.
  for (const Case& c : cases) {
    const auto engine = Load(4, Frame(4, "TIT2", c.payload));
    ASSERT_EQ(engine->TagCount(), 1) << c.name;
    const auto* frame = FrameAt<TTxxxTag>(*engine, 0);
    EXPECT_EQ(frame->Text(), c.text) << c.name;
    // UTF16Type is true only for the FE FF mark; UTF-16BE under encoding 2 carries no mark and
    // reports false.
    EXPECT_EQ(frame->UTF16Type(), c.bigEndian) << c.name;
  }
}

// Version 3 writes Latin-1 when every character fits and UTF-16 with a mark otherwise; version 4
// writes encoding 3 and UTF-8.
TEST(Id3v2Frames, NewTextFramesUseTheEncodingOfTheirVersion) {
  struct Case {
    int version;
    QString text;
    QByteArray payload;
  };
  const Case cases[] = {
      {3, QString::fromUtf8("Köln"), QByteArray("\0K\xF6ln", 5)},
      {3, QString::fromUtf8("Ωmega"), Utf16Text(QString::fromUtf8("Ωmega"))},
      // Latin-1 bytes that would read back as UTF-8 are written as UTF-16.
      {3, QString::fromUtf8("Ã©"), Utf16Text(QString::fromUtf8("Ã©"))},
      {4, QString::fromUtf8("Köln"), QByteArray(1, '\x03') + QString::fromUtf8("Köln").toUtf8()},
  };
  for (const Case& c : cases) {
    TTxxxTag frame("TPE1", c.text);
    // The first ten bytes are the frame header: four ID bytes, four size bytes and two flag bytes.
    const QByteArray bytes = RenderFor(frame, c.version);
    EXPECT_EQ(bytes.mid(10), c.payload) << c.version << " " << c.text.toStdString();
    // For 'Köln' the payload is 5 bytes, which gives size bytes 00 00 00 05 in both forms; the
    // forms differ only from 128 up, where syncsafe keeps the top bit of each byte clear.
    const QByteArray size = c.version == 4 ? Syncsafe(static_cast<quint32>(c.payload.size()))
                                           : BigEndian(static_cast<quint32>(c.payload.size()));
    EXPECT_EQ(bytes.left(10), QByteArray("TPE1") + size + QByteArray(2, '\0'));
    // Loading the rendered frame back checks that the chosen encoding decodes to the same text.
    const auto engine = Load(c.version, bytes);
    EXPECT_EQ(FrameAt<TTxxxTag>(*engine, 0)->Text(), c.text);
  }
}

TEST(Id3v2Frames, CommentLayoutAndRoundTrip) {
  // Size 10 is one encoding byte, three language bytes, the zero ending the empty description and
  // the five bytes of 'Hello'.
  TCOMMTag plain("eng", QString(), QStringLiteral("Hello"));
  EXPECT_EQ(RenderFor(plain, 3),
            QByteArray("COMM") + BigEndian(10) + QByteArray(2, '\0') + QByteArray("\0eng\0Hello", 10));

  // Cyrillic text does not fit Latin-1, so version 3 writes the description and the comment as
  // UTF-16, as the encoding read back shows.
  TCOMMTag wide("eng", QString::fromUtf8("Ключ"), QString::fromUtf8("Привет"));
  const auto engine = Load(3, RenderFor(wide, 3));
  const auto* read = FrameAt<TCOMMTag>(*engine, 0);
  EXPECT_EQ(read->TextEncoding(), TTextEncoding::Utf16);
  EXPECT_EQ(read->LanguageID(), QByteArray("eng"));
  EXPECT_EQ(read->Description(), QString::fromUtf8("Ключ"));
  EXPECT_EQ(read->Comment(), QString::fromUtf8("Привет"));
}

TEST(Id3v2Frames, UserTextValueIsInTheFrameEncodingWithoutMark) {
  // The payload is encoding 1 with an FF FE mark, the description in UTF-16LE, a two-byte
  // terminator, then the value with its own FF FE mark; that second mark must be taken as a mark
  // and not read into the value.
  const QByteArray payload = QByteArray("\x01\xFF\xFE", 3) + Utf16LE(QStringLiteral("KEY")) + QByteArray(2, '\0') +
                             QByteArray("\xFF\xFE", 2) + Utf16LE(QString::fromUtf8("Välue"));
  const auto engine = Load(3, Frame(3, "TXXX", payload));
  // TXXX frames are read into TWXXXTag: URL_Description holds the description and URL holds the
  // value.
  const auto* frame = FrameAt<TWXXXTag>(*engine, 0);
  EXPECT_EQ(frame->URL_Description(), QStringLiteral("KEY"));
  EXPECT_EQ(frame->URL(), QString::fromUtf8("Välue"));

  // Written back in both versions, a value outside Latin-1 survives.
  for (int version : {3, 4}) {
    // NewUserText returns a plain pointer, which the unique_ptr owns and deletes.
    std::unique_ptr<TWXXXTag> made(TWXXXTag::NewUserText(QStringLiteral("ALBUM ARTIST"), QString::fromUtf8("Сплин")));
    const auto again = Load(version, RenderFor(*made, version));
    EXPECT_EQ(FrameAt<TWXXXTag>(*again, 0)->URL(), QString::fromUtf8("Сплин")) << version;
  }
}

TEST(Id3v2Frames, PictureFieldsAreRead) {
  const QByteArray image("RIFF\0\0\0\0WEBPVP8 ", 16);
  // The payload is encoding 0, the MIME type ending in a zero, picture type byte 3, 'Front' with
  // its zero, then the raw image; 1 + 10 + 1 + 1 makes the first 13 bytes.
  const QByteArray payload = QByteArray("\0image/webp\0\x03", 13) + QByteArray("Front\0", 6) + image;
  const auto engine = Load(3, Frame(3, "APIC", payload));
  const auto* picture = FrameAt<TAPICTag>(*engine, 0);
  EXPECT_EQ(picture->MIME(), QStringLiteral("image/webp"));
  EXPECT_EQ(picture->PictureInfo(), 3);
  EXPECT_EQ(picture->Description(), QStringLiteral("Front"));
  // The picture data is the rest of the payload after the description, taken as it is.
  EXPECT_EQ(picture->PictureData()->data(), image);

  // Type byte 0x63 is 99, and the description here is empty, ending at the zero right after the
  // type byte.
  const auto odd = Load(3, Frame(3, "APIC", QByteArray("\0image/png\0\x63\0", 13) + image));
  EXPECT_EQ(FrameAt<TAPICTag>(*odd, 0)->PictureInfo(), 0) << "types above 20 read as 0";
}

TEST(Id3v2Frames, LyricsReadInBothLayouts) {
  // Language 'eng' and an empty description come before the lyrics; the bare layout has only the
  // encoding byte.
  const QByteArray standard = QByteArray("\0eng\0", 5) + "Line one\nLine two";
  const QByteArray bare = QByteArray(1, '\0') + "Line one\nLine two";  // older writers: like a T frame
  for (const QByteArray& payload : {standard, bare}) {
    const auto engine = Load(3, Frame(3, "USLT", payload));
    EXPECT_EQ(FrameAt<TUSLTTag>(*engine, 0)->Lyrics(), QStringLiteral("Line one\nLine two"));
  }
  TUSLTTag made("eng", QString(), QStringLiteral("La la"));
  // A new lyrics frame is written in the standard layout, with no terminator after the text.
  EXPECT_EQ(RenderFor(made, 3).mid(10), QByteArray("\0eng\0La la", 10));
}

TEST(Id3v2Frames, UnchangedFramesGoBackByteForByte) {
  // Status flags, odd payloads and the frames no class understands.
  const QByteArray frames = Frame(3, "PRIV", QByteArray("WM/Provider\0\x01\x02\xFF", 15), 0x4000) +
                            Frame(3, "TIT2", QByteArray("\0Title\0\0", 8), 0x2000) +
                            Frame(3, "RVA2", QByteArray("\x00\x01\x02", 3)) +
                            Frame(3, "WOAR", QByteArray("http://x\0", 9));
  // Each loaded frame rendered unchanged for version 3 must give back its input bytes. That
  // includes the status flags 0x4000 and 0x2000, the two trailing zeros of TIT2, the zero after
  // the WOAR URL and the RVA2 frame that no class reads.
  const auto engine = Load(3, frames);
  ASSERT_EQ(engine->TagCount(), 4);
  QByteArray written;
  for (int i = 0; i < engine->TagCount(); ++i) written += RenderFor(*engine->GetTag(i), 3);
  EXPECT_EQ(written, frames);
  EXPECT_EQ(FrameAt<TPRIVTag>(*engine, 0)->Owner(), QStringLiteral("WM/Provider"));
  // The frame with no class of its own keeps its payload as raw data.
  EXPECT_EQ(FrameAt<TUnknownTag>(*engine, 2)->Data(), QByteArray("\x00\x01\x02", 3));
}

TEST(Id3v2Frames, ChangingAFrameRewritesItsPayload) {
  const auto engine = Load(3, Frame(3, "TIT2", QByteArray("\0Old\0", 5), 0x4000));
  auto* title = dynamic_cast<TTxxxTag*>(engine->GetTag(0));
  // SetText marks the frame changed, so Render builds the payload anew instead of giving back the
  // loaded bytes: the terminator after the text is gone, but the status flag stays.
  title->SetText(QStringLiteral("New"));
  EXPECT_TRUE(title->Changed());
  EXPECT_EQ(RenderFor(*title, 3), Frame(3, "TIT2", QByteArray("\0New", 4), 0x4000));
  // Into a version 4 tag the status flag moves one bit to the right.
  EXPECT_EQ(RenderFor(*title, 4), Frame(4, "TIT2", QByteArray("\x03New", 4), 0x2000));
}

TEST(Id3v2Frames, FormatFlagsAreUndoneOnRead) {
  const QByteArray text = QByteArray("\0Compressed title", 17);
  const QByteArray compressed = qCompress(text).mid(4);  // zlib stream without Qt's size prefix
  // FF E0 is a byte pair that unsynchronisation escapes, so Unsynchronise changes this payload and
  // the reader has to undo it.
  const QByteArray unsynced = QByteArray("\0\xFF\xE0 sync", 8);
  // The flags 0x0009 on TIT2 go with a syncsafe decompressed size of 17 in front of the zlib data;
  // 0x0002 marks TPE1 as unsynchronised and 0x0004 marks TALB as encrypted, as the checks below
  // show.
  const auto engine =
      Load(4, Frame(4, "TIT2", Syncsafe(17) + compressed, 0x0009) + Frame(4, "TPE1", Unsynchronise(unsynced), 0x0002) +
                  Frame(4, "TALB", QByteArray("\x05secret", 7), 0x0004));
  ASSERT_EQ(engine->TagCount(), 3);
  EXPECT_EQ(FrameAt<TTxxxTag>(*engine, 0)->Text(), QStringLiteral("Compressed title"));
  // Encoding 0 reads the bytes as Latin-1, so FF and E0 come back as two characters once the
  // escape is removed.
  EXPECT_EQ(FrameAt<TTxxxTag>(*engine, 1)->Text(), QString::fromLatin1("\xFF\xE0 sync"));
  EXPECT_FALSE(engine->GetTag(2)->Readable()) << "encrypted";

  // Same version: the compressed and encrypted frames go back as they were, the
  // unsynchronised one as plain data without its flag.
  EXPECT_EQ(RenderFor(*engine->GetTag(0), 4), Frame(4, "TIT2", Syncsafe(17) + compressed, 0x0009));
  // The unsynchronised frame comes back as its decoded payload with flags 0x0000.
  EXPECT_EQ(RenderFor(*engine->GetTag(1), 4), Frame(4, "TPE1", unsynced, 0x0000));
  EXPECT_EQ(RenderFor(*engine->GetTag(2), 4), Frame(4, "TALB", QByteArray("\x05secret", 7), 0x0004));
  // Another version: decoded data without format flags; encrypted data cannot follow.
  EXPECT_EQ(RenderFor(*engine->GetTag(0), 3), Frame(3, "TIT2", QByteArray("\0Compressed title", 17)));
  // An encrypted frame cannot be written into another version, so it renders to nothing and drops
  // out of a version 3 tag.
  EXPECT_TRUE(RenderFor(*engine->GetTag(2), 3).isEmpty());

  // Version 3 compression carries a plain decompressed size.
  const auto v3 = Load(3, Frame(3, "TIT2", BigEndian(17) + compressed, 0x0080));
  EXPECT_EQ(FrameAt<TTxxxTag>(*v3, 0)->Text(), QStringLiteral("Compressed title"));
}

TEST(Id3v2Frames, DispatcherPicksTheClassByFrameId) {
  EXPECT_NE(dynamic_cast<TTxxxTag*>(TagDispatcher("TPE1").get()), nullptr);
  EXPECT_NE(dynamic_cast<TWXXXTag*>(TagDispatcher("TXXX").get()), nullptr);
  EXPECT_NE(dynamic_cast<TWXXXTag*>(TagDispatcher("WXXX").get()), nullptr);
  EXPECT_NE(dynamic_cast<TCOMMTag*>(TagDispatcher("COMM").get()), nullptr);
  EXPECT_NE(dynamic_cast<TUSLTTag*>(TagDispatcher("USLT").get()), nullptr);
  EXPECT_NE(dynamic_cast<TAPICTag*>(TagDispatcher("APIC").get()), nullptr);
  EXPECT_NE(dynamic_cast<TPRIVTag*>(TagDispatcher("PRIV").get()), nullptr);
  // An ID with no class of its own, such as POPM, gets TUnknownTag.
  EXPECT_NE(dynamic_cast<TUnknownTag*>(TagDispatcher("POPM").get()), nullptr);
  // The class an ID names is the class the dispatcher makes, for every kind
  // of ID, so the reader's field collection may go by the ID.
  const struct {
    const char* id;
    FrameClass kind;
  } ids[] = {{"TPE1", FrameClass::Text},     {"tit2", FrameClass::Text},      {"TXXX", FrameClass::UserText},
             {"WXXX", FrameClass::UserText}, {"WOAR", FrameClass::Url},       {"wxxx", FrameClass::Url},
             {"COMM", FrameClass::Comment},  {"USLT", FrameClass::Lyrics},    {"APIC", FrameClass::Picture},
             {"PRIV", FrameClass::Private},  {"POPM", FrameClass::Unknown},   {"TXX", FrameClass::Text},
             {"PIC", FrameClass::Unknown},   {"", FrameClass::Unknown},       {"COMMX", FrameClass::Unknown}};
  // FrameClassOf and the class TagDispatcher makes must agree for each ID. 'tit2' and 'TXX' are
  // text, lower-case 'wxxx' is a plain URL frame and not user text, and 'PIC', the empty ID and
  // 'COMMX' are unknown.
  for (const auto& c : ids) {
    const std::unique_ptr<TTag> frame = TagDispatcher(c.id);
    EXPECT_EQ(FrameClassOf(c.id), c.kind) << c.id;
    // A lyrics frame is left out of comment, so a USLT object that also casts to TCOMMTag counts
    // only as lyrics; the checks below then require each frame to set exactly the flag of its
    // kind.
    const bool text = dynamic_cast<TTxxxTag*>(frame.get()), user = dynamic_cast<TWXXXTag*>(frame.get()),
               url = dynamic_cast<TWURLTag*>(frame.get()), lyrics = dynamic_cast<TUSLTTag*>(frame.get()),
               comment = dynamic_cast<TCOMMTag*>(frame.get()) && !lyrics,
               picture = dynamic_cast<TAPICTag*>(frame.get()), priv = dynamic_cast<TPRIVTag*>(frame.get()),
               unknown = dynamic_cast<TUnknownTag*>(frame.get());
    EXPECT_EQ(text, c.kind == FrameClass::Text) << c.id;
    EXPECT_EQ(user, c.kind == FrameClass::UserText) << c.id;
    EXPECT_EQ(url, c.kind == FrameClass::Url) << c.id;
    EXPECT_EQ(comment, c.kind == FrameClass::Comment) << c.id;
    EXPECT_EQ(lyrics, c.kind == FrameClass::Lyrics) << c.id;
    EXPECT_EQ(picture, c.kind == FrameClass::Picture) << c.id;
    EXPECT_EQ(priv, c.kind == FrameClass::Private) << c.id;
    EXPECT_EQ(unknown, c.kind == FrameClass::Unknown) << c.id;
  }
  TTxxxTag made("TPUB", QStringLiteral("Label"));
  // The short and long descriptions come from the frame ID given at construction, not from the
  // text.
  EXPECT_EQ(made.TagShortDescription(), QStringLiteral("Publisher"));
  EXPECT_EQ(made.TagDescription(), QStringLiteral("Publisher"));
  // The TRDA short description ends with a space.
  EXPECT_EQ(TTxxxTag("TRDA", {}).TagShortDescription(), QStringLiteral("Recorded in "));
}

}  // namespace
