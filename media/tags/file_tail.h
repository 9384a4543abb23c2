#pragma once
// The end of an audio file as one unit: the APEv2 tag, the Lyrics3 v2 block and
// the 128-byte ID3v1 record that taggers leave behind the audio, in whatever
// order they left them. Every reader and writer of those tags goes through
// here, so a save rewrites the whole tail in one operation and old blocks
// never pile up in front of it.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "core/byte_stream.h"

namespace media::tags {

// What an APEv2 footer (or header) says; Valid only when the 32 bytes are one.
struct ApeTagFooter {
  bool Valid = false;
  std::uint32_t Version = 0;
  std::uint32_t TagSize = 0;  // items + footer, without the header
  std::uint32_t ItemCount = 0;
  std::uint32_t Flags = 0;
  bool HasHeader() const;  // APEv1 tags never have one
  // Bytes of the whole tag, header included.
  qint64 BlockSize() const { return TagSize + (HasHeader() ? 32 : 0); }
};
ApeTagFooter ParseApeFooter(const QByteArray& bytes32);
ApeTagFooter ParseApeFooter(const char* bytes, qsizetype count);

class FileTail {
 public:
  // Finds the blocks at the end of the stream. False only when the stream
  // could not be read; a file without tags reads true with empty blocks.
  bool Read(core::ByteStream& stream);

  // Where the audio ends: the offset of the first tail block, or the size.
  qint64 AudioEnd() const { return audioEnd_; }
  qint64 FileSize() const { return size_; }
  // More than one block of a kind was found; the ones nearer the audio are
  // stale and a write drops them.
  bool HasStaleBlocks() const { return stale_; }

  // The blocks in force (nearest the file end of each kind), raw; empty when
  // the file has none. A writer replaces the one it owns and calls Write.
  QByteArray Ape;
  QByteArray Lyrics3;
  QByteArray Id3v1;

  enum class WriteResult { Written, Failed, FailedNotRestored };
  // Puts Ape + Lyrics3 + Id3v1 where the tail began and cuts the stream
  // behind it; the audio in front is never written. On a failure the old
  // tail is written back where the stream allows. Nothing is written when
  // the tail is unchanged.
  WriteResult Write(core::ByteStream& stream);
  QString ErrorText() const { return error_; }

 private:
  qint64 size_ = 0;
  qint64 audioEnd_ = 0;
  bool stale_ = false;
  QString error_;
};

}  // namespace media::tags
