/*
 * Checks how TVELQTag turns its two option texts into flags. The kind text takes effect only when
 * it has exactly 19 characters and at least one '1'; otherwise the defaults stay. Its four groups
 * of four characters set the 16 kind flags, and the separators between them are not read. A group
 * that writes no kind falls back to the format's own kind. The shown text takes effect only at
 * exactly 14 characters, and its eleventh character maps to no flag, so it yields 13 flags.
 */
#include "media/tags/tag_facade.h"

#include <gtest/gtest.h>

namespace {

using media::tags::TVELQTag;
using media::tags::TVersionTag;

// The 16 tag-kind flags in the order of the option text.
std::vector<bool> KindFlags(const TVersionTag& v) {
  // Four flags per format in the option text's order, each group ending with Delete, so the
  // default "0011-0011-0011-0101" compares as "0011001100110101".
  return {v.APE_ID3v1, v.APE_ID3v2, v.APE_APETAg, v.APE_Delete, v.FLA_ID3v1, v.FLA_ID3v2,
          v.FLA_FLATag, v.FLA_Delete, v.OGG_ID3v1, v.OGG_ID3v2, v.OGG_OGGTag, v.OGG_Delete,
          v.MP3_ID3v1, v.MP3_ID3v2, v.MP3_APEv2, v.MP3_Delete};
}
std::vector<bool> ShownFlags(const TVersionTag& v) {
  return {v.SHOW_Conductor, v.SHOW_Composer, v.SHOW_Performer, v.SHOW_Group, v.SHOW_Mood,
          v.SHOW_Archive, v.SHOW_BPM, v.SHOW_Released, v.SHOW_Lyrics, v.SHOW_Volume,
          v.SHOW_Play, v.SHOW_WebLinks, v.SHOW_Art};
}
std::vector<bool> FromText(const char* bits) {
  std::vector<bool> out;
  // Any character other than '1' counts as false, so only texts without separators may be passed
  // here.
  for (const char* c = bits; *c; ++c) out.push_back(*c == '1');
  return out;
}

TEST(TagFacadeOptions, NewObjectAppliesOnlyTheKindDefaults) {
  TVELQTag facade;
  EXPECT_EQ(facade.TagVersions(), u"0011-0011-0011-0101");
  EXPECT_EQ(KindFlags(facade.Version()), FromText("0011001100110101"));
  EXPECT_EQ(facade.TagVersions2(), u"00000000000000");
  EXPECT_EQ(ShownFlags(facade.Version()), FromText("0000000000000"));
  EXPECT_EQ(facade.VersionNumber(), 0);
  EXPECT_FALSE(facade.SavePlay() || facade.RemovePICT() || facade.RemoveLYRICS() || facade.RemoveUnUsed() ||
               facade.ForceRewrite() || facade.SaveExtraTags());
  EXPECT_EQ(facade.TAG().tag, u"----");
  EXPECT_EQ(facade.TAG().volume, 9999);
}

TEST(TagFacadeOptions, TagVersionsKeepsOnlyNineteenCharactersWithAOne) {
  struct Case {
    const char* text;
    const char* kept;
    const char* flags;
  } cases[] = {
      // Ogg's ID3v2 choice writes the Vorbis comment: no ID3v2 tag goes in front of an Ogg stream.
      {"1111-1111-1111-1111", "1111-1111-1111-1111", "1111111110111111"},
      // separators are not read; MP3's "0001" writes ID3v2, its own kind
      {"1000x0100x0010x0001", "1000x0100x0010x0001", "1000010000100101"},
      // a group without a kind to write writes the format's own
      {"0001-0000-0001-0001", "0001-0000-0001-0001", "0011001000110101"},
      {"0000-0000-0100-0000", "0000-0000-0100-0000", "0010001000100100"},
      {"0000-0000-0000-0000", "0011-0011-0011-0101", "0011001100110101"},  // no "1"
      {"0011-0011-0011-010", "0011-0011-0011-0101", "0011001100110101"},   // 18 characters
      {"0011-0011-0011-01011", "0011-0011-0011-0101", "0011001100110101"}, // 20 characters
      {"", "0011-0011-0011-0101", "0011001100110101"},
  };
  // Worked case "0000-0000-0100-0000": APE and FLAC write no kind, so each falls back to its own
  // kind (0010). Ogg's ID3v2 choice becomes its own kind (0010). MP3's empty group becomes ID3v2
  // (0100), because ID3v2 is MP3's own kind.
  for (const Case& c : cases) {
    // A fresh facade for each case, so a rejected text shows the defaults and not the previous
    // case's flags.
    TVELQTag facade;
    facade.SetTagVersions(QString::fromLatin1(c.text));
    EXPECT_EQ(facade.TagVersions(), QString::fromLatin1(c.kept)) << c.text;
    EXPECT_EQ(KindFlags(facade.Version()), FromText(c.flags)) << c.text;
  }
}

TEST(TagFacadeOptions, TagVersions2NeedsFourteenCharactersAndSkipsTheEleventh) {
  struct Case {
    const char* text;
    const char* flags;
  } cases[] = {
      {"11111111110111", "1111111111111"},
      {"00000000001000", "0000000000000"},  // character 11 is not read
      {"10000000000001", "1000000000001"},
      {"1111111111011", "0000000000000"},    // 13 characters
      {"111111111101111", "0000000000000"},  // 15 characters
  };
  for (const Case& c : cases) {
    TVELQTag facade;
    facade.SetTagVersions2(QString::fromLatin1(c.text));
    EXPECT_EQ(ShownFlags(facade.Version()), FromText(c.flags)) << c.text;
  }
  // A rejected shown text also leaves the stored text at the fourteen-zero default.
  TVELQTag facade;
  facade.SetTagVersions2(QStringLiteral("short"));
  EXPECT_EQ(facade.TagVersions2(), u"00000000000000");
}

}  // namespace
