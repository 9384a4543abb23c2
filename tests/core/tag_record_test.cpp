/*
 * Checks three rules of TTAGRec. ResetTagRec sets marker values and gives accessed and created the
 * same current time. A copied record keeps its own extratags and albumart when the source changes.
 * filesize holds values beyond 32 bits.
 */
#include "core/tag_record.h"

#include <gtest/gtest.h>

using namespace core;

TEST(TagRecord, ResetHoldsTheMarkers) {
  TTAGRec rec;
  rec.title = QStringLiteral("x");
  rec.volume = 5;
  rec.hasart = true;
  rec.extratags << QStringLiteral("a|b|c");
  const TDateTime before = Now();
  ResetTagRec(rec);
  EXPECT_TRUE(rec.title.isEmpty());
  EXPECT_EQ(rec.tag, QStringLiteral("----"));
  // 9999 is the marker reset puts in volume and gain, while bitrate goes back to 0.
  EXPECT_EQ(rec.volume, 9999);
  EXPECT_EQ(rec.gain, 9999);
  EXPECT_EQ(rec.bitrate, 0);
  EXPECT_FALSE(rec.hasart);
  EXPECT_TRUE(rec.extratags.isEmpty());
  // The 1e-6 tolerance allows for rounding in the TDateTime value.
  EXPECT_GE(rec.accessed, before - 1e-6);
  EXPECT_EQ(rec.accessed, rec.created);
}

TEST(TagRecord, CopiesKeepTheirOwnExtraItems) {
  // A record handed out earlier must not see what a later read puts in the source.
  TTAGRec first = NewTagRec();
  first.extratags << QStringLiteral("ONE||1");
  first.albumart = QByteArray("jpeg-1");
  TTAGRec handedOut = first;
  first.extratags = QStringList{QStringLiteral("TWO||2")};
  first.albumart = QByteArray("jpeg-2");
  EXPECT_EQ(handedOut.extratags, QStringList{QStringLiteral("ONE||1")});
  EXPECT_EQ(handedOut.albumart, QByteArray("jpeg-1"));
}

TEST(TagRecord, FileSizeHoldsLargeFiles) {
  TTAGRec rec;
  // 5,000,000,000 is beyond the 32-bit range, so a narrower field could not give it back
  // unchanged.
  rec.filesize = 5'000'000'000LL;
  EXPECT_EQ(rec.filesize, 5'000'000'000LL);
}
