// New names for album pictures when their album is renamed.

#include "ui/operations/tag_editor/album_art_names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Failures show values as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace ui::tag_editor {
namespace {

const QString kFolder = QStringLiteral("/music/band/album/");

struct Case {
  const char* name;
  QString oldAlbum;
  QString newAlbum;
  const char* renamed;  // nullptr: no new name
  QString oldArtist = QString();
  QString newArtist = QString();
};

TEST(RenamedAlbumArtNameTest, ReplacesWholeNamePartsOnly) {
  const QString longAlbum(300, u'x');
  const std::vector<Case> cases = {
      {"Back in Black - front.jpg", "Back in Black", "Highway", "Highway - front.jpg"},
      {"back IN black.jpg", "Back in Black", "Highway", "Highway.jpg"},  // ignoring case
      {"Back in Black - front.jpg", "Back in Black", "AC/DC", "AC-DC - front.jpg"},
      {"AC-DC_front.jpg", "AC/DC", "Highway", "Highway_front.jpg"},
      // Parts inside words stay.
      {"cover.jpg", "Over", "New", nullptr},
      {"albumart.jpg", "A", "New", nullptr},
      {"A - front.jpg", "A", "New", "New - front.jpg"},
      {"a.b-a_front a.jpg", "A", "N", "N.b-N_front N.jpg"},
      // Names other programs look for keep their names.
      {"folder.jpg", "folder", "New", nullptr},
      {"Folder.JPG", "Folder", "New", nullptr},
      {"albumartsmall.jpg", "albumartsmall", "New", nullptr},
      // Values are one name each: no folder levels, no way out of the folder.
      {"Old - front.jpg", "Old", "../x", "..-x - front.jpg"},
      {"..-x - front.jpg", "../x", "New", "New - front.jpg"},
      {"Old.jpg", "Old", "..", "_.jpg"},
      {"Old - front.jpg", "Old", "a/../../b", "a-..-..-b - front.jpg"},
      {"Old - front.jpg", "Old", QStringLiteral("a\nb\x01"), "ab - front.jpg"},
      {"Old - front.jpg", QStringLiteral("Old\t"), "New", "New - front.jpg"},
      {"Old - front.jpg", "Old", "Ñ", "Ñ - front.jpg"},
      {"ñ.jpg", "Ñ", "New", "New.jpg"},
      // The extension is the picture's type, not a part of the album.
      {"jpg.jpg", "jpg", "New", "New.jpg"},
      // Nothing to change.
      {"Old - front.jpg", "Old", "Old", nullptr},
      {"Old - front.jpg", "Other", "New", nullptr},
      {"Old - front.jpg", "Old", "", nullptr},
      {"Old - front.jpg", "", "New", nullptr},
      // The artist after the album.
      {"AC-DC - Back in Black.jpg", "Back in Black", "Highway", "Bon - Highway.jpg", "AC/DC", "Bon"},
      {"AC-DC - Back in Black.jpg", "Other", "Other", "Bon - Back in Black.jpg", "AC/DC", "Bon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " / " << c.oldAlbum.toStdString() << " -> "
                                    << c.newAlbum.toStdString());
    const std::optional<QString> renamed =
        RenamedAlbumArtName(kFolder, QString::fromUtf8(c.name), c.oldAlbum, c.oldArtist, c.newAlbum, c.newArtist);
    if (c.renamed == nullptr) {
      EXPECT_FALSE(renamed.has_value()) << renamed.value_or(QString()).toStdString();
    } else {
      ASSERT_TRUE(renamed.has_value());
      EXPECT_EQ(*renamed, QString::fromUtf8(c.renamed));
    }
  }
}

TEST(RenamedAlbumArtNameTest, LongValuesFitOneName) {
  for (const QString& value : {QString(300, u'x'), QString(300, QChar(0x00D1)), QString(2000, u'/')}) {
    const std::optional<QString> renamed = RenamedAlbumArtName(kFolder, QStringLiteral("Old - front.jpg"),
                                                               QStringLiteral("Old"), QString(), value, QString());
    ASSERT_TRUE(renamed.has_value());
    EXPECT_LE(renamed->toUtf8().size(), 255);
    EXPECT_TRUE(renamed->endsWith(QStringLiteral(".jpg")));
    EXPECT_FALSE(renamed->contains(u'/'));
    EXPECT_NE(*renamed, QStringLiteral("Old - front.jpg"));
  }
  // A folder that leaves little room still gets one whole name within the path limit.
  const QString deep = QStringLiteral("/") + QString(3900, u'd') + QStringLiteral("/");
  const std::optional<QString> renamed = RenamedAlbumArtName(
      deep, QStringLiteral("Old - front.jpg"), QStringLiteral("Old"), QString(), QString(300, u'x'), QString());
  ASSERT_TRUE(renamed.has_value());
  EXPECT_LE((deep + *renamed).toUtf8().size(), 4095);
  EXPECT_TRUE(renamed->endsWith(QStringLiteral(".jpg")));
}

}  // namespace
}  // namespace ui::tag_editor
