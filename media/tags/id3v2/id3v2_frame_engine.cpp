/*
 * Reads the ID3v2 tag at the start of a file into a list of frame objects and writes it back.
 * Loading reads the frame area once, undoes whole-tag unsynchronisation for versions 2 and 3,
 * skips an extended header, then walks the frames; TagDispatcher makes each frame from its ID and
 * the frame's own ReadTag fills it, while version 2.2 frames are converted to newer IDs first.
 * Saving sets each frame's write version, then either overwrites the old tag area in place or
 * writes a new padded tag plus the audio to a temporary file. FinishSave then drops deleted frames
 * and records the new sizes.
 */
#include "media/tags/id3v2/id3v2_frame_engine.h"

#include <cstring>

#include "media/tags/id3v2/id3v2_comment_frame.h"
#include "media/tags/id3v2/id3v2_conversions.h"
#include "media/tags/id3v2/id3v2_lyrics_frame.h"
#include "media/tags/id3v2/id3v2_picture_frame.h"
#include "media/tags/id3v2/id3v2_private_frame.h"
#include "media/tags/id3v2/id3v2_text_frame.h"
#include "media/tags/id3v2/id3v2_unknown_frame.h"
#include "media/tags/id3v2/id3v2_url_frame.h"
#include "media/tags/id3v2/id3v2_user_frame.h"
#include "core/safe_rewrite.h"
#include "media/tags/tag_pump.h"

namespace media::tags {

namespace {
// A rewritten tag is padded up to the next multiple of this, and an in-place write is allowed only
// while the unused space left over stays within it.
constexpr qint64 kPaddingUnit = 4096;
constexpr qint64 kCopyBlock = 16384;
// Bits of the tag header's flag byte (byte 5).
constexpr std::uint8_t kTagUnsynchronised = 0x80, kTagExtendedHeader = 0x40, kTagFooter = 0x10;
// In a version 2.2 tag this flag bit marks compression; such tags are not read.
constexpr std::uint8_t kV22Compressed = 0x40;

// Only upper-case letters and digits, so a zero byte of padding ends the frame walk.
bool IsFrameIdChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool IsFrameId(const QByteArray& id) {
  for (char c : id)
    if (!IsFrameIdChar(c)) return false;
  return !id.isEmpty();
}
}  // namespace

// TXXX and WXXX are tested before the first letter, since they also start with T and W. The first
// byte has bit 0x20 cleared, so 't' counts as 'T'; the exact tests need exactly four bytes.
FrameClass FrameClassOf(const QByteArray& frameId) {
  const char first = frameId.isEmpty() ? '\0' : static_cast<char>(frameId[0] & ~0x20);  // either case
  const auto is = [&](const char* id) { return frameId.size() == 4 && std::memcmp(frameId.constData(), id, 4) == 0; };
  if (is("TXXX") || is("WXXX")) return FrameClass::UserText;
  if (first == 'T') return FrameClass::Text;
  if (first == 'W') return FrameClass::Url;
  if (is("COMM")) return FrameClass::Comment;
  if (is("USLT")) return FrameClass::Lyrics;
  if (is("APIC")) return FrameClass::Picture;
  if (is("PRIV")) return FrameClass::Private;
  return FrameClass::Unknown;
}

// Any class without a case of its own, Unknown included, falls through to TUnknownTag.
std::unique_ptr<TTag> TagDispatcher(const QByteArray& frameId) {
  switch (FrameClassOf(frameId)) {
    case FrameClass::UserText:
      return std::make_unique<TWXXXTag>();
    case FrameClass::Text:
      return std::make_unique<TTxxxTag>();
    case FrameClass::Url:
      return std::make_unique<TWURLTag>();
    case FrameClass::Comment:
      return std::make_unique<TCOMMTag>();
    case FrameClass::Lyrics:
      return std::make_unique<TUSLTTag>();
    case FrameClass::Picture:
      return std::make_unique<TAPICTag>();
    case FrameClass::Private:
      return std::make_unique<TPRIVTag>();
    case FrameClass::Unknown:
      break;
  }
  return std::make_unique<TUnknownTag>();
}

TID3v2Class::TID3v2Class() = default;

TID3v2Class::TID3v2Class(const QString& FileName) : fFileName(FileName) {
  core::FileStream file;
  if (!file.Open(FileName, core::FileStream::Mode::ReadOnly)) throw EID3LibException(file.ErrorText());
  LoadFromStream(file);
}

// An index out of range gives nullptr; frames marked deleted keep their index until the next save.
TTag* TID3v2Class::GetTag(int Index) const {
  return Index >= 0 && Index < TagCount() ? fTagList[static_cast<size_t>(Index)].get() : nullptr;
}

// Returns the new last index.
int TID3v2Class::AddTag(std::unique_ptr<TTag> Frame) {
  Frame->LookUpDescriptions();
  fTagList.push_back(std::move(Frame));
  fChanged = true;
  return TagCount() - 1;
}

// The frame stays in the list, so later indices do not shift; a bad index does nothing.
void TID3v2Class::DeleteTag(int Index) {
  if (TTag* frame = GetTag(Index)) {
    frame->SetDeleteTag(true);
    fChanged = true;
  }
}

// False for an empty list or one whose frames are all marked deleted.
bool TID3v2Class::ID3v2_Present() const {
  for (const auto& frame : fTagList)
    if (!frame->DeleteTag()) return true;
  return false;
}

// --- Loading ----------------------------------------------------------------------------

void TID3v2Class::LoadFromStream(core::ByteStream& stream) {
  // Reset first, so a stream without a tag leaves nothing loaded and every size at 0.
  fTagList.clear();
  fID3v2Loaded = false;
  fID3v2Size = 0;
  fID3v2Version = 0;
  tagBytes_ = declaredBytes_ = 0;
  QByteArray header;
  if (stream.ReadExactAt(0, TTag::kHeaderSize, header) && header.startsWith("ID3")) {
    fID3v2Loaded = true;
    const auto major = static_cast<std::uint8_t>(header[3]);
    const auto flags = static_cast<std::uint8_t>(header[5]);
    // For example major 3, revision 0 gives 0x0300, which is 768.
    fID3v2Version = major << 8 | static_cast<std::uint8_t>(header[4]);
    // The standard's syncsafe form: seven bits per byte, so bytes 00 00 02 01 give 2 × 128 + 1 =
    // 257.
    fID3v2Size = SyncsafeDecode(header.constData() + 6, 4);
    const qint64 footer = major >= 4 && (flags & kTagFooter) ? TTag::kHeaderSize : 0;
    declaredBytes_ = TTag::kHeaderSize + fID3v2Size + footer;
    // tagBytes_ is capped by the file, declaredBytes_ is not; Save refuses to write when they
    // differ.
    tagBytes_ = std::min(stream.Size(), declaredBytes_);
    // The frame area is read once, bounded by the tag and the file.
    QByteArray body;
    // A header claiming 10000 bytes in a 5000-byte file yields a 4990-byte body.
    const qint64 bodySize = std::min(fID3v2Size, stream.Size() - TTag::kHeaderSize);
    if (bodySize > 0 && stream.ReadExactAt(TTag::kHeaderSize, bodySize, body)) {
      // Versions 2 and 3 unsynchronise the whole tag; version 4 each frame.
      if (major < 4 && (flags & kTagUnsynchronised)) body = Resynchronise(body);
      // Positions inside this stream count from the first byte after the tag header.
      core::MemoryStream tag(body);
      if (major == 2 && !(flags & kV22Compressed)) {
        LoadVersion22Frames(tag);
      } else if (major == 3 || major == 4) {
        qint64 start = 0;
        QByteArray extended;
        // A version 3 extended-header size leaves out its own four bytes, so 4 is added; a version
        // 4 size includes them. A version 3 size of 6 puts the first frame at body offset 10.
        if ((flags & kTagExtendedHeader) && tag.ReadExactAt(0, 4, extended)) {
          start = major == 3 ? 4 + qint64{BigEndian32(extended.constData())} : SyncsafeDecode(extended.constData(), 4);
        }
        // An extended header larger than the body leaves the list empty.
        if (start <= body.size() && tag.Seek(start)) LoadFrames(tag, major, major == 4 && (flags & kTagUnsynchronised));
      }
    }
  }
  // Loading is not a change, even though the list was rebuilt.
  fChanged = false;
}

void TID3v2Class::LoadFrames(core::ByteStream& tag, int major, bool unsynchronised) {
  // The walk is bounded by the body's size.
  const FrameReadContext context{major, unsynchronised, tag.Size()};
  while (tag.Position() < context.tagEnd) {
    TagFacadePump();
    // The ID is only looked at here: no array of its own is made for it.
    char idBytes[4];
    if (!tag.ReadExactAt(tag.Position(), 4, idBytes)) break;
    const QByteArray id = QByteArray::fromRawData(idBytes, 4);
    if (!IsFrameId(id)) break;  // padding or damage
    // The read moved the position past the ID; stepping back lets ReadTag see the whole header.
    tag.Seek(tag.Position() - 4);
    auto frame = TagDispatcher(id);
    const qint64 before = tag.Position();
    // A frame whose ReadTag fails is dropped, and the walk goes on from wherever the reader
    // stopped.
    if (frame->ReadTag(tag, context)) fTagList.push_back(std::move(frame));
    // Stops a frame that consumed nothing from looping forever.
    if (tag.Position() <= before) break;
  }
}

void TID3v2Class::LoadVersion22Frames(core::ByteStream& tag) {
  constexpr qint64 kHeader22 = 6;
  qint64 at = 0;
  while (at + kHeader22 <= tag.Size()) {
    TagFacadePump();
    QByteArray header;
    if (!tag.ReadExactAt(at, kHeader22, header)) break;
    const QByteArray id = header.left(3);
    if (!IsFrameId(id)) break;
    // A three-byte big-endian size that is not syncsafe: bytes 00 01 00 give 256.
    const qint64 declared = static_cast<std::uint8_t>(header[3]) << 16 | static_cast<std::uint8_t>(header[4]) << 8 |
                            static_cast<std::uint8_t>(header[5]);
    const qint64 size = std::min(declared, tag.Size() - at - kHeader22);
    // A zero size, declared or left after the cap, ends the walk.
    if (size <= 0) break;
    QByteArray payload;
    if (!tag.ReadExactAt(at + kHeader22, size, payload)) break;
    // Advanced before conversion, so a frame that does not convert is skipped without stopping the
    // walk.
    at += kHeader22 + size;
    const ConvertedFrame converted = ConvertVersion22Frame(id, payload);
    if (converted.id.isEmpty()) continue;
    auto frame = TagDispatcher(converted.id);
    // The three-character ID is kept as OriginalID.
    frame->LoadConverted(converted.id, id, converted.payload);
    fTagList.push_back(std::move(frame));
  }
}

// --- Saving -------------------------------------------------------------------------------

qint64 TID3v2Class::PresentFramesSize() {
  qint64 total = 0;
  // Any version other than 4 is written as 3. It is set on every frame, deleted ones included,
  // before Size renders them, and RenderTag depends on it too.
  const int version = fVersionNumber == 4 ? 4 : 3;
  for (const auto& frame : fTagList) {
    frame->SetWriteVersion(version);
    if (!frame->DeleteTag()) total += frame->Size();
  }
  return total;
}

QByteArray TID3v2Class::RenderTag(qint64 tagSize) const {
  QByteArray tag = "ID3";
  tag += static_cast<char>(fVersionNumber == 4 ? 4 : 3);
  tag += '\0';  // revision
  tag += '\0';  // flags: no unsynchronisation, no extended header, no footer
  tag += SyncsafeEncode(static_cast<std::uint32_t>(tagSize), 4);
  tag.reserve(TTag::kHeaderSize + tagSize);
  for (const auto& frame : fTagList)
    if (!frame->DeleteTag()) tag += frame->Render();
  // Zero padding up to 10 + tagSize; frames longer than that are not cut.
  if (tag.size() < TTag::kHeaderSize + tagSize) tag += QByteArray(TTag::kHeaderSize + tagSize - tag.size(), '\0');
  return tag;
}

bool TID3v2Class::WriteRewritten(core::ByteStream& source, qint64 audioOffset, core::ByteStream& target,
                                 qint64 newTagSize) const {
  // A size of 0 writes no tag, which strips the tag from the copy.
  if (newTagSize > 0) {
    const QByteArray tag = RenderTag(newTagSize);
    if (!target.Write(tag.constData(), tag.size())) return false;
  }
  if (!source.Seek(audioOffset)) return false;
  QByteArray block(kCopyBlock, Qt::Uninitialized);
  for (qint64 left = source.Size() - audioOffset; left > 0;) {
    const qint64 n = source.Read(block.data(), std::min(left, kCopyBlock));
    // A short read before the expected end counts as failure, like a failed write.
    if (n <= 0 || !target.Write(block.constData(), n)) return false;
    left -= n;
    TagFacadePump();
  }
  return true;  // the rewrite's commit flushes the new file to disk
}

void TID3v2Class::Save() {
  // With removal set, no frame size is worked out.
  const qint64 frames = fRemoveID3v2 ? 0 : PresentFramesSize();
  const bool present = !fRemoveID3v2 && ID3v2_Present();
  // A footer's bytes belong to the old tag: in place they become padding.
  const qint64 oldArea = fID3v2Loaded ? tagBytes_ - TTag::kHeaderSize : 0;
  // The option is cleared for good when the old size is already a multiple of 4096, which includes
  // a file with no tag, where the size is 0.
  if (fForceRewrite && fID3v2Size % kPaddingUnit == 0) fForceRewrite = false;

  core::FileStream file;
  if (!file.Open(fFileName, core::FileStream::Mode::ReadWrite)) throw EID3LibException(file.ErrorText());
  // Neither an old tag nor a new one: the file is opened, so an unopenable file still throws, but
  // nothing is written.
  if (!fID3v2Loaded && !present) return;
  // A tag that claims more bytes than the file has is damaged: where the audio
  // starts is unknown, so nothing is rewritten.
  if (fID3v2Loaded && declaredBytes_ > file.Size())
    throw EID3LibSaveException(QStringLiteral("Can not write to file %1!").arg(fFileName));

  // In place needs a tag before and after, frames that fit, and no more than 4096 bytes left over.
  // With an old area of 6000, frames of 2500 leave 3500 and are written in place; frames of 1000
  // would leave 5000 and cause a rewrite.
  const bool inPlace = fID3v2Loaded == present && frames <= oldArea && oldArea - frames <= kPaddingUnit &&
                       !(fID3v2Loaded && fRemoveID3v2) && !fForceRewrite;
  if (inPlace) {
    // Rendered to the old area's size, so the audio keeps its offset.
    const QByteArray tag = RenderTag(oldArea);
    if (!file.WriteAt(0, tag) || !file.Flush())
      throw EID3LibSaveException(QStringLiteral("Can not write to file %1!").arg(fFileName));
    FinishSave(oldArea, true);
    return;
  }

  // Frames of 5000 bytes give (5000 / 4096 + 1) × 4096 = 8192; frames of exactly 4096 also give
  // 8192, and none give 4096.
  const qint64 newSize = present ? (frames / kPaddingUnit + 1) * kPaddingUnit : 0;
  core::SafeRewrite rewrite(fFileName, fTempExtension);
  if (!rewrite.Create())
    throw EID3LibSaveException(QStringLiteral("Could not create temporary file %1!").arg(rewrite.ErrorText()));
  // The audio starts where the old tag ends, as bounded by the file.
  if (!WriteRewritten(file, fID3v2Loaded ? tagBytes_ : 0, rewrite.Stream(), newSize))
    throw EID3LibSaveException(QStringLiteral("Can not write to temporary file %1!").arg(rewrite.TemporaryName()));
  file.Close();
  TagFacadePump();
  if (!rewrite.Commit([] { TagFacadePump(); }))
    throw EID3LibSaveException(QStringLiteral("Can not write to temporary file %1!").arg(rewrite.ErrorText()));
  FinishSave(newSize, newSize > 0);
}

void TID3v2Class::FinishSave(qint64 newSize, bool hasTag) {
  // Removal erases every frame; otherwise only those marked deleted go.
  std::erase_if(fTagList, [&](const auto& frame) { return fRemoveID3v2 || frame->DeleteTag(); });
  fID3v2Size = newSize;
  fID3v2Loaded = hasTag;
  tagBytes_ = declaredBytes_ = hasTag ? TTag::kHeaderSize + newSize : 0;
  // Revision 0 in the low byte: version 4 becomes 1024.
  fID3v2Version = hasTag ? (fVersionNumber == 4 ? 4 : 3) << 8 : 0;
  fChanged = false;
}

}  // namespace media::tags
