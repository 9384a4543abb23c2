#pragma once
// The attributes of a WMA file as the tag classes use them: read into
// TTagsData by name, written back attribute by attribute (platform/wma).

#include <QString>
#include <cstdint>

#include "platform/wma/metadata_editor.h"

namespace media::tags {

struct TTagsData {
  QString AlbumRating;
  QString Rating;
  QString Quality;
  QString Volume;
  QString Gain;
  QString PlayCount;
  QString Encoder;
  QString Version;
  QString Genre;
  QString Author;
  QString Title;
  QString Album;
  QString AlbumArtist;
  QString Composer;
  QString Conductor;
  QString Performer;
  QString Comments;
  QString Lyrics;
  QString Memo;
  QString Originalyear;
  QString Group;
  QString Mood;
  QString Occasion;
  QString Compilation;
  QString volumepeak;
  QString gainpeak;
  QString Url;
  QString Track;
  QString Tracks;
  QString Disc;
  QString Discs;
  // WM/PartOfSet as stored: the disc, often with its total ("2/3").
  QString PartOfSet;
  QString Year;
  QString CopyRight;
  QString BPM;
  bool HasLyrics = false;
  bool HasMemo = false;
  bool HasLinks = false;
  std::uint32_t BitRate = 0;   // bit/s
  std::uint32_t FileSize = 0;  // bytes (low 32 bits)
  std::uint32_t Duration = 0;  // milliseconds
  bool VBR = false;
};

class TWMATagEditor {
 public:
  // Reads the file's attributes into TagsData (cleared first); false when the
  // file cannot be opened as a WMA file.
  bool LoadFromFile(const QString& FileName);
  // Writes TagsData to the file's attributes; false when the file cannot be
  // opened or the changes were not written.
  bool SaveToFile(const QString& FileName);
  QString LastError() const { return lastError_; }

  TTagsData TagsData;
  // Options of a save: every picture (WM/Picture) goes; every stored
  // attribute no field is read from goes (pictures stay unless they go too).
  bool RemovePictures = false;
  bool RemoveOthers = false;
  // The first audio stream's format as the last load found it; kept when the
  // file was refused (an encrypted file still tells its format).
  platform::wma::StreamFormat Format;

 private:
  QString lastError_;
};

}  // namespace media::tags
