#pragma once
// Path texts. Two kinds of path meet here and are never mixed up:
//  - paths that came from the file system, a library row or the user are kept
//    exactly and compared exactly (Linux names are case-sensitive bytes);
//  - names the program generates or the user types (organize, rename, rip and
//    convert targets, picture files, saved playlists and libraries) are
//    cleaned one component at a time, keeping their case, and joined under a
//    root folder they can never leave.
// Folder texts end in "/". "\" is the folder separator of templates and
// settings; it becomes "/" when a generated path is cleaned.

#include <QChar>
#include <QString>
#include <QStringList>

namespace core {

// ---- limits of Linux file systems ------------------------------------------------
inline constexpr int kMaxNameBytes = 255;   // one component, UTF-8 bytes
inline constexpr int kMaxPathBytes = 4095;  // a whole path, UTF-8 bytes

// ---- generated names ----------------------------------------------------------------

// One generated file or folder name, made safe and portable:
//  control characters (NUL included) dropped; "#0#0" -> "#0";
//  the private-use characters U+F780..U+F7FF, which stand for raw bytes in
//  names read from the disk (native_names), replaced by "_" in a value, so a
//  name made from a value is made from its text; a name the disk gave keeps
//  its bytes;
//  characters Windows-family drives refuse replaced, so copies to FAT, NTFS and
//  SMB drives and portable players keep their names:
//    "\"" -> "'", "*" -> "+", "/" -> "-", "\\" -> "-", ":" -> "-", "<" -> "[",
//    ">" -> "]", "?" -> "¿", "|" -> "^";
//  trailing dots, blanks and commas removed (so "." and ".." cannot survive);
//  cut to kMaxNameBytes keeping the extension. The case is kept as given.
// A name that had characters but leaves nothing becomes "_"; an empty name stays empty.
enum class NameText {
  Value,     // a tag, web or typed value: made from its text
  DiskName,  // a name the disk gave (a song's file name): its raw bytes stay
};
QString CleanFileNameComponent(const QString& name, NameText text = NameText::Value);

// A generated path: "\" and "/" both separate components, a leading separator
// (absolute path) is kept, empty components are dropped, and every component
// is cleaned by CleanFileNameComponent (so the result has no "." or ".."
// component; the case is kept). A trailing separator is kept.
// Use it only for text the program generated as a whole, whose values were
// cleaned one by one already (raw bytes in it came from the disk and stay);
// to put generated names under an existing folder use JoinUnderRoot, which
// keeps the root exact.
QString CleanFileName(const QString& path);

// Root (kept exactly) + the cleaned Components joined by "/"; a component may
// itself hold "\" or "/" separators (a template's folder levels), each level
// cleaned on its own as CleanFileName cleans it. Empty components are
// skipped. The result is empty when Root is empty or when it would not lie
// under Root.
QString JoinUnderRoot(const QString& root, const QStringList& components);

// ---- parts of a path (kept exactly, never lower-cased) --------------------------------

// The folder part with its trailing "/"; empty for a bare name.
QString ExtractCleanPath(const QString& path);
// The name after the last "/".
QString ExtractCleanName(const QString& path);
// The name of the folder that holds Path: "/music/band/gold.mp3" -> "band".
QString ExtractLastFolderName(const QString& path);
// The extension of the last component with its dot, lower-cased; empty when none.
QString ExtractLowerExt(const QString& path);
// "/" appended when missing, then every "//" collapsed; an empty text stays
// empty (it must not turn into the root folder).
QString AddTrailingDelimiter(const QString& path);
// One trailing "/" removed; the root "/" itself is kept.
QString StripTrailingDelimiter(const QString& path);

// ---- other texts ------------------------------------------------------------------------

// Every occurrence of Old replaced by New, ignoring case unless CaseSensitive;
// an empty Old changes nothing.
QString ReplaceText(const QString& text, const QString& oldText, const QString& newText,
                    bool caseSensitive);

// Folder + FileName, kept within the limits above. When the name is longer than
// kMaxNameBytes or the whole path longer than kMaxPathBytes, the name is cut
// keeping its extension and, before it, " - " and the first cover word the
// name contains (so the album-art search still recognises a picture), and
// message "101" is shown; a missing Folder too long to hold any name shows
// "100" first. Folder always stays in the result. Album and Artist are unused.
QString FitTargetPath(const QString& folder, const QString& fileName, const QString& album,
                      const QString& artist);

// The lower-case file extensions the album-art search may strip from names
// (filled from the general settings by ParseListSetting). Compare with
// Qt::CaseInsensitive. Main thread only.
extern QStringList FileAssociations;

// When Text is neither empty nor "-", List is emptied and receives the
// trimmed, lower-cased items between Separators, empty items skipped; an
// empty or "-" Text leaves List as it is.
void ParseListSetting(QStringList& list, const QString& text, QChar separator);

}  // namespace core
