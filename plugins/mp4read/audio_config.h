#pragma once
// The channel count an AAC track's decoder configuration gives. The sample
// entry's own channel field is a template value that encoders leave at 2,
// even for mono; the decoder configuration inside "esds" tells the truth.

#include <taglib/mp4file.h>

#include <cstddef>
#include <cstdint>

namespace mp4read {

// The channels of the AAC configuration in the body of a sample description
// box ("stsd", after its 8-byte header): its first "esds"; 0 when there is none
// that can be read (other codecs, a missing or broken "esds").
int ChannelsOfSampleDescription(const std::uint8_t* body, std::size_t size);

// The same for the first sound track of a file TagLib opened.
int ConfiguredChannels(TagLib::MP4::File& file);

}  // namespace mp4read
