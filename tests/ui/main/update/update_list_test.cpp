/*
 * Checks the update list's two rules: how a listed file name maps to a path under the data folder,
 * and how update.txt is parsed. ParseUpdateList returns an empty result and fills the error text
 * on failure; UpdateTrustedComment builds the signed comment line from the version and file name.
 */
#include "ui/main/update/update_list.h"

#include <gtest/gtest.h>

namespace {

using ui::update::ListedFileTarget;
using ui::update::ParseUpdateList;

// Each listed name either resolves to one path inside the data folder or is refused outright.
// Backslashes become slashes and blanks stay as they are; climbing out, absolute roots, empty
// segments, "." segments, trailing slashes, tabs and the empty name are refused.
TEST(UpdateList, ListedNamesStayInsideTheDataFolderAndAreNeverRewritten) {
  const QString data = QStringLiteral("/home/u/My Apps/orbelanto/");
  struct Case {
    const char* name;
    const char* target;  // empty: refused
  };
  const Case cases[] = {
      {"plugins\\mp4read.so", "/home/u/My Apps/orbelanto/plugins/mp4read.so"},
      {"lang/deutsch.lng", "/home/u/My Apps/orbelanto/lang/deutsch.lng"},
      {"a file with blanks.dat", "/home/u/My Apps/orbelanto/a file with blanks.dat"},
      {"..\\update", ""},
      {"plugins/../../x", ""},
      {"/etc/passwd", ""},
      {"\\etc\\passwd", ""},
      {"plugins//x", ""},
      {"./x", ""},
      {"plugins/", ""},
      {"x\ty", ""},
      {"", ""},
  };
  // A refused name gives an empty QString, which matches QString::fromUtf8("") from the table.
  for (const Case& c : cases) EXPECT_EQ(ListedFileTarget(data, QString::fromUtf8(c.name)), QString::fromUtf8(c.target)) << c.name;
}

TEST(UpdateList, LineOneMustBeAFourPartVersion) {
  QString error;
  // A leading blank before the version, CRLF line ends and an empty line among the names are all
  // tolerated. The names keep their own separators ("plugins\\mp4read.so" stays as listed).
  const auto list = ParseUpdateList(" 1.00.01.0\r\nplugins\\mp4read.so\r\n\r\nlang/deutsch.lng\n", &error);
  ASSERT_TRUE(list) << error.toStdString();
  EXPECT_EQ(list->version, QStringLiteral("1.00.01.0"));
  EXPECT_EQ(list->names, (QStringList{"plugins\\mp4read.so", "lang/deutsch.lng"}));
  EXPECT_EQ(ui::update::UpdateTrustedComment(list->version, QStringLiteral("update.upd")),
            QStringLiteral("orbelanto-update 1.00.01.0 update.upd"));

  // Every malformed first line, including an HTML page served in place of the list, gives the same
  // error text.
  for (const char* bad : {"", "1.0.1", "1.0.1.0.5", "v1.0.1.0", "1.0.x.0", "<!DOCTYPE html>\n<html>", "1..1.0"}) {
    error.clear();
    EXPECT_FALSE(ParseUpdateList(bad, &error)) << bad;
    EXPECT_EQ(error, QStringLiteral("update.txt names no version")) << bad;
  }
  // A valid version does not rescue a bad name later on. The whole list fails, and the error
  // quotes the offending name.
  EXPECT_FALSE(ParseUpdateList(" 1.00.01.0\n..\\evil\n", &error));
  EXPECT_TRUE(error.contains(QStringLiteral("..\\evil")));
}

}  // namespace
