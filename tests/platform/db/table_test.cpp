#include "platform/db/table.h"

#include "db_test_support.h"
#include "platform/db/db_error.h"

using platform::db::DataChange;
using platform::db::DataSetState;
using platform::db::DbError;
using platform::db::ErrorKind;
using platform::db::Filter;
using platform::db::loCaseInsensitive;
using platform::db::loPartialKey;

namespace {

class TableTest : public db_test::DbFixture {
 protected:
  void SetUp() override {
    DbFixture::SetUp();
    table->Open();
    Add(QStringLiteral("delta"), QStringLiteral("/d"), 2);
    Add(QStringLiteral("Alpha"), QStringLiteral("/a"), 3);
    Add(QStringLiteral("charlie"), QStringLiteral("/c"), 1);
    Add(QStringLiteral("Bravo"), QStringLiteral("/b"), 2);
    table->SetIndexName(QStringLiteral("NAME"));  // names match without regard to case
  }
  QString Current() { return table->AsString(QStringLiteral("path")); }
};

ErrorKind KindOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const DbError& e) {
    return e.Kind();
  }
  return ErrorKind::General;
}

}  // namespace

TEST_F(TableTest, RecordNumbersFollowTheIndex) {
  EXPECT_EQ(Paths(), (QStringList{"/a", "/b", "/c", "/d"}));
  table->SetIndexName(QStringLiteral("n, name"));
  EXPECT_EQ(Paths(), (QStringList{"/c", "/b", "/d", "/a"}));
  table->SetIndexName(QString());  // the order rows were added in
  EXPECT_EQ(Paths(), (QStringList{"/d", "/a", "/c", "/b"}));
  EXPECT_EQ(KindOf([&] { table->SetIndexName(QStringLiteral("nosuch")); }), ErrorKind::UnknownIndex);
  EXPECT_EQ(table->IndexName(), QString());
}

TEST_F(TableTest, NavigationAndItsEnds) {
  table->First();
  EXPECT_TRUE(table->Bof());
  EXPECT_EQ(table->RecNo(), 1);
  table->Prior();
  EXPECT_TRUE(table->Bof());
  EXPECT_EQ(table->RecNo(), 1);
  EXPECT_EQ(table->MoveBy(10), 3);
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(Current(), QStringLiteral("/d"));
  EXPECT_EQ(table->MoveBy(-2), -2);
  EXPECT_FALSE(table->Bof());
  EXPECT_EQ(table->RecNo(), 2);
  table->SetRecNo(99);  // beyond the end: the nearest row
  EXPECT_EQ(table->RecNo(), 4);
  table->SetRecNo(0);
  EXPECT_EQ(table->RecNo(), 1);
  table->Last();
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(Current(), QStringLiteral("/d"));
}

TEST_F(TableTest, CursorAfterPostDeleteIndexAndFilterChanges) {
  // Post of an edit follows the row to its new place.
  table->SetRecNo(1);  // /a Alpha
  table->Edit();
  table->SetValue(QStringLiteral("name"), QStringLiteral("zulu"));
  table->Post();
  EXPECT_EQ(Current(), QStringLiteral("/a"));
  EXPECT_EQ(table->RecNo(), 4);

  // An index switch keeps the row.
  table->SetIndexName(QStringLiteral("n, name"));
  EXPECT_EQ(Current(), QStringLiteral("/a"));
  EXPECT_EQ(table->RecNo(), 4);

  // Delete goes to the row that followed; deleting the last goes to the new last.
  table->SetRecNo(2);  // order n, name: /c /b /d /a
  ASSERT_TRUE(table->Delete());
  EXPECT_EQ(Current(), QStringLiteral("/d"));
  table->Last();
  ASSERT_TRUE(table->Delete());
  EXPECT_EQ(Current(), QStringLiteral("/d"));
  EXPECT_EQ(table->RecordCount(), 2);

  // A filter change goes to the first row.
  table->SetFilter(Filter::Equal(QStringLiteral("n"), 2));
  table->SetFiltered(true);
  EXPECT_EQ(table->RecNo(), 1);
  EXPECT_EQ(Current(), QStringLiteral("/d"));

  // An edit that leaves the filter: the row now at its record number.
  Add(QStringLiteral("echo"), QStringLiteral("/e"), 2);
  EXPECT_EQ(Current(), QStringLiteral("/e"));
  table->First();
  table->Edit();
  table->SetValue(QStringLiteral("n"), 5);
  table->Post();
  EXPECT_EQ(table->RecordCount(), 1);
  EXPECT_EQ(Current(), QStringLiteral("/e"));

  // An append that does not pass the filter leaves the cursor where it was.
  Add(QStringLiteral("foxtrot"), QStringLiteral("/f"), 9);
  EXPECT_EQ(Current(), QStringLiteral("/e"));
  EXPECT_EQ(table->RecordCount(), 1);
}

TEST_F(TableTest, EditingStatesAndErrors) {
  table->First();
  table->Append();
  EXPECT_EQ(table->State(), DataSetState::Insert);
  EXPECT_EQ(table->RecNo(), 0);
  table->SetValue(QStringLiteral("path"), QStringLiteral("/a"));  // taken: the unique index refuses
  EXPECT_EQ(KindOf([&] { table->Post(); }), ErrorKind::Constraint);
  EXPECT_EQ(table->State(), DataSetState::Insert);                // still open for a fix
  table->SetValue(QStringLiteral("path"), QStringLiteral("/A"));  // paths are case-sensitive
  table->Post();
  EXPECT_EQ(table->RecordCount(), 5);

  table->Append();
  table->SetValue(QStringLiteral("path"), QStringLiteral("/x"));
  table->Cancel();
  EXPECT_EQ(table->RecordCount(), 5);
  EXPECT_EQ(Current(), QStringLiteral("/A"));

  // Moving posts a changed row and cancels an unchanged one.
  table->Edit();
  table->SetValue(QStringLiteral("n"), 42);
  table->Next();
  EXPECT_EQ(table->State(), DataSetState::Browse);
  EXPECT_EQ(table->Lookup({QStringLiteral("path")}, {QStringLiteral("/A")}, {QStringLiteral("n")}), QVariant(42LL));

  EXPECT_EQ(KindOf([&] { table->SetValue(QStringLiteral("n"), 1); }), ErrorKind::State);
  table->Edit();
  EXPECT_EQ(KindOf([&] { table->SetValue(QStringLiteral("n"), QStringLiteral("twelve")); }), ErrorKind::General);
  EXPECT_EQ(KindOf([&] { table->SetValue(QStringLiteral("nosuch"), 1); }), ErrorKind::UnknownField);
  table->Cancel();

  table->EmptyTable();
  EXPECT_TRUE(table->IsEmpty());
  EXPECT_EQ(table->RecNo(), 0);
  EXPECT_FALSE(table->Value(QStringLiteral("name")).isValid());
  EXPECT_EQ(KindOf([&] { table->Delete(); }), ErrorKind::State);
  EXPECT_EQ(KindOf([&] { table->Edit(); }), ErrorKind::State);
}

TEST_F(TableTest, RequiredFieldsNeedAValue) {
  auto def = db_test::ItemsDef();
  def.name = QStringLiteral("strict");
  def.fields[0].required = true;
  db.CreateTable(def);
  platform::db::Table strict(db, def);
  strict.Open();
  for (const QVariant& missing : {QVariant(), QVariant(QString())}) {
    strict.Append();
    strict.SetValue(QStringLiteral("name"), missing);
    EXPECT_EQ(KindOf([&] { strict.Post(); }), ErrorKind::Required);
    strict.Cancel();
  }
  EXPECT_TRUE(strict.IsEmpty());
}

TEST_F(TableTest, LocateLookupAndPathExactness) {
  table->First();
  EXPECT_FALSE(table->Locate(QStringLiteral("name"), QStringLiteral("ALPHA")));  // case-sensitive by default
  EXPECT_TRUE(table->Locate(QStringLiteral("name"), QStringLiteral("ALPHA"), loCaseInsensitive));
  EXPECT_EQ(Current(), QStringLiteral("/a"));
  EXPECT_TRUE(table->Locate(QStringLiteral("name"), QStringLiteral("cha"), loCaseInsensitive | loPartialKey));
  EXPECT_EQ(Current(), QStringLiteral("/c"));
  EXPECT_FALSE(table->Locate(QStringLiteral("name"), QStringLiteral("%"), loPartialKey));  // literal
  // Paths stay exact whatever the options say.
  EXPECT_FALSE(table->Locate(QStringLiteral("path"), QStringLiteral("/B"), loCaseInsensitive));
  EXPECT_EQ(Current(), QStringLiteral("/c"));
  EXPECT_TRUE(
      table->Locate({QStringLiteral("n"), QStringLiteral("name")}, {2, QStringLiteral("bravo")}, loCaseInsensitive));
  EXPECT_EQ(Current(), QStringLiteral("/b"));

  // Look-up reads without moving, also while a row is being edited.
  table->Edit();
  table->SetValue(QStringLiteral("n"), 8);
  EXPECT_EQ(
      table->Lookup({QStringLiteral("path")}, {QStringLiteral("/d")}, {QStringLiteral("name"), QStringLiteral("n")}),
      QVariant(QVariantList{QStringLiteral("delta"), 2LL}));
  EXPECT_FALSE(table->Lookup({QStringLiteral("path")}, {QStringLiteral("/D")}, {QStringLiteral("name")}).isValid());
  EXPECT_EQ(table->State(), DataSetState::Edit);
  EXPECT_EQ(table->AsInteger(QStringLiteral("n")), 8);
  table->Post();
  EXPECT_EQ(Current(), QStringLiteral("/b"));

  // Look-up and locate see only the filtered rows.
  table->SetFilter(Filter::Equal(QStringLiteral("n"), 1));
  table->SetFiltered(true);
  EXPECT_FALSE(table->Lookup({QStringLiteral("path")}, {QStringLiteral("/d")}, {QStringLiteral("name")}).isValid());
  EXPECT_FALSE(table->Locate(QStringLiteral("path"), QStringLiteral("/d")));
}

// Rows with the same name (stations need not have unique names) are told
// apart by their bookmark.
TEST_F(TableTest, BookmarksIdentifyRows) {
  Add(QStringLiteral("Bravo"), QStringLiteral("/b2"), 7);
  ASSERT_TRUE(table->Locate(QStringLiteral("path"), QStringLiteral("/b")));
  const auto first = table->GetBookmark();
  ASSERT_TRUE(table->Locate(QStringLiteral("path"), QStringLiteral("/b2")));
  const auto second = table->GetBookmark();
  EXPECT_NE(first, second);
  table->SetIndexName(QStringLiteral("n, name"));
  ASSERT_TRUE(table->GotoBookmark(first));
  table->Edit();
  table->SetValue(QStringLiteral("name"), QStringLiteral("renamed"));
  table->Post();
  EXPECT_EQ(table->GetBookmark(), first);
  ASSERT_TRUE(table->GotoBookmark(second));
  EXPECT_EQ(table->AsString(QStringLiteral("name")), QStringLiteral("Bravo"));
  table->Delete();
  EXPECT_FALSE(table->BookmarkValid(second));
  EXPECT_FALSE(table->GotoBookmark(second));
  EXPECT_TRUE(table->BookmarkValid(first));
}

TEST_F(TableTest, EventsAndControls) {
  table->Close();
  QStringList log;
  table->BeforeOpen = [&](platform::db::Table&) { log << "before-open"; };
  table->AfterOpen = [&](platform::db::Table& t) { log << QStringLiteral("after-open %1").arg(t.RecordCount()); };
  table->AfterScroll = [&](platform::db::Table& t) { log << QStringLiteral("scroll %1").arg(t.RecNo()); };
  table->BeforeDelete = [&](platform::db::Table& t) {
    return t.AsString(QStringLiteral("path")) != QLatin1String("/b");
  };
  table->Open();
  EXPECT_EQ(log, (QStringList{"before-open", "after-open 4", "scroll 1"}));
  log.clear();
  table->Next();
  table->Prior();
  table->Prior();  // at the start: no move, no scroll
  EXPECT_EQ(log, (QStringList{"scroll 2", "scroll 1"}));

  table->Next();                  // /b
  EXPECT_FALSE(table->Delete());  // refused
  EXPECT_EQ(table->RecordCount(), 4);
  table->Next();
  EXPECT_TRUE(table->Delete());
  EXPECT_EQ(table->RecordCount(), 3);

  // Listeners hear nothing while controls are disabled; the last enable tells
  // them once.
  std::vector<DataChange> heard;
  const auto id = table->AddListener([&](DataChange c) { heard.push_back(c); });
  table->DisableControls();
  table->DisableControls();
  table->First();
  table->Next();
  table->EnableControls();
  EXPECT_TRUE(heard.empty());
  table->EnableControls();
  EXPECT_EQ(heard, std::vector<DataChange>{DataChange::DataSet});
  table->RemoveListener(id);
  table->Next();
  EXPECT_EQ(heard.size(), 1u);
}

// While controls are disabled a row moved to is read only when asked for
// (a batch of appends must not read back each row); what it reads and what an
// edit keeps must be the row as stored.
TEST_F(TableTest, RowsMovedToWhileControlsAreDisabledReadAsStored) {
  table->DisableControls();
  Add(QStringLiteral("echo"), QStringLiteral("/e"), QStringLiteral("7"));  // stored as the integer 7
  EXPECT_EQ(table->Value(QStringLiteral("n")), QVariant(qint64(7)));
  EXPECT_EQ(Current(), QStringLiteral("/e"));
  table->Edit();
  EXPECT_EQ(table->AsString(QStringLiteral("name")), QStringLiteral("echo"));
  table->SetValue(QStringLiteral("n"), 9);
  table->Post();
  table->First();
  table->Next();
  EXPECT_EQ(Current(), QStringLiteral("/b"));
  ASSERT_TRUE(table->Locate(QStringLiteral("path"), QStringLiteral("/e")));
  table->EnableControls();
  EXPECT_EQ(table->AsString(QStringLiteral("name")), QStringLiteral("echo"));
  EXPECT_EQ(table->AsInteger(QStringLiteral("n")), 9);
}

// The record-filter event sees each row that passes the filter, with its
// fields, and may leave rows out: the album value lists are gathered this way.
TEST_F(TableTest, FilterRecordEventGathersAndRefuses) {
  QStringList seen;
  table->OnFilterRecord = [&](platform::db::Table& t, bool& accept) {
    seen << t.AsString(QStringLiteral("name"));
    accept = t.AsInteger(QStringLiteral("n")) != 3;
  };
  table->SetFilter(Filter::Compare(QStringLiteral("n"), Filter::Op::GreaterOrEqual, 2));
  EXPECT_TRUE(seen.isEmpty());  // not while Filtered is off
  table->SetFiltered(true);
  EXPECT_EQ(seen, (QStringList{"Alpha", "Bravo", "delta"}));
  EXPECT_EQ(Paths(), (QStringList{"/b", "/d"}));
  EXPECT_FALSE(table->Locate(QStringLiteral("path"), QStringLiteral("/a")));  // refused by the event
  seen.clear();
  Add(QStringLiteral("echo"), QStringLiteral("/e"), 3);  // refused: the cursor stays
  EXPECT_EQ(seen, QStringList{"echo"});
  EXPECT_EQ(table->RecordCount(), 2);
}

TEST_F(TableTest, PicturesAreReadWhenAskedFor) {
  const QByteArray jpeg("\xFF\xD8\xFF\xE0 not really", 15);
  table->First();
  table->Edit();
  table->SetValue(QStringLiteral("pic"), jpeg);
  table->Post();
  table->Next();
  table->Prior();
  EXPECT_EQ(table->AsBytes(QStringLiteral("pic")), jpeg);
  // Editing another field leaves the picture as it was.
  table->Edit();
  table->SetValue(QStringLiteral("n"), 11);
  table->Post();
  EXPECT_EQ(table->AsBytes(QStringLiteral("pic")), jpeg);
  table->Edit();
  table->SetValue(QStringLiteral("pic"), QVariant());
  table->Post();
  EXPECT_TRUE(table->IsNull(QStringLiteral("pic")));
}

// A grid paints other rows than the current one through DisplayRow: the
// reads answer for that row, the cursor stays, nothing is told.
TEST_F(TableTest, DisplayRowReadsOneRowWithoutMovingOrTelling) {
  table->SetRecNo(2);  // "/b"
  int scrolls = 0;
  int changes = 0;
  table->AfterScroll = [&](platform::db::Table&) { ++scrolls; };
  const auto listener = table->AddListener([&](platform::db::DataChange) { ++changes; });
  {
    platform::db::Table::DisplayRow row(*table, 4);
    EXPECT_EQ(Current(), QStringLiteral("/d"));
    EXPECT_EQ(table->RecNo(), 4);
    {
      platform::db::Table::DisplayRow outOfRange(*table, 9);
      EXPECT_EQ(Current(), QString());
      EXPECT_EQ(table->RecNo(), 2) << "no display row: the cursor's own number";
    }
    EXPECT_EQ(Current(), QStringLiteral("/d")) << "scopes nest";
  }
  EXPECT_EQ(Current(), QStringLiteral("/b"));
  EXPECT_EQ(table->RecNo(), 2);
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(changes, 0);
  table->RemoveListener(listener);
  table->AfterScroll = nullptr;
}

TEST_F(TableTest, StepsScrollAndChosenRowsJump) {
  std::vector<platform::db::DataChange> heard;
  const auto listener = table->AddListener([&](platform::db::DataChange c) { heard.push_back(c); });
  using platform::db::DataChange;
  table->Next();
  table->MoveBy(1);
  table->SetRecNo(1);
  table->Last();
  table->Locate(QStringLiteral("path"), QStringLiteral("/b"));
  EXPECT_EQ(heard, (std::vector<DataChange>{DataChange::Scroll, DataChange::Scroll, DataChange::Jump, DataChange::Jump,
                                            DataChange::Jump}));
  table->RemoveListener(listener);
}

// Edits of different sets of fields, again and again, as a scan makes them:
// each writes exactly its own fields, and one refused by the unique index
// leaves the next edit of the same fields whole.
TEST_F(TableTest, EditsOfChangingFieldSetsWriteOnlyTheirFields) {
  const auto row = [&](const QString& path) {
    return table->Lookup({QStringLiteral("path")}, {path}, {QStringLiteral("name"), QStringLiteral("n")});
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(table->Locate(QStringLiteral("path"), QStringLiteral("/a")));
    table->Edit();
    table->SetValue(QStringLiteral("n"), 10 + round);
    table->Post();
    ASSERT_TRUE(table->Locate(QStringLiteral("path"), QStringLiteral("/b")));
    table->Edit();
    table->SetValue(QStringLiteral("name"), QStringLiteral("Bravo %1").arg(round));
    table->Post();
    ASSERT_TRUE(table->Locate(QStringLiteral("path"), QStringLiteral("/c")));
    table->Edit();
    table->SetValue(QStringLiteral("name"), QStringLiteral("Charlie %1").arg(round));
    table->SetValue(QStringLiteral("n"), 20 + round);
    table->Post();
    EXPECT_EQ(row(QStringLiteral("/a")), QVariant(QVariantList{QStringLiteral("Alpha"), 10LL + round}));
    EXPECT_EQ(row(QStringLiteral("/b")), QVariant(QVariantList{QStringLiteral("Bravo %1").arg(round), 2LL}));
    EXPECT_EQ(row(QStringLiteral("/c")), QVariant(QVariantList{QStringLiteral("Charlie %1").arg(round), 20LL + round}));
  }
  ASSERT_TRUE(table->Locate(QStringLiteral("path"), QStringLiteral("/d")));
  table->Edit();
  table->SetValue(QStringLiteral("path"), QStringLiteral("/a"));  // taken
  EXPECT_EQ(KindOf([&] { table->Post(); }), ErrorKind::Constraint);
  table->SetValue(QStringLiteral("path"), QStringLiteral("/e"));
  table->Post();
  EXPECT_EQ(row(QStringLiteral("/e")), QVariant(QVariantList{QStringLiteral("delta"), 2LL}));
  EXPECT_FALSE(row(QStringLiteral("/d")).isValid());
}
