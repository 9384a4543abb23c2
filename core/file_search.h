#pragma once
// Recursive walk of one or more folder patterns on the calling thread, reporting
// every entry through events and pumping messages between entries.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace core {

// What the walk knows of one directory entry (names exactly as the file system
// has them, decoded by DecodeFileName: a name that is not UTF-8 keeps its
// bytes and leads back to its file).
struct FileEntryInfo {
  QString Name;          // the entry's own name, no folder
  bool IsDirectory = false;
  bool IsRegular = false;  // a plain file (through a link): not a folder, FIFO, device or dangling link
  bool IsSymlink = false;
  bool IsHidden = false;  // name starts with "."
  bool IsReadOnly = false;
  qint64 Size = 0;
  QDateTime LastWrite;   // in UTC (a local time would read the zone for every entry)
  QDateTime Created;     // birth time where the file system keeps one, else invalid; UTC
  bool Exists = false;   // false for the record of a folder that does not exist
};

// The record of the entry at Path (links followed for everything but
// IsSymlink), named Name. One statx, and a second one only for a link.
FileEntryInfo DescribeEntry(const QString& path, const QString& name);

class TFileSearches {
 public:
  // Folder (with trailing "/") and the entry.
  using TFindFileEvent = std::function<void(const QString& fullpath, const FileEntryInfo& info)>;
  using TChangeFolderEvent = TFindFileEvent;
  using TNotifyEvent = std::function<void(TFileSearches* sender)>;

  TFileSearches() = default;

  // Walks every pattern of SearchFile and returns when the walk is over.
  void Start();

  // Settings of the walk.
  bool RecurseSubFolders = true;
  // Set by a handler (or anyone on this thread) to end the walk.
  bool Stop = false;
  // Kept for callers; the walk reads neither.
  bool KeepFilesFound = false;
  bool Check4Duplicates = false;
  // One pattern ("/music/*.mp3") or several separated by ";", each later item a
  // mask (or relative path and mask) taken in the folder of the item before it.
  // Masks match file names ignoring case ("*", "?", and "*.*" for everything).
  QString SearchFile;

  // Events: every matching entry, each folder before its entries, the end.
  TFindFileEvent OnFileFind;
  TChangeFolderEvent OnChangeFolder;
  TNotifyEvent OnFinish;

  // Emptied at each start; the walk does not fill it.
  const QStringList& FilesFound() const { return filesFound_; }
  bool Searching() const { return searching_; }

  // The patterns SearchFile stands for, in order.
  static QStringList SplitPatterns(const QString& searchFile);
  // True when Name matches Mask ignoring case.
  static bool MatchesMask(const QString& name, const QString& mask);

 private:
  QStringList filesFound_;
  bool searching_ = false;
};

}  // namespace core
