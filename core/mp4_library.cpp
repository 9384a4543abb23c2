#include "core/mp4_library.h"

#include <QFileInfo>

#include "core/folders.h"

namespace core {

QString Mp4ReadLibraryFileName() { return QStringLiteral("mp4read.so"); }

bool Mp4ReadBinding::Load(const QString& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (loaded_) return true;
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    error_ = QStringLiteral("%1 not found").arg(path);
    return false;
  }
  library_.setFileName(path);
  // Resolving every symbol now turns a plug-in built against another TagLib
  // into a failed load instead of a crash in the middle of a tag read.
  library_.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  if (!library_.load()) {
    error_ = library_.errorString();
    return false;
  }
  Mp4ReadFunctions bound;
  QString missing;
#define MP4READ_BIND(name)                                                                  \
  bound.name = reinterpret_cast<decltype(bound.name)>(library_.resolve(#name));             \
  if (bound.name == nullptr && missing.isEmpty()) missing = QStringLiteral(#name);
  MP4READ_FUNCTIONS(MP4READ_BIND)
#undef MP4READ_BIND
  if (!missing.isEmpty()) {
    // Not the plug-in this program was built with: leave it unloaded.
    error_ = QStringLiteral("%1 lacks %2").arg(path, missing);
    library_.unload();
    return false;
  }
  functions_ = bound;
  loaded_ = true;
  error_.clear();
  return true;
}

bool Mp4ReadBinding::Loaded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loaded_;
}

QString Mp4ReadBinding::ErrorText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

namespace {
Mp4ReadBinding& ProgramBinding() {
  static Mp4ReadBinding binding;
  return binding;
}
}  // namespace

bool LoadMp4ReadLibrary() {
  Mp4ReadBinding& binding = ProgramBinding();
  if (binding.Loaded()) return true;
  return binding.Load(PluginsFolder + Mp4ReadLibraryFileName());
}

const Mp4ReadFunctions& Mp4ReadLibrary() { return ProgramBinding().Functions(); }

}  // namespace core
