// Saves without edits under the default options leave the items of every
// value nobody changed as the file had them: the same keys, the same texts,
// nothing beside them. A conversion the options ask for (MP3: APEv2 and ID3v1
// into ID3v2) carries every value, and a value is read from the item other
// programs keep it in.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "media/tags/tag_facade.h"
#include "tests/media/tags/tag_facade_fixtures.h"
#include "tests/support/peer_tools.h"

namespace {

using media::tags::TVELQTag;

// Runs the case's mutagen code on the file (as `f`, or `path` for ID3 and APEv2 tags of their own).
const char kTagScript[] = R"PY(
import sys, mutagen
from mutagen.id3 import ID3, TIT2, TPE1, TPE2, TDRC, TXXX
from mutagen.apev2 import APEv2
from mutagen.mp4 import MP4FreeForm
path = sys.argv[1]
f = mutagen.File(path)
exec(sys.argv[2])
)PY";

// Every item of every tag kind, "kind:key=value" one a line, sorted: ID3v2 frames by mutagen's key.
const char kDumpScript[] = R"PY(
import sys, mutagen
from mutagen.id3 import ID3, ID3NoHeaderError
from mutagen.apev2 import APEv2, APENoHeaderError
path, lines = sys.argv[1], []
def text(v):
    return "|".join(str(x) if not isinstance(x, bytes) else x.decode() for x in (v if isinstance(v, list) else [v]))
if path.endswith(".mp3"):
    try:
        for key, frame in ID3(path, load_v1=False).items():
            lines.append("id3:%s=%s" % (key, text(frame.text) if hasattr(frame, "text") else "?"))
    except ID3NoHeaderError:
        pass
    try:
        for key, value in APEv2(path).items():
            lines.append("ape:%s=%s" % (key, "/".join(value)))
    except APENoHeaderError:
        pass
else:
    f = mutagen.File(path)
    for key, value in f.tags.items():
        lines.append("tag:%s=%s" % (key, text([str(x) if not isinstance(x, bytes) else x for x in value])))
print("\n".join(sorted(lines)))
)PY";

struct Case {
  const char* name;
  const char* ext;
  const char* tag;   // mutagen code
  const char* want;  // the items after the save
  const char* shown = nullptr;  // "field=value" the record shows, when checked
};

const Case kCases[] = {
    {"Id3v2 album artist gets no second frame", "mp3",
     "t = ID3(); t.add(TIT2(text=['T'])); t.add(TPE1(text=['A'])); t.add(TPE2(text=['AA'])); t.save(path, v2_version=3)",
     "id3:TIT2=T\nid3:TPE1=A\nid3:TPE2=AA"},
    {"Id3v2.3 month without a day stays", "mp3",
     "t = ID3(); t.add(TIT2(text=['T'])); t.add(TDRC(text=['2003-05'])); t.save(path, v2_version=3)",
     "id3:TDRC=2003-05\nid3:TIT2=T"},
    {"Id3v2 without TPE1 adds none", "mp3",
     "t = ID3(); t.add(TIT2(text=['T'])); t.add(TPE2(text=['AA'])); t.save(path, v2_version=3)",
     "id3:TIT2=T\nid3:TPE2=AA", "artist=AA"},
    {"Id3v2 without TPE1 takes the ID3v1 artist", "mp3",
     "t = ID3(); t.add(TIT2(text=['T'])); t.add(TPE2(text=['AA'])); t.save(path, v2_version=3)\n"
     "open(path, 'ab').write(b'TAG' + b'T'.ljust(30, b'\\0') + b'One'.ljust(30, b'\\0') + bytes(30) + b'2001' +"
     " bytes(30) + bytes([12]))",
     "id3:TCON=Other\nid3:TDRC=2001\nid3:TIT2=T\nid3:TPE1=One\nid3:TPE2=AA", "artist=One"},
    {"APEv2 extra items move into ID3v2", "mp3",
     "t = ID3(); t.add(TIT2(text=['T'])); t.save(path, v2_version=3)\n"
     "a = APEv2(); a['Artist'] = 'A'; a['CATALOGNUMBER'] = 'CAT-1'; a['Multi'] = ['x', 'y']; a.save(path)",
     "ape:Multi=x/y\nid3:TIT2=T\nid3:TPE1=A\nid3:TXXX:CATALOGNUMBER=CAT-1"},
    // Mutagen joins the values of one item in ID3v2.3 by "/" too.
    {"APEv2 values of one item all move into ID3v2", "mp3",
     "a = APEv2(); a['Title'] = 'T'; a['Artist'] = ['Mara Lee', 'Пётр Иванов'];"
     " a['Genre'] = ['Rock', 'Jazz']; a.save(path)",
     "id3:TCON=Rock/Jazz\nid3:TIT2=T\nid3:TPE1=Mara Lee/Пётр Иванов", "artist=Mara Lee/Пётр Иванов"},
    {"APEv2 values of one item stay apart in APEv2", "wv",
     "a = APEv2(); a['Title'] = 'T'; a['Artist'] = ['A', 'B']; a['Genre'] = ['Rock', 'Jazz']; a.save(path)",
     "tag:Artist=A|B\ntag:Genre=Rock|Jazz\ntag:Title=T", "artist=A/B"},
    {"APEv2 alias and numbers keep their items", "wv",
     "a = APEv2(); a['Title'] = 'T'; a['Album Artist'] = 'AA'; a['Track'] = '3/12'; a['Disc'] = '1'; a.save(path)",
     "tag:Album Artist=AA\ntag:Disc=1\ntag:Title=T\ntag:Track=3/12"},
    {"MP4 composer, lyrics and rating keep their atoms", "m4a",
     "f['\\xa9nam'] = ['T']; f['\\xa9wrt'] = ['W']; f['\\xa9lyr'] = ['la la'];"
     " f['----:com.apple.iTunes:RATING'] = [MP4FreeForm(b'4')]; f.save()",
     "tag:----:com.apple.iTunes:RATING=4\ntag:\xc2\xa9lyr=la la\ntag:\xc2\xa9nam=T\ntag:\xc2\xa9wrt=W",
     "lyrics=la la"},
    {"WMA lyrics are read", "wma", "f['Title'] = ['T']; f['WM/Lyrics'] = ['la la']; f.save()",
     "tag:Title=T\ntag:WM/Lyrics=la la", "lyrics=la la"},
};

class TagFacadeUnchanged : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { facade_tests::UseTestPlugins(); }
  QTemporaryDir dir_;
};

TEST_P(TagFacadeUnchanged, SaveKeepsTheItems) {
  const Case& c = GetParam();
  const QString path = dir_.filePath(QStringLiteral("song.") + QString::fromLatin1(c.ext));
  facade_tests::CopyFixture(QString::fromLatin1(c.ext), path);
  const auto tagged = test_support::RunPython(QString::fromUtf8(kTagScript), {path, QString::fromUtf8(c.tag)});
  ASSERT_EQ(tagged.exitCode, 0) << tagged.err.toStdString();
  TVELQTag facade;
  facade.SetFilename(path);
  if (c.shown) {
    const QString shown = QString::fromUtf8(c.shown);
    const core::TTAGRec r = facade.TAG();
    const QString field = shown.section(u'=', 0, 0), value = shown.section(u'=', 1);
    EXPECT_EQ(field == u"artist" ? r.artist : r.lyrics, value) << c.name;
  }
  ASSERT_TRUE(facade.WriteTAG(facade.TAG())) << c.name;
  const auto dumped = test_support::RunPython(QString::fromUtf8(kDumpScript), {path});
  ASSERT_EQ(dumped.exitCode, 0) << dumped.err.toStdString();
  // Items the fixture had before the case's own (encoder notes, ASF's empty fixed fields) are left out.
  QStringList lines = dumped.out.trimmed().split(u'\n');
  lines.removeIf([](const QString& line) {
    return line.endsWith(u'=') || line.contains(u"\xa9too") || line.contains(u"WM/EncodingSettings");
  });
  EXPECT_EQ(lines.join(u'\n').toStdString(), c.want) << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  QString name = QString::fromLatin1(info.param.name);
  name.replace(u' ', u'_').remove(u'.').remove(u',');
  return name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Default, TagFacadeUnchanged, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
