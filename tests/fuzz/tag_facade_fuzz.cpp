// libFuzzer target: the tag facade over any file: the first byte picks the
// extension (and so the format's readers), the rest is the file, read through
// TVELQTag as the library scan reads a song.
#include <QCoreApplication>
#include <QFileInfo>

#include "core/folders.h"
#include "media/tags/tag_facade.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every extension the facade reads.
  static const QStringList extensions = {".aac", ".ape", ".cda", ".fla", ".flac", ".ogg", ".mp3", ".m4a",
                                         ".m4b", ".mp4", ".mpc", ".mpp", ".mp+",  ".wav", ".wma", ".wv"};
  static std::vector<std::unique_ptr<fuzz::ScratchFile>> files;
  if (files.empty()) {
    static int argc = 1;
    static char name[] = "orbelanto_tag_facade_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
#ifdef ORBELANTO_MP4READ_PLUGIN
    core::PluginsFolder = QFileInfo(QStringLiteral(ORBELANTO_MP4READ_PLUGIN)).absolutePath() + u'/';
#endif
    for (const QString& extension : extensions) files.push_back(std::make_unique<fuzz::ScratchFile>(extension));
  }
  fuzz::Input input(data, size);
  fuzz::ScratchFile& file = *files[input.Byte() % files.size()];
  const QString& path = file.Write(input.Rest());
  media::tags::TVELQTag tag;
  tag.ReadFilename(path);
  tag.TAG();
  return 0;
}
