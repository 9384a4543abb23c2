// The encoder table in the settings file: first use, hand-edited and
// damaged rows, and saving from the dialog's list.

#include "ui/operations/encoders/encoder_table.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace ui::encoders;
using platform::ini::IniFile;

// Write replaces the whole settings file and points the IniFile at it afterwards, so later reads
// see the new text. Names lists only valid rows as "index:name", where the index is the row's own
// key offset, so gaps show.
class EncoderTableTest : public ::testing::Test {
 protected:
  void Write(const QByteArray& text) {
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    settings_.SetFileName(path_);
  }
  QStringList Names() const {
    QStringList names;
    // Settings10 gives index 0 and Settings12 gives index 2, whatever rows lie between them.
    for (const EncoderRow& row : ReadEncoderTable(settings_)) names << QString("%1:%2").arg(row.index).arg(row.name);
    return names;
  }
  QTemporaryDir dir_;
  // dir_ is declared before path_, so the directory exists when path_ is made from it. settings_
  // has no file until Write names one.
  QString path_ = dir_.filePath("orbelanto.ini");
  IniFile settings_;
};

TEST_F(EncoderTableTest, FirstUseWritesTheBuiltInRows) {
  Write("[Settings]\nLast database=x\n");
  EXPECT_TRUE(ReadEncoderTable(settings_).isEmpty());
  EXPECT_TRUE(EnsureEncoderTable(settings_));
  EXPECT_EQ(settings_.ReadString(kRipperSection, "Settings10", {}), "flac -o %f - | flac | .flac");
  EXPECT_EQ(settings_.ReadString(kRipperSection, "Settings11", {}), "lame -b 320 - %f | mp3 | .mp3");
  EXPECT_EQ(Names(), (QStringList{"0:flac", "1:mp3"}));
  // The section now exists, so a second call writes nothing and returns false.
  EXPECT_FALSE(EnsureEncoderTable(settings_)) << "written once";
  // Both choices default to the second row.
  EXPECT_EQ(StoredEncoderChoice(settings_, kRipChoiceKey), 1);
  EXPECT_EQ(EncoderByIndex(settings_, StoredEncoderChoice(settings_, kConvertChoiceKey))->name, "mp3");
}

TEST_F(EncoderTableTest, EachRowKeepsItsOwnKey) {
  Write("[Ripper]\n"
        "Settings10= flac -8 -o %f - |  flac  | .flac \n"
        "Settings11=garbage without bars\n"
        "Settings12=oggenc -o %f - | ogg | .ogg\n"
        "Settings13=  | empty command | .x\n"
        "Settings14=a | b | c | d\n"
        "Settings15=lame - %f | | .mp3\n"
        "Converter=2\n");
  // Traced: 10 is trimmed to flac; 11 has no bars; 12 is ogg; 13 has an empty command; 14 has four
  // parts; 15 has an empty name but counts, shown as "5:". That leaves keys 0, 2 and 5.
  EXPECT_EQ(Names(), (QStringList{"0:flac", "2:ogg", "5:"}));
  EXPECT_EQ(EncoderByIndex(settings_, 0)->commandLine, "flac -8 -o %f -") << "parts are trimmed";
  EXPECT_FALSE(EncoderByIndex(settings_, 1)) << "invalid rows give nothing";
  EXPECT_FALSE(EncoderByIndex(settings_, 3));
  EXPECT_FALSE(EncoderByIndex(settings_, 4));
  EXPECT_FALSE(EncoderByIndex(settings_, 9)) << "missing";
  EXPECT_FALSE(EncoderByIndex(settings_, -1));
  // The stored choice 2 names ogg, not the second valid row.
  EXPECT_EQ(EncoderByIndex(settings_, StoredEncoderChoice(settings_, kConvertChoiceKey))->name, "ogg");
  EXPECT_FALSE(EnsureEncoderTable(settings_)) << "the section exists";
}

TEST_F(EncoderTableTest, SavingDropsNamelessRowsAndKeepsTheRest) {
  Write("[Ripper]\nSettings10=a %f | one | .a\nSettings11=b %f | two | .b\nSettings12=c %f | three | .c\n"
        "Settings13=d %f | four | .d\nEncoder=3\nConverter=0\n");
  QList<EncoderRow> rows = ReadEncoderTable(settings_);
  rows[1].name.clear();  // the second row's name emptied in the dialog
  rows.append({-1, "oggenc -o %f -", "ogg", "ogg"});
  ASSERT_TRUE(SaveEncoderTable(settings_, rows));
  // Rows are written again from Settings10 without gaps. The nameless second row is dropped, three
  // and four move to offsets 1 and 2, and the new row with index -1 takes offset 3.
  EXPECT_EQ(Names(), (QStringList{"0:one", "1:three", "2:four", "3:ogg"})) << "the rows after it are read back";
  EXPECT_FALSE(settings_.ValueExists(kRipperSection, "Settings14"));
  // The stored choices keep their numbers and are not shifted by the removed row.
  EXPECT_EQ(settings_.ReadInteger(kRipperSection, kRipChoiceKey, -1), 3) << "the choices stay";
  EXPECT_EQ(settings_.ReadInteger(kRipperSection, kConvertChoiceKey, -1), 0);
  EXPECT_EQ(EncoderByIndex(settings_, 3)->TargetExtension(), ".ogg");

  // An empty table stays empty: the built-in rows do not come back.
  ASSERT_TRUE(SaveEncoderTable(settings_, {}));
  EXPECT_TRUE(Names().isEmpty());
  EXPECT_FALSE(EnsureEncoderTable(settings_));
}

TEST_F(EncoderTableTest, AFailedSaveIsTold) {
  Write("[Ripper]\nSettings10=a %f | one | .a\n");
  // The folder does not exist, so writing the file cannot succeed and the result's ok is false.
  settings_.SetFileName(dir_.filePath("no/such/folder/orbelanto.ini"));
  EXPECT_FALSE(SaveEncoderTable(settings_, BuiltInEncoders()).ok);
}

}  // namespace
