// Damaged copies of real files (made by ffmpeg, tagged by mutagen): whatever
// TagLib still reads of a file, read through its own API (items and stream
// values), the read handle answers alike. It may read more than TagLib, never
// less: a scan must not lose a tag another program shows.

#include <gtest/gtest.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "tests/plugins/mp4read/mp4_box_builder.h"
#include "tests/plugins/mp4read/mp4read_answers.h"
#include "tests/plugins/mp4read/mp4read_test_files.h"

namespace {

using mp4read_tests::Generated;
using mp4read_tests::Plugin;

quint32 SizeAt(const QByteArray& b, qsizetype at) {
  return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
         quint32(quint8(b[at + 3]));
}

void PutSize(QByteArray& b, qsizetype at, quint32 size) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(size >> (24 - 8 * i));
}

struct Header {
  qsizetype at;
  quint32 size;
};

// The box of Type among the boxes from Begin to End; -1 when there is none.
qsizetype FindBox(const QByteArray& b, qsizetype begin, qsizetype end, const char* type) {
  for (qsizetype pos = begin; pos + 8 <= end;) {
    const quint32 size = SizeAt(b, pos);
    if (b.mid(pos + 4, 4) == type) return pos;
    if (size < 8) return -1;
    pos += size;
  }
  return -1;
}

// The well-formed file's headers that damage is tried on: the boxes on the
// way to the item list, the items, and the boxes inside each item. Ilst
// receives where the item list lies.
QList<Header> ItemHeaders(const QByteArray& b, qsizetype& ilst) {
  QList<Header> headers;
  const qsizetype moov = FindBox(b, 0, b.size(), "moov");
  const qsizetype udta = FindBox(b, moov + 8, moov + SizeAt(b, moov), "udta");
  const qsizetype meta = FindBox(b, udta + 8, udta + SizeAt(b, udta), "meta");
  ilst = FindBox(b, meta + 12, meta + SizeAt(b, meta), "ilst");
  if (moov < 0 || udta < 0 || meta < 0 || ilst < 0) return {};
  for (qsizetype at : {moov, udta, meta, ilst}) headers.append({at, SizeAt(b, at)});
  const qsizetype end = ilst + SizeAt(b, ilst);
  for (qsizetype item = ilst + 8; item + 8 <= end; item += SizeAt(b, item)) {
    headers.append({item, SizeAt(b, item)});
    for (qsizetype box = item + 8; box + 8 <= item + SizeAt(b, item); box += SizeAt(b, box))
      headers.append({box, SizeAt(b, box)});
  }
  return headers;
}

// A box of the movie and the boxes it lies in, innermost first.
struct PathBox {
  qsizetype at;
  quint32 size;
  QList<qsizetype> parents;
};

// Every box on the ways to the stream values and to the items, down to the
// item list and the sample entry: the movie box, its tracks and everything
// in them, the user data with its meta box, and what lies beside them.
QList<PathBox> MovieBoxes(const QByteArray& b) {
  QList<PathBox> boxes;
  const auto walk = [&](const auto& self, qsizetype begin, qsizetype end, const QList<qsizetype>& parents) -> void {
    for (qsizetype pos = begin; pos + 8 <= end;) {
      const quint32 size = SizeAt(b, pos);
      if (size < 8) return;
      const QByteArray type = b.mid(pos + 4, 4);
      boxes.append({pos, size, parents});
      const qsizetype skip = type == "meta" ? 4 : type == "stsd" ? 8 : 0;
      if (QList<QByteArray>{"moov", "trak", "edts", "mdia", "minf", "dinf", "stbl", "stsd", "udta", "meta"}.contains(
              type))
        self(self, pos + 8 + skip, pos + size, QList<qsizetype>{pos} + parents);
      pos += size;
    }
  };
  const qsizetype moov = FindBox(b, 0, b.size(), "moov");
  if (moov >= 0) walk(walk, moov, moov + SizeAt(b, moov), {});
  return boxes;
}

// What TagLib reads of a file, as the getters ask for it: "key: value" per
// answer, the pictures one by one, then the stream values it knows
// ("duration: <ms>", "bit rate: <kb/s>", "sample rate: <Hz>", "channels:
// <n>"); empty when TagLib refuses the file.
QStringList TagLibItems(const QString& path) {
  TagLib::MP4::File file(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Average);
  QStringList items;
  if (!file.isValid() || file.tag() == nullptr) return items;
  if (const TagLib::MP4::Properties* stream = file.audioProperties()) {
    const std::pair<const char*, int> values[] = {{"duration", stream->lengthInMilliseconds()},
                                                  {"bit rate", stream->bitrate()},
                                                  {"sample rate", stream->sampleRate()},
                                                  {"channels", stream->channels()}};
    for (const auto& [label, value] : values)
      if (value > 0) items << QStringLiteral("%1: %2").arg(QLatin1String(label)).arg(value);
  }
  static const char* const kTexts[] = {"\u00a9nam", "\u00a9ART", "\u00a9alb", "aART",      "\u00a9grp",
                                       "\u00a9cmt", "\u00a9wrt", "\u00a9lyr", "\u00a9gen", "\u00a9day"};
  const TagLib::MP4::ItemMap map = file.tag()->itemMap();
  for (const auto& [key, item] : map) {
    const QByteArray name(key.toCString(true));
    const QString label = QString::fromUtf8(name);
    const auto text = [](const TagLib::String& s) { return QByteArray(s.toCString(true)).toHex(); };
    if (std::find_if(std::begin(kTexts), std::end(kTexts), [&](const char* t) { return name == t; }) !=
        std::end(kTexts)) {
      if (!item.toStringList().isEmpty())
        items << label + QStringLiteral(": ") + QString::fromLatin1(text(item.toStringList().front()));
    } else if (name == "trkn" || name == "disk") {
      const auto pair = item.toIntPair();
      items << QStringLiteral("%1: %2/%3")
                   .arg(QString::fromLatin1(name))
                   .arg(quint16(pair.first))
                   .arg(quint16(pair.second));
    } else if (name == "cpil") {
      items << QStringLiteral("cpil: %1").arg(item.toBool() ? 1 : 0);
    } else if (name == "covr") {
      const TagLib::MP4::CoverArtList pictures = item.toCoverArtList();
      for (unsigned i = 0; i < pictures.size(); ++i)
        items << QStringLiteral("covr %1: ").arg(i) +
                     QString::fromLatin1(QByteArray(pictures[i].data().data(), int(pictures[i].data().size())).toHex());
    } else if (name.startsWith("----:")) {
      QByteArray value;
      if (!item.toStringList().isEmpty())
        value = QByteArray(item.toStringList().front().toCString(true));
      else if (!item.toByteVectorList().isEmpty())
        value = QByteArray(item.toByteVectorList().front().data(), int(item.toByteVectorList().front().size()));
      else
        continue;
      items << label + QStringLiteral(": ") + QString::fromLatin1(value.toHex());
    }
  }
  return items;
}

// Whether the read handle gives the answer TagLib's line stands for. The
// channels may be those of the AAC decoder configuration instead, which the
// read handle prefers to the sample entry's template value, as the modify
// handle does (Configured: what the whole file's configuration says).
bool OursAnswer(MP4FileHandle h, const QString& line, int configured) {
  const core::Mp4ReadFunctions& f = Plugin();
  const QByteArray key = line.section(QStringLiteral(": "), 0, 0).toUtf8();
  const QString want = line.section(QStringLiteral(": "), 1);
  if (key == "duration") return f.MP4GetDuration(h) == want.toULongLong() && f.MP4GetTimeScale(h) == 1000;
  if (key == "bit rate") return f.MP4GetTrackBitRate(h, 1) == want.toUInt() * 1000;
  if (key == "sample rate") return f.MP4GetTrackTimeScale(h, 1) == want.toUInt();
  if (key == "channels")
    return f.MP4GetTrackAudioChannels(h, 1) == want.toInt() || f.MP4GetTrackAudioChannels(h, 1) == configured;
  const QList<QPair<QByteArray, bool (*)(MP4FileHandle, char**)>> texts = {
      {"\u00a9nam", f.MP4GetMetadataName},     {"\u00a9ART", f.MP4GetMetadataArtist},
      {"\u00a9alb", f.MP4GetMetadataAlbum},    {"aART", f.MP4GetMetadataAlbumArtist},
      {"\u00a9grp", f.MP4GetMetadataGrouping}, {"\u00a9cmt", f.MP4GetMetadataComment},
      {"\u00a9wrt", f.MP4GetMetadataWriter},   {"\u00a9lyr", f.MP4GetMetadataLyrics},
      {"\u00a9gen", f.MP4GetMetadataGenre},    {"\u00a9day", f.MP4GetMetadataYear}};
  for (const auto& [type, get] : texts) {
    if (key != type) continue;
    char* value = nullptr;
    return get(h, &value) && QString::fromLatin1(QByteArray(value).toHex()) == want;
  }
  std::uint16_t a = 0, b = 0;
  if (line.startsWith(u"trkn: "))
    return f.MP4GetMetadataTrack(h, &a, &b) && QStringLiteral("%1/%2").arg(a).arg(b) == line.mid(6);
  if (line.startsWith(u"disk: "))
    return f.MP4GetMetadataDisk(h, &a, &b) && QStringLiteral("%1/%2").arg(a).arg(b) == line.mid(6);
  std::uint8_t compilation = 9;
  if (line.startsWith(u"cpil: "))
    return f.MP4GetMetadataCompilation(h, &compilation) && QString::number(compilation) == line.mid(6);
  if (line.startsWith(u"covr ")) {
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    return f.MP4GetMetadataCoverArt(h, &data, &size, line.section(u' ', 1, 1).chopped(1).toUInt()) &&
           QString::fromLatin1(QByteArray(reinterpret_cast<char*>(data), int(size)).toHex()) ==
               line.section(QStringLiteral(": "), 1);
  }
  // "----:owner:name", the owner holding no colon.
  const qsizetype colon = key.indexOf(':', 5);
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  return colon > 0 &&
         f.MP4GetMetadataFreeForm(h, key.mid(colon + 1).constData(), &data, &size, key.mid(5, colon - 5).constData()) &&
         QString::fromLatin1(QByteArray(reinterpret_cast<char*>(data), int(size)).toHex()) == want;
}

class Mp4ReadDamaged : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Plugin().MP4Read, nullptr);
    path_ = dir_.filePath(QStringLiteral("damaged.m4a"));
  }
  // The TagLib answers the read handle misses on Bytes, one a line ("no
  // handle" when it gives none); TagLibRead receives whether TagLib read any item.
  std::string Missed(const QByteArray& bytes, bool* tagLibRead = nullptr) {
    QFile file(path_);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    const QStringList taglib = TagLibItems(path_);
    if (tagLibRead) *tagLibRead = !taglib.isEmpty();
    if (taglib.isEmpty()) return {};
    MP4FileHandle h = Plugin().MP4Read(QFile::encodeName(path_).constData());
    if (h == nullptr) return "no handle";
    QStringList missed;
    for (const QString& line : taglib) {
      if (OursAnswer(h, line, configured_)) continue;
      missed << line;
    }
    Plugin().MP4Close(h);
    return missed.join(u'\n').toStdString();
  }
  // The whole file (stereo, or mono with the movie box first), and the
  // channels its decoder configuration gives.
  QByteArray Original(bool faststart) {
    Generated(faststart ? mp4read_tests::kAacMutagenFaststart : mp4read_tests::kAacMutagen, path_);
    configured_ = faststart ? 1 : 2;
    QFile file(path_);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  // One damaged copy: nothing of what TagLib reads may be missed, and the
  // copies TagLib reads anything of are counted.
  void Check(const QString& label, const QByteArray& bytes) {
    ++tried_;
    bool read = false;
    EXPECT_EQ(Missed(bytes, &read), "") << label.toStdString();
    readByTagLib_ += read ? 1 : 0;
  }
  QTemporaryDir dir_;
  QString path_;
  int configured_ = 0;
  int tried_ = 0, readByTagLib_ = 0;
};

TEST_F(Mp4ReadDamaged, AnItemRunningPastTheListIsReadAndSoAreTheItemsAfterIt) {
  for (const bool faststart : {false, true}) {
    SCOPED_TRACE(faststart ? "movie first" : "movie last");
    const QByteArray whole = Original(faststart);
    qsizetype ilst = -1;
    const QList<Header> headers = ItemHeaders(whole, ilst);
    ASSERT_FALSE(headers.isEmpty());
    const qsizetype album = whole.indexOf("\251alb", ilst) - 4;
    ASSERT_GT(album, ilst);
    const qsizetype listEnd = ilst + SizeAt(whole, ilst);
    // Past the list into the box after it, to the end of the file or beyond,
    // or a 64-bit size that follows (the value box's header read as one):
    // TagLib keeps the album. Below the header's: TagLib refuses the file,
    // and the read handle reads it all the same.
    const struct {
      quint32 size;
      bool tagLibKeeps;
    } sizes[] = {{quint32(listEnd - album + 1), true},
                 {quint32(whole.size() - album), true},
                 {0x7FFFFFFFu, true},
                 {0xFFFFFFFFu, true},
                 {1u, true},
                 {4u, false}};
    for (const auto& [size, tagLibKeeps] : sizes) {
      SCOPED_TRACE(size);
      QByteArray damaged = whole;
      PutSize(damaged, album, size);
      EXPECT_EQ(Missed(damaged), "");
      EXPECT_EQ(
          TagLibItems(path_).contains(QStringLiteral("\u00a9alb: ") + QString::fromLatin1(QByteArray("Album").toHex())),
          tagLibKeeps);
      MP4FileHandle h = Plugin().MP4Read(QFile::encodeName(path_).constData());
      ASSERT_NE(h, nullptr);
      char* value = nullptr;
      EXPECT_TRUE(Plugin().MP4GetMetadataAlbum(h, &value));
      EXPECT_STREQ(value, "Album");
      // The items after the damaged one are read on from where its values end.
      EXPECT_TRUE(Plugin().MP4GetMetadataAlbumArtist(h, &value));
      EXPECT_STREQ(value, "Album Artist");
      EXPECT_EQ(Plugin().MP4GetMetadataCoverArtCount(h), 2u);
      Plugin().MP4Close(h);
    }
  }
}

TEST_F(Mp4ReadDamaged, EveryItemTagLibReadsOfADamagedFileIsReadAlike) {
  for (const bool faststart : {false, true}) {
    SCOPED_TRACE(faststart ? "movie first" : "movie last");
    const QByteArray whole = Original(faststart);
    qsizetype ilst = -1;
    const QList<Header> headers = ItemHeaders(whole, ilst);
    ASSERT_GT(headers.size(), 20);
    // Sizes that say too little, too much, nothing or a 64-bit size follows.
    for (const Header& h : headers) {
      const quint32 rest = quint32(whole.size() - h.at);
      for (const quint32 size : {0u, 1u, 4u, 7u, 8u, 12u, h.size - 1, h.size - 8, h.size + 1, h.size + 8, h.size + 64,
                                 rest, rest + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        QByteArray bytes = whole;
        PutSize(bytes, h.at, size);
        Check(QStringLiteral("size %1 at %2").arg(size).arg(h.at), bytes);
      }
    }
    // Each of the first 16 bytes of every box (size, type, and a value's
    // type and locale), turned over.
    for (const Header& h : headers) {
      for (qsizetype at = h.at; at < h.at + 16; ++at) {
        QByteArray bytes = whole;
        bytes[at] = char(~bytes[at]);
        Check(QStringLiteral("byte %1 turned").arg(at), bytes);
      }
    }
    // Bytes written at random from the user data box to the end of the item
    // list, a few at a time, the same ones on every run.
    const qsizetype udta = headers[1].at, end = ilst + SizeAt(whole, ilst);
    QRandomGenerator random(faststart ? 43 : 4343);
    for (int i = 0; i < 400; ++i) {
      QByteArray bytes = whole;
      QStringList where;
      for (int n = 1 + random.bounded(4); n > 0; --n) {
        const qsizetype at = udta + random.bounded(int(end - udta));
        bytes[at] = char(random.bounded(256));
        where << QString::number(at);
      }
      Check(QStringLiteral("random bytes at ") + where.join(u','), bytes);
    }
  }
  // Not a vacuous pass: TagLib keeps reading most of these files.
  EXPECT_GT(readByTagLib_, tried_ / 4);
}

TEST_F(Mp4ReadDamaged, ABoxGrownDeepInTheTrackKeepsEveryTagAndStreamValue) {
  // The last box of the sample table and the three boxes around it grew by a
  // byte; the track and the movie kept their sizes. TagLib goes on where the
  // grown boxes end, and reads everything.
  for (const bool faststart : {false, true}) {
    SCOPED_TRACE(faststart ? "movie first" : "movie last");
    QByteArray bytes = Original(faststart);
    QList<qsizetype> grown;
    qsizetype sbgp = -1;
    for (const PathBox& box : MovieBoxes(bytes))
      if (bytes.mid(box.at + 4, 4) == "sbgp") {
        sbgp = box.at;
        grown = {box.at, box.parents[0], box.parents[1], box.parents[2]};  // sbgp, stbl, minf, mdia
      }
    ASSERT_GE(sbgp, 0);
    for (const qsizetype at : grown) PutSize(bytes, at, SizeAt(bytes, at) + 1);
    bytes.insert(sbgp + SizeAt(bytes, sbgp) - 1, '\0');
    bool tagLibRead = false;
    EXPECT_EQ(Missed(bytes, &tagLibRead), "");
    const QStringList taglib = TagLibItems(path_);
    EXPECT_TRUE(taglib.contains(QStringLiteral("\u00a9alb: ") + QString::fromLatin1(QByteArray("Album").toHex())));
    EXPECT_TRUE(taglib.contains(QStringLiteral("duration: 2023"))) << taglib.join(u'\n').toStdString();
  }
}

TEST_F(Mp4ReadDamaged, ATrackOrSampleTableRunningPastItsParentKeepsItsStreamValues) {
  using namespace mp4_boxes;
  const QByteArray title = Udta(Item("\251nam", {Data("Title")}));
  const QByteArray table = Box("stbl", Stsd(Mp4a(2, 44100, 6000)));
  const QByteArray track = Trak(Mp4a(2, 44100, 6000), 1000, 286);
  const struct {
    const char* label;
    QByteArray bytes;
  } files[] = {
      // The track's size takes in the header of the media data after the movie.
      {"a track past the movie", Movie(Mvhd(1000, 286) + BoxSized(quint32(track.size() + 8), "trak", track.mid(8)))},
      {"a sample table 19 bytes past its media information",
       Movie(Mvhd(1000, 2000) +
             Box("trak", Box("mdia", Mdhd(44100, 88200) + Hdlr("soun") +
                                         Box("minf", BoxSized(quint32(table.size() + 19), "stbl", table.mid(8))))) +
             title)},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.label);
    bool tagLibRead = false;
    EXPECT_EQ(Missed(file.bytes, &tagLibRead), "");
    EXPECT_TRUE(TagLibItems(path_).contains(QStringLiteral("channels: 2")))
        << TagLibItems(path_).join(u'\n').toStdString();
    const std::string ours = mp4read_tests::ReadAnswers(path_);
    EXPECT_TRUE(mp4read_tests::Holds(ours, "bit rate 7000, sample rate 44100, channels 2")) << ours;
  }
}

TEST_F(Mp4ReadDamaged, EveryBoxOfTheMovieGrownOrShrunkIsReadAsFarAsTagLibReadsIt) {
  for (const bool faststart : {false, true}) {
    SCOPED_TRACE(faststart ? "movie first" : "movie last");
    const QByteArray whole = Original(faststart);
    const QList<PathBox> boxes = MovieBoxes(whole);
    ASSERT_GT(boxes.size(), 20);
    for (const PathBox& box : boxes) {
      for (const int delta : {-8, -3, -1, 1, 2, 5}) {
        // The box and its first Grown parents: sizes alone, or with the
        // bytes themselves put in (or taken out) at the box's end.
        for (qsizetype grown = 0; grown <= box.parents.size(); ++grown) {
          QByteArray sizes = whole;
          PutSize(sizes, box.at, box.size + delta);
          for (qsizetype i = 0; i < grown; ++i) PutSize(sizes, box.parents[i], SizeAt(whole, box.parents[i]) + delta);
          const QString label = QStringLiteral("%1 at %2 and %3 parents by %4")
                                    .arg(QString::fromLatin1(whole.mid(box.at + 4, 4)))
                                    .arg(box.at)
                                    .arg(grown)
                                    .arg(delta);
          Check(QStringLiteral("sizes of ") + label, sizes);
          if (delta < 0 && box.size < quint32(8 - delta)) continue;
          QByteArray bytes = sizes;
          const qsizetype end = box.at + box.size;
          if (delta > 0)
            bytes.insert(end, QByteArray(delta, '\0'));
          else
            bytes.remove(end + delta, -delta);
          Check(QStringLiteral("bytes of ") + label, bytes);
        }
      }
    }
    // Two boxes at once, each alone in its size: every box with the track,
    // the user data and the sample table beside it.
    for (const char* other : {"trak", "udta", "stbl"}) {
      for (const PathBox& box : boxes) {
        const qsizetype second = std::find_if(boxes.begin(), boxes.end(), [&](const PathBox& b) {
                                   return whole.mid(b.at + 4, 4) == other;
                                 })->at;
        if (second == box.at) continue;
        for (const int delta : {-2, 1, 4}) {
          QByteArray bytes = whole;
          PutSize(bytes, box.at, box.size + delta);
          PutSize(bytes, second, SizeAt(whole, second) - delta);
          Check(QStringLiteral("%1 at %2 by %3 and %4 against")
                    .arg(QString::fromLatin1(whole.mid(box.at + 4, 4)))
                    .arg(box.at)
                    .arg(delta)
                    .arg(other),
                bytes);
        }
      }
    }
  }
  // Not a vacuous pass: TagLib keeps reading most of these files.
  EXPECT_GT(readByTagLib_, tried_ / 2) << tried_;
}

}  // namespace
