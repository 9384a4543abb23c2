// libFuzzer target: any bytes as the start of a file, through the ID3v2 frame
// engine and the field reader, and the tag written from them read again.
#include <cstddef>
#include <cstdint>

#include "core/byte_stream.h"
#include "media/tags/id3v2/id3v2.h"
#include "media/tags/id3v2/id3v2_frame_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  {
    core::MemoryStream stream(bytes);
    media::tags::TID3v2 tag;
    tag.ReadFromStream(stream);
    QStringList extras;
    tag.GetExtraTags(extras);
  }
  core::MemoryStream stream(bytes);
  media::tags::TID3v2Class engine;
  engine.LoadFromStream(stream);
  for (int version : {3, 4}) {
    engine.SetVersionNumber(version);
    qint64 frames = 0;
    for (int i = 0; i < engine.TagCount(); ++i) {
      engine.GetTag(i)->SetWriteVersion(version);
      frames += engine.GetTag(i)->Size();
    }
    const QByteArray written = engine.RenderTag(frames + 16);
    if (written.size() != frames + 26) __builtin_trap();
    core::MemoryStream again(written);
    media::tags::TID3v2Class reloaded;
    reloaded.LoadFromStream(again);
    media::tags::TID3v2 fields;
    again.Seek(0);
    fields.ReadFromStream(again);
  }
  return 0;
}
