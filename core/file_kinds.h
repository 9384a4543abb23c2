#pragma once
// What kind of file a name stands for, by its extension (ignoring case).

#include <QString>
#include <QStringList>

#include <functional>

namespace core {

// ---- tables (lower-case extensions with their dot) ---------------------------
const QStringList& PlayableAudioExtensions();
const QStringList& Mp4FamilyExtensions();
const QStringList& PlaylistExtensions();
const QStringList& ImageExtensions();

// ---- the MP4 tag library ---------------------------------------------------------
// The MP4 family is playable only while the MP4 tag library is loaded; the
// library binding installs a probe that answers whether it is (loading it on
// first use). Without a probe, or with an empty one, the answer is false.
using Mp4LibraryProbe = std::function<bool()>;
void SetMp4LibraryProbe(Mp4LibraryProbe probe);

// ---- kinds -----------------------------------------------------------------------------
// An MP4-family extension gives the probe's answer; any other is looked up in
// the playable-audio table.
bool IsAudioFile(const QString& path);
bool IsPlaylistFile(const QString& path);
bool IsImageFile(const QString& path);
// The text contains, ignoring case, ".asf", ".pls", ".m3u", ".asx" or "mms://";
// an empty or "-" text is never an address.
bool IsStreamAddress(const QString& text);

}  // namespace core
