/*
 * Turns everything the loaded reader plug-in reports about an open file into one text, so that two
 * readings can be compared as strings. Plugin loads the plug-in library once and hands out its
 * function table. DefaultProbes lists the free-form names to ask for. Answers asks every getter,
 * writes one line for each answer given and puts byte values in hex. ReadAnswers and TagLibAnswers
 * differ only in opening the file with MP4Read or with MP4Modify and mode 0; both close the handle
 * after Answers has run.
 */
#include "tests/plugins/mp4read/mp4read_answers.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace mp4read_tests {

namespace {

QString Hex(const std::uint8_t* data, std::uint32_t size) {
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).toHex());
}

}  // namespace

// The statics load the library on the first call only. Every call checks the result, so each test
// using a plug-in that did not load fails, though the function table is still returned.
const core::Mp4ReadFunctions& Plugin() {
  static core::Mp4ReadBinding binding;
  static const bool loaded = binding.Load(QStringLiteral(ORBELANTO_MP4READ_PLUGIN));
  EXPECT_TRUE(loaded) << binding.ErrorText().toStdString();
  return binding.Functions();
}

const FreeFormProbes& DefaultProbes() {
  // Every name is paired with every owner, 20 × 6 = 120 probes. This covers case variants,
  // one-letter names, the empty name and the empty owner.
  static const FreeFormProbes probes = [] {
    FreeFormProbes out;
    const QList<QByteArray> names = {"iTunNORM", "ITUNNORM", "REPLAYGAIN_TRACK_GAIN", "replaygain_track_gain",
                                     "MOOD", "mood", "BINARY", "LYRICS", "RATING", "A", "B", "C", "b:C", "N",
                                     "X", "Y", "Z", "MIX", "ABSENT", ""};
    const QList<QByteArray> owners = {"", "com.apple.iTunes", "org.example", "org", "a", "m"};
    for (const QByteArray& name : names)
      for (const QByteArray& owner : owners) out.append({name, owner});
    return out;
  }();
  return probes;
}

std::string Answers(MP4FileHandle h, const FreeFormProbes& probes) {
  // A file the plug-in refused to open gives just "null".
  if (h == nullptr) return "null";
  const core::Mp4ReadFunctions& f = Plugin();
  QStringList out;
  const QList<QPair<const char*, bool (*)(MP4FileHandle, char**)>> texts = {
      {"name", f.MP4GetMetadataName},         {"artist", f.MP4GetMetadataArtist},
      {"album", f.MP4GetMetadataAlbum},       {"album artist", f.MP4GetMetadataAlbumArtist},
      {"grouping", f.MP4GetMetadataGrouping}, {"comment", f.MP4GetMetadataComment},
      {"writer", f.MP4GetMetadataWriter},     {"genre", f.MP4GetMetadataGenre},
      {"year", f.MP4GetMetadataYear}};
  for (const auto& [label, get] : texts) {
    char* value = nullptr;
    // Texts are shown in hex up to their terminating zero, so differences in bytes or encoding are
    // visible.
    if (get(h, &value)) out << QStringLiteral("%1: [%2]").arg(label, Hex(reinterpret_cast<std::uint8_t*>(value),
                                                                          static_cast<std::uint32_t>(qstrlen(value))));
  }
  std::uint16_t a = 0, b = 0;
  if (f.MP4GetMetadataTrack(h, &a, &b)) out << QStringLiteral("track: %1/%2").arg(a).arg(b);
  // Reset so the disk answer cannot show numbers left over from the track call.
  a = b = 0;
  if (f.MP4GetMetadataDisk(h, &a, &b)) out << QStringLiteral("disk: %1/%2").arg(a).arg(b);
  std::uint8_t compilation = 9;
  if (f.MP4GetMetadataCompilation(h, &compilation)) out << QStringLiteral("compilation: %1").arg(compilation);
  const std::uint32_t pictures = f.MP4GetMetadataCoverArtCount(h);
  out << QStringLiteral("pictures: %1").arg(pictures);
  // The loop goes one past the count, so the listing also shows whether the index equal to the
  // count is refused.
  for (std::uint32_t i = 0; i <= pictures; ++i) {
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    if (f.MP4GetMetadataCoverArt(h, &data, &size, i)) out << QStringLiteral("picture %1: %2").arg(i).arg(Hex(data, size));
  }
  for (const auto& [name, owner] : probes) {
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    // An empty owner is passed as a null pointer rather than as an empty string.
    if (f.MP4GetMetadataFreeForm(h, name.constData(), &data, &size, owner.isEmpty() ? nullptr : owner.constData()))
      out << QStringLiteral("free-form %1 @%2: %3").arg(QString::fromLatin1(name), QString::fromLatin1(owner), Hex(data, size));
  }
  // Tracks 1 and 2 are both asked for, so the answers for a second track are compared as well.
  out << QStringLiteral("duration %1/%2, bit rate %3, sample rate %4, channels %5, track 2: %6 %7 %8")
             .arg(f.MP4GetDuration(h))
             .arg(f.MP4GetTimeScale(h))
             .arg(f.MP4GetTrackBitRate(h, 1))
             .arg(f.MP4GetTrackTimeScale(h, 1))
             .arg(f.MP4GetTrackAudioChannels(h, 1))
             .arg(f.MP4GetTrackBitRate(h, 2))
             .arg(f.MP4GetTrackTimeScale(h, 2))
             .arg(f.MP4GetTrackAudioChannels(h, 2));
  return out.join(u'\n').toStdString();
}

std::string ReadAnswers(const QString& path, const FreeFormProbes& probes) {
  // The answers are gathered before the handle is closed, and Answers gets a null handle without a
  // close.
  MP4FileHandle h = Plugin().MP4Read(QFile::encodeName(path).constData());
  const std::string answers = Answers(h, probes);
  if (h != nullptr) {
    EXPECT_TRUE(Plugin().MP4Close(h));
  }
  return answers;
}

std::string TagLibAnswers(const QString& path, const FreeFormProbes& probes) {
  // Same as ReadAnswers, except that the file is opened through MP4Modify with 0 as its second
  // argument.
  MP4FileHandle h = Plugin().MP4Modify(QFile::encodeName(path).constData(), 0);
  const std::string answers = Answers(h, probes);
  if (h != nullptr) {
    EXPECT_TRUE(Plugin().MP4Close(h));
  }
  return answers;
}

}  // namespace mp4read_tests
