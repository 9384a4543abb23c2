#pragma once
// Real audio files for the tag facade tests: made once per run with sox,
// lame, flac, oggenc, wavpack and ffmpeg, tagged and read back with mutagen
// (and id3v2 for ID3v1 records), decoded with ffmpeg to prove the audio kept.

#include <QJsonObject>
#include <QString>

namespace facade_tests {

// A fresh untagged copy of the generated file of Ext ("mp3", "aac", "flac",
// "ogg", "wv", "m4a", "wma", "wav") at Path; fails the test when it cannot.
void CopyFixture(const QString& ext, const QString& path);

// The song values the peer tools write: texts, track 3 of 12, disc 1 of 2.
QJsonObject SongValues();

// Writes Values into the file with mutagen as Kind: "id3v23", "id3v24",
// "ape", "vorbis" (FLAC or Ogg by extension), "mp4" or "asf".
void TagWith(const QString& path, const QString& kind, const QJsonObject& values);
// Values may add "raw" (an object of item name -> text, for "ape" and
// "vorbis"), "binary" (item name -> hex bytes of a binary item, for "ape")
// and "picture" (picture bytes, for ID3v2).
// An ID3v1 record by id3v2 -1 with the title, artist and genre number.
void Id3v1With(const QString& path, const QString& title, const QString& artist, const QString& genre = {});

// What mutagen reads from Kind ("id3v2", "id3v1", "ape", "vorbis", "mp4",
// "asf", or "info" for the stream alone): the fields as in SongValues, and
// "_length" (ms), "_rate", "_channels", "_bitrate" (kbit/s) for the stream.
// "vorbis" and "ape" also give "_keys" (the item names), "vorbis" "present"
// (any comment); "id3v2" gives "version", "pictures" and "apic" (per APIC
// frame: "type", "mime", "desc", "data" in hex). Empty when the file holds no such tag.
QJsonObject ReadWith(const QString& path, const QString& kind);

// The MD5 ffmpeg gives of the decoded audio.
QString DecodedMd5(const QString& path);

// The plug-in folder of the MP4 reader set for the tests.
void UseTestPlugins();

}  // namespace facade_tests
