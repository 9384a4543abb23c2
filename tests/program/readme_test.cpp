// The README's table of environment variables names every ORBELANTO_*
// variable the program's sources read.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// Returns the file's text read as UTF-8, or an empty string when it cannot be opened, so a missing
// README fails the assertion below rather than the scan.
QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(Readme, NamesEveryEnvironmentVariableTheProgramReads) {
  const QString root = QStringLiteral(ORBELANTO_SOURCE_DIR "/");
  const QString readme = ReadText(root + "README.md");
  ASSERT_FALSE(readme.isEmpty());
  // Only names in double quotes count, as a source reads a variable through a string literal; each
  // must then appear as a README table cell of the form "| `NAME` |".
  const QRegularExpression variable(QStringLiteral("\"(ORBELANTO_[A-Z0-9_]+)\""));
  QSet<QString> read;
  for (const char* folder : {"core", "media", "platform", "ui", "program", "updater", "plugins"}) {
    QDirIterator it(root + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString text = ReadText(it.next());
      for (const QRegularExpressionMatch& m : variable.globalMatch(text)) read.insert(m.captured(1));
    }
  }
  // If the folders or the pattern stopped matching, the set would be empty and the loop below
  // would pass without checking anything; this known name rules that out.
  EXPECT_TRUE(read.contains("ORBELANTO_LYRICS_SITES")) << "the scan finds the variables";
  for (const QString& name : read)
    EXPECT_TRUE(readme.contains("| `" + name + "` |")) << name.toStdString() << " is missing from the README's table";
}

}  // namespace
