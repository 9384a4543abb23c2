// The album key of a read follows the scheme the facade was given, so a scan's
// workers key every song alike while the program-wide switches change.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <vector>

#include "media/tags/album_key.h"
#include "media/tags/tag_facade.h"
#include "tests/media/tags/tag_facade_fixtures.h"

namespace {

using media::tags::AlbumKeyScheme;
using media::tags::IndexOnDirectory;
using media::tags::IndexWithoutDirectory;
using media::tags::TVELQTag;

class TagFacadeKeyScheme : public ::testing::Test {
 protected:
  void SetUp() override {
    facade_tests::UseTestPlugins();
    path_ = dir_.filePath(QStringLiteral("song.mp3"));
    facade_tests::CopyFixture(QStringLiteral("mp3"), path_);
    facade_tests::TagWith(path_, QStringLiteral("id3v23"), {{"artist", "The Band"}, {"album", "Hits"}});
  }
  void TearDown() override { IndexOnDirectory = IndexWithoutDirectory = false; }
  // The key a read gives, the facade fresh each time.
  QString KeyRead(const std::optional<AlbumKeyScheme>& scheme) {
    TVELQTag facade;
    facade.SetKeyScheme(scheme);
    facade.ReadFilename(path_);
    return facade.TAG().albumindex;
  }
  QTemporaryDir dir_;
  QString path_;
};

TEST_F(TagFacadeKeyScheme, AGivenSchemeHoldsWhateverTheSwitchesSay) {
  const AlbumKeyScheme schemes[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  std::vector<QString> keys;
  for (const AlbumKeyScheme& scheme : schemes) {
    IndexOnDirectory = scheme.onDirectory;
    IndexWithoutDirectory = scheme.withoutDirectory;
    ASSERT_EQ(AlbumKeyScheme::Current(), scheme);
    keys.push_back(KeyRead(std::nullopt));  // the switches as they stand
    EXPECT_FALSE(keys.back().isEmpty());
  }
  EXPECT_NE(keys[0], keys[1]);
  EXPECT_NE(keys[0], keys[2]);
  EXPECT_EQ(keys[2], keys[3]) << "the folder scheme wins";
  for (size_t i = 0; i < std::size(schemes); ++i) {
    IndexOnDirectory = !schemes[i].onDirectory;
    IndexWithoutDirectory = !schemes[i].withoutDirectory;
    EXPECT_EQ(KeyRead(schemes[i]), keys[i]) << i;
  }
}

// Workers read with the scheme taken before they started while the main
// thread flips the switches: every song keeps the one key.
TEST_F(TagFacadeKeyScheme, WorkersKeepTheSchemeOfTheirScan) {
  const AlbumKeyScheme scan = AlbumKeyScheme::Current();
  const QString expected = KeyRead(scan);
  std::atomic<int> reads = 0;
  std::atomic<int> wrong = 0;
  std::atomic<bool> stop = false;
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    workers.emplace_back([&] {
      TVELQTag facade;
      facade.SetKeyScheme(scan);
      while (!stop) {
        facade.ReadFilename(path_);
        if (facade.TAG().albumindex != expected) ++wrong;
        ++reads;
      }
    });
  }
  for (int flip = 0; reads < 200 && flip < 2'000'000; ++flip) {
    IndexOnDirectory = flip % 3 == 1;
    IndexWithoutDirectory = flip % 3 == 2;
    std::this_thread::yield();
  }
  stop = true;
  for (std::thread& worker : workers) worker.join();
  EXPECT_GE(reads, 1);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
