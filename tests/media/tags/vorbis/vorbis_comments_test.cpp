// The comment list shared by FLAC and Ogg: built bytes parse back, short data
// never reads past its end, and the entry limit counts the vendor.

#include "media/tags/vorbis/vorbis_comments.h"

#include <gtest/gtest.h>

namespace {

using namespace media::tags;

TEST(VorbisCommentsTest, BuildAndParseAreMirrorImages) {
  const VorbisComments list{"vendor \xC3\xA9", {"TITLE=x", "", "NOSEP", QByteArray("K=\0v", 4)}};
  const QByteArray bytes = BuildVorbisComments(list);
  EXPECT_EQ(bytes.left(4), QByteArray("\x09\x00\x00\x00", 4));
  VorbisComments read;
  qsizetype end = 0;
  ASSERT_TRUE(ParseVorbisComments(QByteArray("xx") + bytes, 2, read, &end));
  EXPECT_EQ(end, bytes.size() + 2);
  EXPECT_EQ(read.vendor, list.vendor);
  EXPECT_EQ(read.comments, list.comments);
  EXPECT_EQ(VorbisCommentKey(read.comments[3]), u"K");
  EXPECT_EQ(VorbisCommentValue(read.comments[3]), QByteArray("\0v", 2));
  EXPECT_TRUE(VorbisCommentKey("NOSEP").isEmpty());
  EXPECT_FALSE(VorbisCommentHasSeparator("NOSEP"));
}

TEST(VorbisCommentsTest, TruncatedDataKeepsTheWholeEntries) {
  const QByteArray bytes = BuildVorbisComments({"v", {"A=1", "B=2"}});
  for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
    VorbisComments read;
    EXPECT_FALSE(ParseVorbisComments(bytes.left(cut), 0, read)) << cut;
    EXPECT_LE(read.comments.size(), 2);
  }
  VorbisComments read;
  ParseVorbisComments(bytes.left(bytes.size() - 1), 0, read);
  EXPECT_EQ(read.comments, QList<QByteArray>{"A=1"});
  // A count far beyond the data does not make the parser allocate or loop for it.
  QByteArray huge = BuildVorbisComments({"v", {}});
  huge[huge.size() - 1] = '\x7F';
  EXPECT_FALSE(ParseVorbisComments(huge, 0, read));
}

TEST(VorbisCommentsTest, EntryLimitCountsTheVendor) {
  QList<QByteArray> entries;
  for (int i = 0; i < 250; ++i) entries.append("K=" + QByteArray::number(i));
  VorbisComments read;
  ASSERT_TRUE(ParseVorbisComments(BuildVorbisComments({"v", entries}), 0, read, nullptr, 200));
  EXPECT_EQ(read.comments.size(), 199);
}

}  // namespace
