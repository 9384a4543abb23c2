#pragma once
// The base of every ID3v2 frame: its header, its flags, and the bytes it was
// read with, so a frame nobody changed is written back exactly as it came.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "core/byte_stream.h"
#include "media/tags/id3v2/id3v2_types.h"

namespace media::tags {

struct FrameDescriptionRow;

// What a frame reader must know of the tag around it.
struct FrameReadContext {
  int majorVersion = 4;            // 3 or 4
  bool tagUnsynchronised = false;  // version 4: every frame was unsynchronised
  qint64 tagEnd = 0;               // stream position where the frame area ends
};

class TTag {
 public:
  static constexpr int kHeaderSize = 10;

  TTag();
  virtual ~TTag() = default;
  TTag(const TTag&) = delete;
  TTag& operator=(const TTag&) = delete;

  // --- Identity and marks --------------------------------------------------------
  bool Changed() const { return changed_; }
  QByteArray TagID() const { return id_; }
  void SetTagID(const QByteArray& id);
  QString TagDescription() const;
  QString TagShortDescription() const;
  bool DeleteTag() const { return deleted_; }
  void SetDeleteTag(bool deleted) { deleted_ = deleted; }
  bool TagReaded() const { return readed_; }
  std::uint16_t Flags() const { return flags_; }
  void SetFlags(std::uint16_t flags);
  // The ID as the file had it: three characters for frames of a version 2.2 tag.
  QByteArray OriginalID() const { return originalId_.isEmpty() ? id_ : originalId_; }
  // False for an encrypted frame: kept as it is, but its fields are not known.
  bool Readable() const { return readable_; }
  // Takes the two descriptions from the frame table.
  void LookUpDescriptions();

  // --- Reading and writing --------------------------------------------------------
  // The major version the frame is written for (set by the frame engine).
  int WriteVersion() const { return writeVersion_; }
  void SetWriteVersion(int version) { writeVersion_ = version; }
  // The whole frame as written, header included; 0 when it is left out.
  qint64 Size() const { return Render().size(); }
  // Reads the frame whose header starts at the stream position, never past
  // Context.tagEnd; the stream ends after the declared payload. False when no
  // payload could be read (the position is then past the header, if it was read).
  bool ReadTag(core::ByteStream& stream, const FrameReadContext& context);
  bool WriteTag(core::ByteStream& stream) const;
  QByteArray Render() const;
  // A frame of a version 2.2 tag whose payload has been brought to this ID's layout.
  void LoadConverted(const QByteArray& frameId, const QByteArray& originalId, const QByteArray& payload);

 protected:
  // The payload without header, decompressed and resynchronised: mirror images.
  virtual void ReadFields(const QByteArray& payload) = 0;
  virtual QByteArray WriteFields() const = 0;
  void MarkChanged() { changed_ = true; }
  template <class T>
  void SetField(T& field, const T& value) {
    if (field != value) {
      field = value;
      changed_ = true;
    }
  }

 private:
  QByteArray Header(qint64 payloadSize, std::uint16_t flags) const;

  bool changed_ = false;
  // The frame table's row of the ID; the descriptions are made from it when
  // asked for, since a read asks for few of them.
  const FrameDescriptionRow* descriptions_ = nullptr;
  QByteArray id_;
  std::uint16_t flags_ = 0;
  bool deleted_ = false;
  bool readed_ = false;

  QByteArray originalId_;
  int readVersion_ = 0;  // 0: made here, not read
  int writeVersion_ = 4;
  bool readable_ = true;
  QByteArray stored_;  // payload as read, for unchanged write-back
};

// A frame with a text-encoding byte.
class TEncodingTag : public TTag {
 public:
  TTextEncoding TextEncoding() const { return encoding_; }
  void SetTextEncoding(TTextEncoding encoding) { SetField(encoding_, encoding); }
  bool UTF16Type() const { return utf16BigEndian_; }
  void SetUTF16Type(bool bigEndian) { SetField(utf16BigEndian_, bigEndian); }

 protected:
  // The encoding byte at the start of Payload, taken into TextEncoding.
  TTextEncoding TakeEncoding(const QByteArray& payload);
  // The encoding written for these texts (chosen anew on every write).
  TTextEncoding ChooseEncoding(const QString& text) const;

  TTextEncoding encoding_ = TTextEncoding::Iso88591;
  bool utf16BigEndian_ = false;
};

}  // namespace media::tags
