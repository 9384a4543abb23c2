#pragma once
// Real M4A files for the plug-in's tests: made by ffmpeg (AAC or ALAC, the
// movie box before or after the media data) and tagged by mutagen with every
// kind of item the plug-in reads, or by ffmpeg itself.

#include <QString>
#include <QStringList>

namespace mp4read_tests {

struct RealFile {
  const char* label;  // names the generated file: one label, one kind
  QStringList codec;  // ffmpeg's arguments for the audio
  bool faststart;     // the movie box before the media data
  bool taggedByMutagen;
};

extern const RealFile kAacMutagen;
extern const RealFile kAacMutagenFaststart;

// A fresh copy of the kind at Path (generated once per test run); returns Path.
QString Generated(const RealFile& kind, const QString& path);

}  // namespace mp4read_tests
