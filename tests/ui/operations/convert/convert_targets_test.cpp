// Where each converted song goes in the three modes, over a made-up disk.

#include "ui/operations/convert/convert_targets.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace ui::convert;

PathTaken Disk(const QStringList& paths) {
  const QSet<QString> set(paths.begin(), paths.end());
  return [set](const QString& path) { return set.contains(path) || set.contains(path + '/'); };
}

TEST(ConvertTargetsTest, EachModesNames) {
  const struct {
    ConvertMode mode;
    QString extension;
    QStringList disk;
    QStringList sources;
    QStringList targets;
  } cases[] = {
      // Keep: the song's own name counts as taken.
      {ConvertMode::Keep, ".flac", {"/m/a/a.flac"}, {"/m/a/a.flac"}, {"/m/a/a [1].flac"}},
      {ConvertMode::Keep, ".flac", {"/m/a/a.flac", "/m/a/a [1].flac"}, {"/m/a/a.flac"}, {"/m/a/a [2].flac"}},
      {ConvertMode::Keep, ".flac", {"/m/a/a.mp3"}, {"/m/a/a.mp3"}, {"/m/a/a.flac"}},
      // Replace: the same extension replaces the song itself; another file is never replaced.
      {ConvertMode::Replace, ".flac", {"/m/a/a.flac"}, {"/m/a/a.flac"}, {"/m/a/a.flac"}},
      {ConvertMode::Replace, ".flac", {"/m/a/a.mp3"}, {"/m/a/a.mp3"}, {"/m/a/a.flac"}},
      {ConvertMode::Replace, ".flac", {"/m/a/a.mp3", "/m/a/a.flac"}, {"/m/a/a.mp3"}, {"/m/a/a [1].flac"}},
      // Two songs of one run never get one name: a.mp3 and a.ogg both to FLAC.
      {ConvertMode::Replace, ".flac", {"/m/a/a.mp3", "/m/a/a.ogg"}, {"/m/a/a.mp3", "/m/a/a.ogg"},
       {"/m/a/a.flac", "/m/a/a [1].flac"}},
      // Copy: the first song's folder numbered; songs of one name from two folders apart.
      {ConvertMode::Copy, ".mp3", {"/m/x/01.flac", "/m/y/01.flac", "/m/x [1]/"}, {"/m/x/01.flac", "/m/y/01.flac"},
       {"/m/x [2]/01.mp3", "/m/x [2]/01 [1].mp3"}},
      // Names the file system gave are kept exactly, odd bytes and case included.
      {ConvertMode::Keep, ".Ogg", {}, {QString::fromUtf8("/m/Ä/Mix\uF7E9: Live.MP3")},
       {QString::fromUtf8("/m/Ä/Mix\uF7E9: Live.Ogg")}},
      // A song without a name part keeps its dot name.
      {ConvertMode::Keep, ".flac", {}, {"/m/a/.hidden"}, {"/m/a/.hidden.flac"}},
  };
  for (const auto& c : cases) {
    ConvertTargets targets(c.mode, c.extension, Disk(c.disk));
    QStringList got;
    for (const QString& source : c.sources) got << targets.TargetFor(source);
    EXPECT_EQ(got, c.targets) << c.sources.join(", ").toStdString();
  }
}

TEST(ConvertTargetsTest, TheCopyFolderIsFixedByTheFirstSong) {
  ConvertTargets targets(ConvertMode::Copy, ".flac", Disk({"/m/a/1.mp3"}));
  EXPECT_EQ(targets.TargetFor("/m/a/1.mp3"), "/m/a [1]/1.flac");
  EXPECT_EQ(targets.CopyFolder(), "/m/a [1]/");
  EXPECT_EQ(targets.TargetFor("/elsewhere/b/2.mp3"), "/m/a [1]/2.flac");
  EXPECT_TRUE(ConvertTargets(ConvertMode::Copy, ".flac", Disk({})).TargetFor("/1.mp3").isEmpty())
      << "the root folder has no copy beside it";
}

TEST(ConvertTargetsTest, TemporaryNamesStayHiddenBesideTheTargetWithTheExtensionLast) {
  const QString name = TemporaryTargetName("/m/a/01 - Song.flac", Disk({}));
  EXPECT_TRUE(name.startsWith("/m/a/.01 - Song.part-")) << name.toStdString();
  EXPECT_TRUE(name.endsWith(".flac"));
  EXPECT_NE(name, TemporaryTargetName("/m/a/01 - Song.flac", Disk({})));
  const QString longName = TemporaryTargetName("/m/" + QString(250, 'x') + ".mp3", Disk({}));
  EXPECT_LE(longName.mid(3).toUtf8().size(), 255);
}

}  // namespace
