#include "plugins/mp4read/mp4_stream_values.h"

#include <cmath>
#include <limits>

#include "plugins/mp4read/audio_config.h"

namespace mp4read {

namespace {

int ToInt(double value) {
  if (!(value < static_cast<double>(std::numeric_limits<int>::max()))) return 0;
  return value > std::numeric_limits<int>::min() ? static_cast<int>(value) : 0;
}

// The sound track whose values the file gives: the first track whose handler
// is "soun"; a track without a handler ends the search. The tracks are
// listed as TagLib lists them, else as the sizes say (mp4_atoms.h).
bool SoundTrack(Bytes held, const Box& movie, Box& track) {
  for (const Walk walk : {Walk::kAsTagLib, Walk::kBySize}) {
    bool found = false;
    ForEachListedChild(held, movie, walk, [&](const Box& trak) {
      if (trak.type != FourCc("trak")) return true;
      Box mdia, hdlr;
      if (!FindListedChild(held, trak, FourCc("mdia"), mdia) || !FindListedChild(held, mdia, FourCc("hdlr"), hdlr))
        return false;
      if (!ContainsAt(hdlr.Whole(held), 16, "soun")) return true;
      track = trak;
      found = true;
      return false;
    });
    if (found) return true;
  }
  return false;
}

// The duration in milliseconds from the media header; false when it is
// missing or too short, which leaves every other value unknown too.
bool Duration(Bytes mdhd, std::int64_t& milliseconds) {
  std::uint64_t unit = 0, length = 0;
  if (ByteAt(mdhd, 8) == 1) {
    if (mdhd.size < 44) return false;
    unit = UIntAt(mdhd, 28);
    length = LongLongAt(mdhd, 32);
  } else {
    if (mdhd.size < 32) return false;
    unit = UIntAt(mdhd, 20);
    length = UIntAt(mdhd, 24);
  }
  if (unit > 0 && length > 0) {
    const double ms = static_cast<double>(length) * 1000.0 / static_cast<double>(unit) + 0.5;
    milliseconds = ms < 9.2e18 ? static_cast<std::int64_t>(ms) : 0;
  }
  return true;
}

// The average bit rate of an "esds" at its usual place in an "mp4a" sample
// description; 0 when it is not there.
bool EsdsBitRate(Bytes stsd, std::uint32_t& bitRate) {
  if (!ContainsAt(stsd, 56, "esds") || ByteAt(stsd, 64) != 0x03) return false;
  std::size_t pos = 65;
  if (ContainsAt(stsd, pos, "\x80\x80\x80")) pos += 3;
  pos += 4;  // length, ES id, flags
  if (ByteAt(stsd, pos) != 0x04) return false;
  pos += 1;
  if (ContainsAt(stsd, pos, "\x80\x80\x80")) pos += 3;
  pos += 10;  // length, object type, stream type, buffer size, maximum bit rate
  bitRate = UIntAt(stsd, pos);
  return true;
}

int KilobitsFromMediaData(std::int64_t milliseconds, const std::function<std::uint64_t()>& mediaDataLength) {
  return ToInt(static_cast<double>(static_cast<std::int64_t>(mediaDataLength() * 8) / milliseconds));
}

// The first box along the Count types at Types below From, through every
// branch listed by Walk.
bool FirstOnPath(Bytes held, const Box& from, Walk walk, const std::uint32_t* types, std::size_t count, Box& found) {
  if (count == 0) {
    found = from;
    return true;
  }
  bool done = false;
  ForEachListedChild(held, from, walk, [&](const Box& child) {
    if (child.type == types[0]) done = FirstOnPath(held, child, walk, types + 1, count - 1, found);
    return !done;
  });
  return done;
}

// The channels of the first sound track's AAC decoder configuration, taken
// from a whole movie box only, its boxes listed by Walk.
int ConfiguredChannels(Bytes held, const Box& movie, Walk walk) {
  constexpr std::size_t kLargest = 1 << 20;
  if (movie.end > held.size) return 0;
  int channels = 0;
  ForEachListedChild(held, movie, walk, [&](const Box& trak) {
    if (trak.type != FourCc("trak")) return true;
    static const std::uint32_t kHandler[] = {FourCc("mdia"), FourCc("hdlr")};
    static const std::uint32_t kDescription[] = {FourCc("mdia"), FourCc("minf"), FourCc("stbl"), FourCc("stsd")};
    Box hdlr, stsd;
    if (!FirstOnPath(held, trak, walk, kHandler, 2, hdlr)) return true;
    const Bytes handler = hdlr.Contents(held);
    if (handler.size > kLargest || !ContainsAt(handler, 8, "soun")) return true;
    if (FirstOnPath(held, trak, walk, kDescription, 4, stsd)) {
      const Bytes entries = stsd.Contents(held);
      if (entries.size <= kLargest) channels = ChannelsOfSampleDescription(entries.data, entries.size);
    }
    return false;
  });
  return channels;
}

int ConfiguredChannels(Bytes held, const Box& movie) {
  const int channels = ConfiguredChannels(held, movie, Walk::kAsTagLib);
  return channels > 0 ? channels : ConfiguredChannels(held, movie, Walk::kBySize);
}

}  // namespace

StreamValues ReadStreamValues(Bytes held, const Box& movie, const std::function<std::uint64_t()>& mediaDataLength) {
  StreamValues values;
  const int configured = ConfiguredChannels(held, movie);
  values.channels = configured;
  Box trak, mdia, mdhd, minf, stbl, stsd;
  if (!SoundTrack(held, movie, trak) || !FindListedChild(held, trak, FourCc("mdia"), mdia) ||
      !FindListedChild(held, mdia, FourCc("mdhd"), mdhd) || !Duration(mdhd.Whole(held), values.milliseconds))
    return values;
  if (!FindListedChild(held, mdia, FourCc("minf"), minf) || !FindListedChild(held, minf, FourCc("stbl"), stbl) ||
      !FindListedChild(held, stbl, FourCc("stsd"), stsd))
    return values;
  const Bytes d = stsd.Whole(held);
  int entryChannels = 0;
  if (ContainsAt(d, 20, "mp4a")) {
    entryChannels = ShortAt(d, 40);
    values.sampleRate = static_cast<int>(UIntAt(d, 46));
    std::uint32_t bitRate = 0;
    if (EsdsBitRate(d, bitRate)) {
      if (bitRate != 0 || values.milliseconds <= 0)
        values.kilobitsPerSecond = ToInt(static_cast<std::uint32_t>(bitRate + 500) / 1000.0 + 0.5);
      else
        values.kilobitsPerSecond = KilobitsFromMediaData(values.milliseconds, mediaDataLength);
    }
  } else if (ContainsAt(d, 20, "alac") && stsd.end - stsd.begin == 88 && ContainsAt(d, 56, "alac")) {
    entryChannels = static_cast<signed char>(ByteAt(d, 73));
    values.kilobitsPerSecond = ToInt(UIntAt(d, 80) / 1000.0 + 0.5);
    values.sampleRate = static_cast<int>(UIntAt(d, 84));
    if (values.kilobitsPerSecond == 0 && values.milliseconds > 0)
      values.kilobitsPerSecond = KilobitsFromMediaData(values.milliseconds, mediaDataLength);
  }
  if (configured <= 0) values.channels = entryChannels;
  return values;
}

}  // namespace mp4read
