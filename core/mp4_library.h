#pragma once
// The MP4 tag plug-in, loaded at run time from the plug-ins folder and bound
// function by function. MP4-family files are playable and taggable only while
// it is loaded. The plug-in is accepted only when every function binds (a
// build that lacks one is not ours); once loaded it stays loaded for the run.

#include <QLibrary>
#include <QString>

#include <mutex>

#include "plugins/mp4read/mp4read.h"

namespace core {

// One entry point per function of the plug-in, named as exported; all null
// while the plug-in is not loaded.
struct Mp4ReadFunctions {
#define MP4READ_ENTRY(name) decltype(&::name) name = nullptr;
  MP4READ_FUNCTIONS(MP4READ_ENTRY)
#undef MP4READ_ENTRY
};

// The plug-in's file name in the plug-ins folder.
QString Mp4ReadLibraryFileName();

// One load of one plug-in file. Load keeps trying until it succeeds, so a
// plug-in put in place later is still found.
class Mp4ReadBinding {
 public:
  // True while loaded: at once when it already is; otherwise the file at Path
  // (when it exists) is loaded and accepted only when every function binds.
  bool Load(const QString& path);
  bool Loaded() const;
  // The bound functions; every one set while Loaded().
  const Mp4ReadFunctions& Functions() const { return functions_; }
  // Why the last attempt failed, for diagnostics.
  QString ErrorText() const;

 private:
  mutable std::mutex mutex_;
  QLibrary library_;
  Mp4ReadFunctions functions_;
  bool loaded_ = false;
  QString error_;
};

// The program's binding of PluginsFolder + Mp4ReadLibraryFileName(); true while
// the plug-in is loaded. Safe from any thread.
bool LoadMp4ReadLibrary();
// The program's bound functions (all null until LoadMp4ReadLibrary succeeds).
const Mp4ReadFunctions& Mp4ReadLibrary();

}  // namespace core
