// The year of a song across the three date frames of version 2.3 tags and the
// one of version 2.4: what a save writes, what a read gives, and that an
// unedited save keeps the date.
#include "media/tags/id3v2/id3v2_dates.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "media/tags/id3v2/id3v2.h"
#include "media/tags/id3v2/id3v2_frame_engine.h"
#include "media/tags/id3v2/id3v2_text_frame.h"
#include "tests/media/tags/id3v2/id3v2_test_bytes.h"
#include "tests/media/tags/tag_test_files.h"

using namespace media::tags;
using namespace id3v2_tests;

namespace {

const QByteArray kAudio = tag_tests::AudioStandIn(6);

QByteArray Text3(const QByteArray& id, const QString& text) { return Frame(3, id, Latin1Text(text)); }

TEST(Id3v2Dates, SplitIntoVersion3Frames) {
  struct Case {
    QString text, year, date, time, other;
  };
  const Case cases[] = {
      {"2003", "2003", "", "", ""},
      {"2003-05-17", "2003", "1705", "", ""},
      {"2003-05-17T10:20", "2003", "1705", "1020", ""},
      {"2003-05-17T10:20:30", "2003", "1705", "1020", ""},  // version 2.3 has no seconds
      {"2003-05-17 10:20:30", "2003", "1705", "1020", ""},
      {"2003-05-17T10", "2003", "1705", "", ""},  // an hour without minutes is no TIME
      {"2003-05", "2003", "", "", ""},            // nor a month without a day a TDAT
      {"2003-13-01", "", "", "", "2003-13-01"},
      {"2003-02-32", "", "", "", "2003-02-32"},
      {"ca. 1970", "", "", "", "ca. 1970"},
      {"1999/2000", "", "", "", "1999/2000"},
      {"99", "", "", "", "99"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    const Version3Date d = SplitVersion3Date(c.text);
    EXPECT_EQ(d.year + u'|' + d.date + u'|' + d.time + u'|' + d.other,
              c.year + u'|' + c.date + u'|' + c.time + u'|' + c.other)
        << c.text.toStdString();
  }
}

TEST(Id3v2Dates, JoinedFromVersion3Frames) {
  struct Case {
    QString tyer, tdat, time, text;
  };
  const Case cases[] = {
      {"2003", "1705", "", "2003-05-17"},
      {"2003", "1705", "1020", "2003-05-17T10:20"},
      {"2003", "", "1020", "2003"},  // a time without a day says nothing
      {"2003", "3205", "", "2003"},  // not a day
      {"2003", "0113", "", "2003"},  // not a month
      {"2003", "1705", "2561", "2003-05-17"},
      {"03", "1705", "", "03"},  // a year other programs wrote stays as it is
      {"", "1705", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JoinVersion3Date(c.tyer, c.tdat, c.time), c.text)
        << (c.tyer + u'/' + c.tdat + u'/' + c.time).toStdString();
}

class Id3v2DateFrames : public ::testing::Test {
 protected:
  QString Song(const QByteArray& tag) {
    const QString path = dir_.filePath(QStringLiteral("song.mp3"));
    EXPECT_TRUE(tag_tests::WriteFile(path, tag + kAudio));
    return path;
  }
  // The text of every present frame of the date, "-" for a missing one.
  static QString DateFrames(const QString& path) {
    TID3v2Class engine(path);
    QStringList out;
    for (const char* id : {"TYER", "TDAT", "TIME", "TDRC"}) {
      QString text = QStringLiteral("-");
      for (int i = 0; i < engine.TagCount(); ++i)
        if (const auto* f = dynamic_cast<const TTxxxTag*>(engine.GetTag(i)); f && f->TagID() == id) text = f->Text();
      out << text;
    }
    return out.join(u' ');
  }
  QTemporaryDir dir_;
};

TEST_F(Id3v2DateFrames, SavedIntoTheFramesOfEachVersion) {
  struct Case {
    int version;
    QString year, frames, readBack;
  };
  const Case cases[] = {
      {3, "2003-05-17", "2003 1705 - -", "2003-05-17"},
      {3, "2003-05-17T10:20:30", "2003 1705 1020 -", "2003-05-17T10:20"},
      {3, "2003-05", "- - - 2003-05", "2003-05"},  // no TDAT holds a month without its day
      {3, "2003", "2003 - - -", "2003"},
      {3, "ca. 1970", "- - - ca. 1970", "ca. 1970"},  // kept, though no TYER can hold it
      {4, "2003-05-17T10:20:30", "- - - 2003-05-17T10:20:30", "2003-05-17T10:20:30"},
      {4, "2003-05", "- - - 2003-05", "2003-05"},
  };
  for (const Case& c : cases) {
    // The old frames of a longer date must not outlive the new year.
    const QString path = Song(Tag(3, Text3("TYER", "1990") + Text3("TDAT", "0101") + Text3("TIME", "2359"), 64));
    TID3v2 tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    ASSERT_EQ(tag.Year(), QStringLiteral("1990-01-01T23:59"));
    tag.SetVersionNumber(c.version);
    tag.SetYear(c.year);
    ASSERT_TRUE(tag.SaveToFile(path));
    EXPECT_EQ(DateFrames(path), c.frames) << c.version << " " << c.year.toStdString();
    TID3v2 read;
    ASSERT_TRUE(read.ReadFromFile(path));
    EXPECT_EQ(read.Year(), c.readBack) << c.version << " " << c.year.toStdString();
    EXPECT_EQ(tag_tests::ReadFile(path).right(kAudio.size()), kAudio);
  }
}

TEST_F(Id3v2DateFrames, UneditedSavesKeepTheDate) {
  // A version 2.4 date saved as 2.3 and back, and a 2.3 date another program wrote.
  const QString path = Song(Tag(4, Frame(4, "TDRC", Latin1Text("2003-05-17")), 64));
  for (int version : {3, 3, 4, 3}) {
    TID3v2 tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    EXPECT_EQ(tag.Year(), QStringLiteral("2003-05-17")) << version;
    tag.SetVersionNumber(version);
    ASSERT_TRUE(tag.SaveToFile(path));
    EXPECT_EQ(DateFrames(path), version == 4 ? QStringLiteral("- - - 2003-05-17") : QStringLiteral("2003 1705 - -"));
  }
  TID3v2 tag;
  ASSERT_TRUE(tag.ReadFromFile(path));
  QStringList extras;
  tag.GetExtraTags(extras);
  EXPECT_TRUE(extras.filter(QStringLiteral("TDAT")).isEmpty()) << "the day is part of the year, not an extra item";
}

}  // namespace
