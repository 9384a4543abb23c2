/*
 * Checks the file-kind tests by name alone: audio, playlist, picture and stream address. Each
 * table pairs a path with the expected answer. The MP4 family of audio extensions depends on a
 * probe that tests install through SetMp4LibraryProbe, and ProbeGuard resets it to an empty probe
 * afterwards.
 */
#include "core/file_kinds.h"

#include <gtest/gtest.h>

namespace {

using namespace core;

struct KindCase {
  const char* path;
  bool expected;
};

// Puts the probe back however a test ends.
struct ProbeGuard {
  // Runs on every exit, a failed assertion included, so a probe that captures a test's locals
  // never outlives them.
  ~ProbeGuard() { SetMp4LibraryProbe({}); }
};

TEST(IsAudioFile, LooksUpTheExtensionIgnoringCase) {
  ProbeGuard guard;
  // With an empty probe the MP4 family counts as no audio, which the m4a, mp4 and aac rows expect.
  SetMp4LibraryProbe({});
  const KindCase cases[] = {
      {"/music/x.MP3", true},   {"x.flac", true},      {"x.Wv", true},
      {"x.aiff", true},         {"x.cda", true},       {"x.m4a", false},
      {"x.mp4", false},         {"x.aac", false},      {"x.txt", false},
      {"mp3", false},           {"/dir.mp3/file", false}, {"x.mp3.bak", false},
  };
  for (const KindCase& c : cases) EXPECT_EQ(IsAudioFile(c.path), c.expected) << c.path;
}

TEST(IsAudioFile, AsksTheMp4ProbeForTheMp4Family) {
  ProbeGuard guard;
  int asked = 0;
  bool loaded = false;
  SetMp4LibraryProbe([&] {
    ++asked;
    return loaded;
  });
  EXPECT_FALSE(IsAudioFile("x.M4A"));
  loaded = true;
  for (const char* path : {"x.m4a", "x.m4b", "x.m4c", "x.mp4", "x.aac"})
    EXPECT_TRUE(IsAudioFile(path)) << path;
  EXPECT_TRUE(IsAudioFile("x.ogg"));
  // One call for x.M4A while unloaded plus five while loaded; x.ogg never reaches the probe.
  EXPECT_EQ(asked, 6);  // only the MP4 family asks
}

TEST(FileKinds, PlaylistsAndPictures) {
  const KindCase playlists[] = {{"a.PLS", true}, {"a.m3u", true}, {"a.asx", true},
                                {"a.asf", true}, {"a.m3u8", false}, {"a.mp3", false}};
  for (const KindCase& c : playlists) EXPECT_EQ(IsPlaylistFile(c.path), c.expected) << c.path;
  const KindCase pictures[] = {{"Folder.JPG", true}, {"a.jpeg", true}, {"a.png", true},
                               {"a.bmp", true},      {"a.gif", false}, {"jpg", false}};
  for (const KindCase& c : pictures) EXPECT_EQ(IsImageFile(c.path), c.expected) << c.path;
}

TEST(IsStreamAddress, FindsAListOrMmsAnywhereInTheText) {
  const KindCase cases[] = {
      {"http://radio.example/listen.PLS?sid=1", true},
      {"MMS://media.example/live", true},
      {"http://x/play.m3u", true},
      {"http://x/stream", false},
      {"", false},
      {"-", false},
  };
  for (const KindCase& c : cases) EXPECT_EQ(IsStreamAddress(c.path), c.expected) << c.path;
}

}  // namespace
