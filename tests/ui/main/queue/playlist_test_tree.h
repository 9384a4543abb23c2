#pragma once
// A small folder tree of songs and playlists for the playlist file tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "tests/support/fixtures.h"
#include "tests/support/peer_tools.h"

namespace test_support {

class PlaylistTree {
 public:
  PlaylistTree() { EXPECT_TRUE(dir_.isValid()); }

  // The tree's root folder, without a trailing "/".
  QString root() const { return dir_.path(); }
  QString path(const QString& relative) const { return dir_.path() + u'/' + relative; }

  // An empty file is enough where only the name is looked up.
  QString touch(const QString& relative) const {
    WriteFileBytes(path(relative), {});
    return path(relative);
  }

  // A short real MP3, for peers that decode what a playlist names.
  QString song(const QString& relative) const {
    QDir().mkpath(QFileInfo(path(relative)).absolutePath());
    const ToolResult made =
        RunTool(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=0.2", path(relative)});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    return path(relative);
  }

  // Bytes with every "@" replaced by the root folder.
  QByteArray rooted(QByteArray bytes) const { return bytes.replace('@', root().toUtf8()); }

 private:
  QTemporaryDir dir_;
};

// Root may write into read-only folders, so tests of them cannot run as root.
inline bool RunningAsRoot() { return ::geteuid() == 0; }

}  // namespace test_support
