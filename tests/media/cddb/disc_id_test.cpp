/*
 * These tests check the disc identifier functions. CddbDigitSum is checked on its own.
 * TocFromLengths builds a table of contents from song lengths in seconds. CddbDiscId and
 * CddbQueryText are checked on good and on impossible tables. The identifiers of 300 random tables
 * are compared with libdiscid's, run through a Python helper.
 */
#include "media/cddb/disc_id.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <limits>
#include <random>

#include "tests/support/peer_tools.h"

namespace {

using cddb::CddbDigitSum;
using cddb::CddbDiscId;
using cddb::CddbQueryText;
using cddb::DiscToc;
using cddb::TocFromLengths;

TEST(CddbDigitSum, SumsDecimalDigitsOfAnyValue) {
  const struct {
    std::int64_t value;
    std::int64_t sum;
  } cases[] = {{0, 0},
               {7, 7},
               {382, 13},
               {1234567890, 45},
               {-382, 13},
               {std::numeric_limits<std::int64_t>::max(), 88},
               {std::numeric_limits<std::int64_t>::min(), 89}};
  // A negative value sums the digits of its magnitude. The minimum gives 89, one more than the
  // maximum's 88, because its magnitude ends in 8 where the maximum's ends in 7.
  for (const auto& c : cases) EXPECT_EQ(CddbDigitSum(c.value), c.sum) << c.value;
}

TEST(CddbDiscId, SongLengthsGiveTheirDisc) {
  const DiscToc toc = TocFromLengths({200, 180, 240.5});
  // Offsets count frames at 75 per second from 150. So 150 + 200 × 75 = 15150, and 15150 + 180 ×
  // 75 = 28650.
  EXPECT_EQ(toc.offsets, (std::vector<std::int64_t>{150, 15150, 28650}));
  EXPECT_EQ(toc.leadOut, 46688);  // 46687.5 frames, rounded to even
  EXPECT_EQ(CddbDiscId(toc), QStringLiteral("13026c03"));
  // The text holds the identifier, the track count, the offsets, and 622. That last number is the
  // lead-out in whole seconds, since 46688 / 75 = 622.5 is cut down to 622.
  EXPECT_EQ(CddbQueryText(toc), QStringLiteral("13026c03+3+150+15150+28650+622"));
}

TEST(CddbDiscId, TablesNoDiscCanHaveGiveNoIdentifier) {
  std::vector<std::int64_t> tooMany;
  // 100 tracks is one more than the 99 a disc may hold.
  for (int i = 0; i < 100; ++i) tooMany.push_back(150 + i * 1000);
  const DiscToc cases[] = {
      {{}, 1000},                 // no tracks
      {tooMany, 200000},          // more than 99
      {{150, 150}, 1000},         // a track of no length
      {{150, 5000, 4000}, 9000},  // starts falling
      {{150, 5000}, 5000},        // lead-out at the last start
      {{-75, 5000}, 9000},        // before the disc
  };
  for (const DiscToc& toc : cases) {
    // Every impossible table gives an empty identifier and an empty query text.
    EXPECT_EQ(CddbDiscId(toc), QString()) << toc.offsets.size();
    EXPECT_EQ(CddbQueryText(toc), QString());
  }
  // Songs with no or a broken length still give a disc.
  EXPECT_EQ(TocFromLengths({-3, std::numeric_limits<double>::quiet_NaN(), 60}).offsets,
            (std::vector<std::int64_t>{150, 150, 150}));
}

// The identifier of random tables of contents against libdiscid's own.
TEST(CddbDiscId, MatchesLibdiscidOnRandomDiscs) {
  // A fixed seed makes every run test the same 300 discs.
  std::mt19937 random(20121216);
  QStringList tocs;
  QStringList ours;
  for (int disc = 0; disc < 300; ++disc) {
    const int tracks = std::uniform_int_distribution<int>(1, 99)(random);
    DiscToc toc;
    std::int64_t at = std::uniform_int_distribution<std::int64_t>(150, 20000)(random);
    // libdiscid takes discs of up to 90 minutes (405,000 frames).
    const std::int64_t longest = (400000 - at) / tracks;
    for (int t = 0; t < tracks; ++t) {
      toc.offsets.push_back(at);
      at += std::uniform_int_distribution<std::int64_t>(1, longest)(random);
    }
    toc.leadOut = at;
    // Each table is written as the lead-out followed by the offsets. The script reads the first
    // number as the lead-out and the rest as offsets for tracks 1 to N.
    QStringList fields{QString::number(toc.leadOut)};
    for (std::int64_t offset : toc.offsets) fields << QString::number(offset);
    tocs << fields.join(QLatin1Char(','));
    ours << CddbDiscId(toc);
  }
  const auto peer = test_support::RunPython(QStringLiteral(R"(
import sys, libdiscid
for toc in sys.argv[1:]:
    numbers = [int(n) for n in toc.split(",")]
    print(libdiscid.put(1, len(numbers) - 1, numbers[0], numbers[1:]).freedb_id)
)"),
                                            tocs);
  ASSERT_EQ(peer.exitCode, 0) << peer.err.toStdString();
  // The identifiers must match one for one, in the order the discs were made.
  EXPECT_EQ(peer.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), ours);
}

}  // namespace
