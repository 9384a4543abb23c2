#pragma once
// Which reader and writer the tag facade runs for a file's extension, and
// the merge of a format's tag kinds behind the one the options prefer.

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

#include "core/byte_stream.h"
#include "core/directory_lookups.h"
#include "core/tag_record.h"
#include "media/tags/album_key.h"
#include "media/tags/headers/containers.h"
#include "media/tags/tag_kind_fields.h"
#include "media/tags/tag_options.h"

namespace media::tags {

struct FormatReadContext {
  core::TTAGRec& rec;
  const TVersionTag& version;
  const core::FindData& info;
  QByteArray& picture;           // the embedded picture the readers met
  const AlbumKeyScheme& scheme;  // the album key's, read once for the whole read
  // The file, opened by the facade for a format whose entry says it reads
  // from an open file; nullptr when the facade could not open it (the
  // reader then opens it by name and meets the same failure).
  core::FileStream* stream = nullptr;
};

struct FormatWriteContext {
  const core::TTAGRec& rec;
  const TVersionTag& version;
  KindWriteOptions options;
};

struct FormatEntry {
  const char* extension;  // with its dot, lower case
  void (*read)(const QString& file, FormatReadContext& context);
  // True when every tag kind was saved or removed as asked; nullptr for
  // formats that hold no tags.
  bool (*write)(const QString& file, const FormatWriteContext& context);
  // The reader takes the file the facade opened (FormatReadContext::stream),
  // so the facade describes the file from that open instead of walking its
  // path a second time.
  bool readsOpenFile = false;
  // The container the format's files are; Unknown for a bare stream (MPEG,
  // ADTS), which has no mark of its own.
  Container content = Container::Unknown;
};

// The entry for the file's extension (ignoring case); nullptr when none.
const FormatEntry* FindFormat(const QString& file);

// The container File's bytes positively are when it is another than Format
// names (a FLAC file named ".mp3"); nullopt when it is that one, or nothing
// known, or cannot be read. The writer of the extension's format would
// damage such a file, so it is not written.
std::optional<Container> ForeignContainer(const QString& file, const FormatEntry& format);

// One tag kind of a merging format, as read from the file.
struct KindSource {
  bool TVersionTag::*option;  // prefers the kind when reading
  bool exists;
  QString text;  // the tag text the kind gives
  // Gathered only for a kind the file has: most files lack two of three.
  std::optional<core::TTAGRec> fields;
  // The kind's artist is only its album artist standing in for a missing one:
  // it counts after every kind's own artist.
  bool artistFallsBack = false;
};
// A kind whose fields are gathered from Tag when Exists.
template <class Tag>
KindSource KindOf(bool TVersionTag::*option, const Tag& tag, bool exists, const QString& text) {
  KindSource kind{option, exists, text, std::nullopt};
  if (exists) kind.fields = FieldsOf(tag);
  return kind;
}
// The ID3v2 tag as a kind to merge, its stand-in artist held back.
KindSource Id3v2Kind(bool TVersionTag::*option, TID3v2& tag, const QString& text);
// The preferred kind (the first whose option is on and that exists) merged
// first, then every existing kind in the fixed order.
void MergeKinds(core::TTAGRec& rec, const TVersionTag& version, const std::array<KindSource, 3>& kinds);

// Dates, archive flag and (WithSize) size from the file information.
void CopyFileInfo(core::TTAGRec& rec, const core::FindData& info, bool withSize);

// Per-format readers and writers of the table.
// ".aac", ".mp3" and Musepack: ID3v2, APEv2 and ID3v1 merged alike.
void ReadAac(const QString& file, FormatReadContext& context);
void ReadMp3(const QString& file, FormatReadContext& context);
void ReadMusepack(const QString& file, FormatReadContext& context);
void ReadMonkey(const QString& file, FormatReadContext& context);
void ReadFlac(const QString& file, FormatReadContext& context);
void ReadOgg(const QString& file, FormatReadContext& context);
void ReadMp4(const QString& file, FormatReadContext& context);
void ReadWma(const QString& file, FormatReadContext& context);
void ReadWavPack(const QString& file, FormatReadContext& context);
void ReadWav(const QString& file, FormatReadContext& context);
void ReadCdTrack(const QString& file, FormatReadContext& context);

bool WriteMpegLike(const QString& file, const FormatWriteContext& context);
bool WriteMonkey(const QString& file, const FormatWriteContext& context);
bool WriteFlac(const QString& file, const FormatWriteContext& context);
bool WriteOgg(const QString& file, const FormatWriteContext& context);
bool WriteMp4(const QString& file, const FormatWriteContext& context);
bool WriteWma(const QString& file, const FormatWriteContext& context);
bool WriteWavPack(const QString& file, const FormatWriteContext& context);

}  // namespace media::tags
