#pragma once
// Album-art files: what kind of picture a file really holds, giving a picture
// file the extension of its content, and finding the picture of an album in
// its folder, by fixed names first and then by a search that strips album,
// artist, year, noise and cover words from every picture name there.
//
// Names are matched ignoring case and always returned as the file system
// spells them. Safe on any thread: the library scan makes thumbnails on
// worker threads.

#include <QString>
#include <QStringList>
#include <functional>

namespace core {

// Picture type codes (platform::image::ImageType); a negative code is a file
// of that type whose extension says otherwise; 0 is no loadable picture.
inline constexpr int kPictureNone = 0;
inline constexpr int kPictureBmp = 1;
inline constexpr int kPictureJpeg = 2;
inline constexpr int kPicturePng = 4;
inline constexpr int kPictureGif = 8;

// The core does not decode pictures itself (that needs Qt Gui): the program
// installs a check by platform::image::DecodeImageFile (of the native name)
// here. Without a check a file whose header is right counts as a picture.
using PictureDecodeCheck = std::function<bool(const QString& path)>;
void SetPictureDecodeCheck(PictureDecodeCheck check);

// The type code of the picture in the file at Path, by its first bytes, and
// only when it also decodes. A missing, empty or unopenable file, a folder or
// any other special file gives 0. The last answer is remembered for its path,
// file size and modification time, so a file rewritten in place is read again.
int DetectImageType(const QString& path);

// Path with its extension replaced by Extension ("a.jpeg" -> "a.png"), or
// Extension appended when the name has none.
QString ReplaceExtension(const QString& path, const QString& extension);

// For an existing file with a picture extension: when its content is another
// picture type, it is renamed to the extension of its content; Path changes
// only when that rename worked. True for every existing file with a picture
// extension (renamed or not), false otherwise.
bool FixImageExtension(QString& path);
// For an existing file whose content is a picture of any type: the extension
// becomes that of its content (used on downloaded art). A name that differs
// only in the case of its extension is left alone; Path changes only when the
// rename worked.
void ForceImageExtension(QString& path);

// The album's picture file in Folder (with its trailing "/"): the first that
// exists of "<album> - empty.jpg", "<album> - front.jpeg", " - front.jpg",
// " - front.gif", " - front.bmp", then, only when the folder is the album's own,
// "folder.jpg" and "cover.jpg", then "<album>.jpg" (album = one cleaned name
// component); with Search, the first of SearchAlbumArtFiles, first with the
// short cover-word table and then with the full one, else the empty text.
// Without Search and with nothing found, the result is Folder itself.
QString FindAlbumArtFile(bool sharedFolder, bool search, const QString& folder, const QString& artist,
                         const QString& album, const QString& year);

// Candidate picture files of Folder, full paths, best first. In a shared
// folder a name must start with the album name and be nothing but album,
// artist, year, noise and cover words (a number may remain); in a folder of
// its own every picture file counts. Limited caps the list at 200 entries and
// lets names without a picture extension take part; All asks for every
// candidate and strips the full cover-word tables. When two or more pictures
// were counted, a placeholder whose name ends in "empty.jpg" goes to the Trash
// and leaves the list.
QStringList SearchAlbumArtFiles(bool sharedFolder, bool limited, bool all, const QString& folder, const QString& artist,
                                const QString& album, const QString& year);

// "*" matches any run of characters (none too), "?" exactly one, every other
// character itself (exact case); text and pattern must end together.
bool WildcardMatch(const QString& text, const QString& pattern);

}  // namespace core
