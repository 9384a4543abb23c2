#pragma once
// The frames of the ID3v2 tag at the start of a file as a list of frame
// objects, written back as a new tag: in place when they fit the old one,
// otherwise through a temporary file padded to a multiple of 4096 bytes.

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/byte_stream.h"
#include "media/tags/id3v2/id3v2_frame.h"

namespace media::tags {

class EID3LibException : public std::runtime_error {
 public:
  explicit EID3LibException(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString Message() const { return QString::fromStdString(what()); }
};
class EID3LibSaveException : public EID3LibException {
 public:
  using EID3LibException::EID3LibException;
};

// The frame class an ID is read into; TagDispatcher makes frames by it, so a
// frame read from a tag is of the class its ID names.
enum class FrameClass : std::uint8_t { UserText, Text, Url, Comment, Lyrics, Picture, Private, Unknown };
FrameClass FrameClassOf(const QByteArray& frameId);
// A new, empty frame of the class that handles FrameID.
std::unique_ptr<TTag> TagDispatcher(const QByteArray& frameId);

class TID3v2Class {
 public:
  // Loads the file's frames; throws EID3LibException when it cannot be read.
  explicit TID3v2Class(const QString& FileName);
  // An empty list for LoadFromStream.
  TID3v2Class();

  // --- Tag state -------------------------------------------------------------------
  QString FileName() const { return fFileName; }
  bool Changed() const { return fChanged; }
  bool ID3v2_Loaded() const { return fID3v2Loaded; }
  // The tag size from the header, without the 10 header bytes.
  qint64 ID3v2_Size() const { return fID3v2Size; }
  // Major version × 256 + revision.
  int ID3v2_Version() const { return fID3v2Version; }
  bool ID3v2_Present() const;
  // Bytes the tag takes at the start of the file: header, frames, padding and footer.
  qint64 TagBytesOnDisk() const { return tagBytes_; }

  // --- Options --------------------------------------------------------------------
  bool RemoveID3v2() const { return fRemoveID3v2; }
  void SetRemoveID3v2(bool remove) { fRemoveID3v2 = remove; }
  bool ForceRewrite() const { return fForceRewrite; }
  void SetForceRewrite(bool force) { fForceRewrite = force; }
  QString TempExtension() const { return fTempExtension; }
  void SetTempExtension(const QString& extension) { fTempExtension = extension; }
  int VersionNumber() const { return fVersionNumber; }
  void SetVersionNumber(int version) { fVersionNumber = version; }

  // --- Frames ------------------------------------------------------------------------
  int TagCount() const { return static_cast<int>(fTagList.size()); }
  TTag* GetTag(int Index) const;
  // Takes the frame, fills its descriptions and returns its index.
  int AddTag(std::unique_ptr<TTag> Frame);
  // Marks the frame for deletion; it goes at the next save.
  void DeleteTag(int Index);

  // --- Reading and writing ---------------------------------------------------------------
  void LoadFromStream(core::ByteStream& stream);
  // Writes the tag into the file; throws EID3LibSaveException (or EID3LibException
  // when the file cannot be opened). On any failure the file is unchanged.
  void Save();
  // The tag as written: header with TagSize, present frames, zero padding to TagSize + 10.
  QByteArray RenderTag(qint64 tagSize) const;
  // Writes the new tag and the audio of Source (from AudioOffset) into Target.
  bool WriteRewritten(core::ByteStream& source, qint64 audioOffset, core::ByteStream& target, qint64 newTagSize) const;

 private:
  void LoadFrames(core::ByteStream& tag, int major, bool unsynchronised);
  void LoadVersion22Frames(core::ByteStream& tag);
  qint64 PresentFramesSize();
  void FinishSave(qint64 newSize, bool hasTag);

  QString fFileName;
  bool fChanged = false;
  bool fID3v2Loaded = false;
  qint64 fID3v2Size = 0;
  int fID3v2Version = 0;
  bool fRemoveID3v2 = false;
  bool fForceRewrite = false;
  QString fTempExtension = QStringLiteral(".$$$");
  int fVersionNumber = 4;
  std::vector<std::unique_ptr<TTag>> fTagList;
  qint64 tagBytes_ = 0;       // bounded by the file
  qint64 declaredBytes_ = 0;  // as the header says
};

}  // namespace media::tags
