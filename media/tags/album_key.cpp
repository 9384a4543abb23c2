#include "media/tags/album_key.h"

#include <initializer_list>

#include "core/crc.h"
#include "core/path_text.h"

namespace media::tags {

std::atomic<bool> IndexOnDirectory = false;
std::atomic<bool> IndexWithoutDirectory = false;

AlbumKeyScheme AlbumKeyScheme::Current() { return {IndexOnDirectory.load(), IndexWithoutDirectory.load()}; }

namespace {
const QString kSeparator = QStringLiteral(" - ");

// The key of the pieces joined. Only A..Z are lowered: the key of an album
// stored under one locale must be the key computed under any other.
QString KeyOf(std::initializer_list<QStringView> pieces) {
  std::uint32_t crc = core::kCrcStart;
  for (QStringView piece : pieces) crc = core::ContinueCrcOfWideText(crc, piece, true);
  return core::CrcText(crc);
}

// The name of the file's folder, as ExtractLastFolderName gives it, without
// copies: it is only hashed.
QStringView LastFolderName(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0) return {};
  const QStringView folder = QStringView(path).first(slash);
  return folder.mid(folder.lastIndexOf(u'/') + 1);
}

const QString& AlbumArtistOf(const core::TTAGRec& tag) {
  // A lone "-" is a value here, so it does not fall back to the artist.
  return tag.albumartist.isEmpty() ? tag.artist : tag.albumartist;
}
}  // namespace

QString MakeAlbumIndexArtist(const core::TTAGRec& Tag) { return KeyOf({AlbumArtistOf(Tag), kSeparator, Tag.album}); }

QString MakeAlbumIndexFolderArtist(const core::TTAGRec& Tag) {
  return KeyOf({LastFolderName(Tag.filename), kSeparator, AlbumArtistOf(Tag), kSeparator, Tag.album});
}

QString MakeAlbumIndexFolder(const core::TTAGRec& Tag) { return KeyOf({core::ExtractCleanPath(Tag.filename)}); }

QString MakeAlbumIndex(const core::TTAGRec& Tag, const AlbumKeyScheme& Scheme) {
  if (Scheme.onDirectory) return MakeAlbumIndexFolder(Tag);
  if (Scheme.withoutDirectory) return MakeAlbumIndexArtist(Tag);
  return MakeAlbumIndexFolderArtist(Tag);
}

QString MakeAlbumIndex(const core::TTAGRec& Tag) { return MakeAlbumIndex(Tag, AlbumKeyScheme::Current()); }

QStringList AlbumIndexLookupKeys(const core::TTAGRec& Tag) {
  return AlbumIndexLookupKeys(Tag, AlbumKeyScheme::Current());
}

QStringList AlbumIndexLookupKeys(const core::TTAGRec& Tag, const AlbumKeyScheme& Scheme) {
  QStringList keys;
  for (const QString& key : {MakeAlbumIndex(Tag, Scheme), MakeAlbumIndexArtist(Tag), MakeAlbumIndexFolderArtist(Tag),
                             MakeAlbumIndexFolder(Tag)})
    if (!keys.contains(key)) keys.append(key);
  return keys;
}

}  // namespace media::tags
