#pragma once
// The stream values of a movie's first sound track, read as the TagLib-backed
// handle reads them: the duration from the track's media header ("mdhd"),
// sample rate and bit rate from its sample entry ("mp4a" with "esds", or
// "alac"), and the channels from the AAC decoder configuration when there is
// one.

#include <cstdint>
#include <functional>

#include "plugins/mp4read/mp4_atoms.h"

namespace mp4read {

struct StreamValues {
  std::int64_t milliseconds = 0;
  int kilobitsPerSecond = 0;
  int sampleRate = 0;
  int channels = 0;
};

// MediaDataLength gives the top-level "mdat" sizes added up; it is asked
// only when the sample entry has no bit rate.
StreamValues ReadStreamValues(Bytes held, const Box& movie, const std::function<std::uint64_t()>& mediaDataLength);

}  // namespace mp4read
