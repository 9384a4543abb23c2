#pragma once
// The channel count an AAC track's decoder configuration gives. The sample
// entry's own channel field is a template value that encoders leave at 2,
// even for mono; the decoder configuration inside "esds" tells the truth.

#include <taglib/mp4file.h>

namespace mp4read {

// The channels of the first sound track's AAC configuration; 0 when the file
// has none that can be read (other codecs, a missing or broken "esds").
int ConfiguredChannels(TagLib::MP4::File& file);

}  // namespace mp4read
