/*
 * Sorts a path into a kind by its lower-cased extension, matched against fixed tables that are
 * built once as function-local statics. The MP4 family is judged by a probe, not a table: the
 * probe lives in one static std::function that starts empty until SetMp4LibraryProbe fills it.
 * IsStreamAddress looks for its marks anywhere in the text, not only at the end.
 */
#include "core/file_kinds.h"

#include "core/path_text.h"
#include "core/value_helpers.h"

#include <utility>

namespace core {

namespace {

Mp4LibraryProbe& mp4Probe() {
  static Mp4LibraryProbe probe;
  return probe;
}

// A name with no extension gives an empty one, which never matches.
bool inTable(const QStringList& table, const QString& path) {
  const QString ext = ExtractLowerExt(path);
  return !ext.isEmpty() && table.contains(ext);
}

}  // namespace

const QStringList& PlayableAudioExtensions() {
  static const QStringList table = {".aac", ".aiff", ".ape", ".cda", ".fla", ".flac",
                                    ".ogg", ".m4a",  ".m4b", ".mp3", ".mp4", ".mpc",
                                    ".mpp", ".wav",  ".wma", ".wv"};
  return table;
}

const QStringList& Mp4FamilyExtensions() {
  static const QStringList table = {".aac", ".m4a", ".m4b", ".m4c", ".mp4"};
  return table;
}

const QStringList& PlaylistExtensions() {
  static const QStringList table = {".asx", ".m3u", ".pls", ".asf"};
  return table;
}

const QStringList& ImageExtensions() {
  static const QStringList table = {".jpg", ".jpeg", ".png", ".bmp"};
  return table;
}

void SetMp4LibraryProbe(Mp4LibraryProbe probe) { mp4Probe() = std::move(probe); }

bool IsAudioFile(const QString& path) {
  // ".aac" and ".mp4" sit in both tables; checking the MP4 family first lets the probe alone
  // decide them.
  if (inTable(Mp4FamilyExtensions(), path)) {
    const Mp4LibraryProbe& probe = mp4Probe();
    // An empty probe gives false without being called.
    return probe && probe();
  }
  return inTable(PlayableAudioExtensions(), path);
}

bool IsPlaylistFile(const QString& path) { return inTable(PlaylistExtensions(), path); }

bool IsImageFile(const QString& path) { return inTable(ImageExtensions(), path); }

bool IsStreamAddress(const QString& text) {
  static const QStringList marks = {".asf", ".pls", ".m3u", ".asx", "mms://"};
  for (const QString& mark : marks) {
    if (TextContains(mark, text) > 0) return true;
  }
  return false;
}

}  // namespace core
