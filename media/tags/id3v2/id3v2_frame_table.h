#pragma once
// The frame IDs of the ID3v2.3 standard with a short and a long description.

#include <QByteArray>
#include <QLatin1String>

namespace media::tags {

struct FrameDescriptionRow {
  const char* id;
  QLatin1String shortDescription;
  QLatin1String longDescription;
};

// The row of the four ID bytes (compared exactly), or nullptr.
const FrameDescriptionRow* FindFrameDescription(const QByteArray& frameId);

}  // namespace media::tags
