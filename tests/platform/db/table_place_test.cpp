// Finding rows in the cursor's list: the order already in force is not read
// again, and Locate, Lookup and bookmarks find every row wherever Append, Post
// and Delete put it.

#include <algorithm>
#include <random>

#include "db_test_support.h"
#include "platform/db/table.h"

using platform::db::DataChange;
using platform::db::DataSetState;
using platform::db::Filter;
using platform::db::loCaseInsensitive;
using platform::db::Table;

namespace {

class TablePlaceTest : public db_test::DbFixture {
 protected:
  void SetUp() override {
    DbFixture::SetUp();
    table->Open();
  }
  QString Current() { return table->AsString(QStringLiteral("path")); }

  // Every row is found where a walk meets it: by path, by look-up and by bookmark.
  void ExpectEveryRowFound() {
    const QStringList order = Paths();
    ASSERT_EQ(order.size(), table->RecordCount());
    for (int i = 0; i < order.size(); ++i) {
      SCOPED_TRACE(order[i].toStdString());
      ASSERT_TRUE(table->Locate(QStringLiteral("path"), order[i]));
      EXPECT_EQ(table->RecNo(), i + 1);
      const auto mark = table->GetBookmark();
      table->First();
      ASSERT_TRUE(table->GotoBookmark(mark));
      EXPECT_EQ(table->RecNo(), i + 1);
      EXPECT_EQ(table->Lookup({QStringLiteral("path")}, {order[i]}, {QStringLiteral("path")}).toString(), order[i]);
    }
  }
};

}  // namespace

TEST_F(TablePlaceTest, TheOrderInForceIsNotReadAgain) {
  for (int i = 0; i < 3; ++i) Add(QStringLiteral("n%1").arg(i), QStringLiteral("/%1").arg(i), i);
  int reads = 0;
  table->OnFilterRecord = [&](Table&, bool&) { ++reads; };  // runs for every row whenever the list is read
  table->SetFiltered(true);
  table->SetIndexName(QStringLiteral("n, name"));
  ASSERT_EQ(table->IndexName(), QStringLiteral("n, name"));
  table->SetRecNo(2);
  table->Edit();
  table->SetValue(QStringLiteral("name"), QStringLiteral("kept open"));
  reads = 0;
  std::vector<DataChange> heard;
  int scrolls = 0;
  const auto listener = table->AddListener([&](DataChange c) { heard.push_back(c); });
  table->AfterScroll = [&](Table&) { ++scrolls; };

  for (const QString& same : {QStringLiteral("n, name"), QStringLiteral("N, NAME"), QStringLiteral("  n, name ")}) {
    table->SetIndexName(same);
  }
  EXPECT_EQ(reads, 0);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(table->State(), DataSetState::Edit) << "the edit stays open";
  EXPECT_EQ(table->IndexName(), QStringLiteral("n, name"));
  table->Cancel();
  heard.clear();

  // A real switch still reads the rows and tells the controls; so does the
  // way back to the order rows were added in, once.
  table->SetIndexName(QStringLiteral("path"));
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(heard.front(), DataChange::DataSet);
  EXPECT_EQ(table->RecNo(), 2);
  table->SetIndexName(QString());
  table->SetIndexName(QStringLiteral(" "));
  EXPECT_EQ(reads, 6);
  table->RemoveListener(listener);
  table->AfterScroll = nullptr;
}

// Rows added in random order with repeated keys, then edited across the order
// and deleted: under every order each row is still found at its place.
TEST_F(TablePlaceTest, LocateFindsEveryRowAfterAppendPostAndDelete) {
  std::mt19937 random(18);
  std::vector<int> numbers(120);
  std::iota(numbers.begin(), numbers.end(), 0);
  std::shuffle(numbers.begin(), numbers.end(), random);
  for (const QString& order : {QString(), QStringLiteral("name"), QStringLiteral("n, name"), QStringLiteral("path")}) {
    SCOPED_TRACE(order.toStdString());
    table->EmptyTable();
    table->SetIndexName(order);
    for (int k : numbers) {
      // Names repeat with case differences and n has NULLs: ties fall to the row id.
      const QString name = (k % 2 ? QStringLiteral("Name%1") : QStringLiteral("name%1")).arg(k % 7);
      Add(name, QStringLiteral("/p%1").arg(k, 3, 10, QLatin1Char('0')), k % 5 == 0 ? QVariant() : QVariant(k % 9));
    }
    ExpectEveryRowFound();
    for (int k = 0; k < 120; k += 11) {  // keys change across the order
      ASSERT_TRUE(table->Locate(QStringLiteral("path"), QStringLiteral("/p%1").arg(k, 3, 10, QLatin1Char('0'))));
      table->Edit();
      table->SetValue(QStringLiteral("name"), QStringLiteral("moved%1").arg(120 - k));
      table->SetValue(QStringLiteral("n"), -k);
      table->SetValue(QStringLiteral("path"), QStringLiteral("/q%1").arg(k));
      table->Post();
      EXPECT_EQ(Current(), QStringLiteral("/q%1").arg(k));
    }
    for (int k = 3; k < 120; k += 13) {
      if (k % 11 == 0) continue;  // edited above
      ASSERT_TRUE(table->Locate(QStringLiteral("path"), QStringLiteral("/p%1").arg(k, 3, 10, QLatin1Char('0'))));
      ASSERT_TRUE(table->Delete());
      EXPECT_FALSE(table->Locate(QStringLiteral("path"), QStringLiteral("/p%1").arg(k, 3, 10, QLatin1Char('0'))));
    }
    EXPECT_EQ(table->RecordCount(), 120 - 8);
    ExpectEveryRowFound();
  }
}

// The list shrinks under rows whose place was learnt when it was long.
TEST_F(TablePlaceTest, RowsAreFoundAfterTheListShrankUnderThem) {
  for (int left : {2, 1}) {
    SCOPED_TRACE(left);
    table->EmptyTable();
    for (int i = 0; i < 6; ++i) Add(QStringLiteral("n%1").arg(i), QStringLiteral("/%1").arg(i), i);
    while (table->RecordCount() > left) {
      table->First();
      ASSERT_TRUE(table->Delete());
    }
    ASSERT_TRUE(table->Locate(QStringLiteral("path"), QStringLiteral("/5")));
    EXPECT_EQ(table->RecNo(), left);
  }
}

// Another table of the same file changes an order field: until this one reads
// its rows again its list is in the old order, and its rows are still found.
TEST_F(TablePlaceTest, RowsAreFoundWhenAnotherTableChangedTheirOrder) {
  table->SetIndexName(QStringLiteral("name"));
  for (const char* name : {"a", "b", "c", "d", "e"}) Add(QString::fromLatin1(name), u'/' + QString::fromLatin1(name));
  Table other(db, db_test::ItemsDef());
  other.Open();
  ASSERT_TRUE(other.Locate(QStringLiteral("path"), QStringLiteral("/a")));
  other.Edit();
  other.SetValue(QStringLiteral("name"), QStringLiteral("z"));
  other.Post();

  ASSERT_TRUE(table->Locate(QStringLiteral("path"), QStringLiteral("/a")));
  EXPECT_EQ(table->RecNo(), 1);
  EXPECT_EQ(table->Lookup({QStringLiteral("path")}, {QStringLiteral("/a")}, {QStringLiteral("name")}).toString(),
            QStringLiteral("z"));
  table->Refresh();
  ASSERT_TRUE(table->Locate(QStringLiteral("name"), QStringLiteral("Z"), loCaseInsensitive));
  EXPECT_EQ(table->RecNo(), 5);
}

// An exact match on a text stored without regard to case stays exact.
TEST_F(TablePlaceTest, ExactLocateOnCaseFreeTextsStaysExact) {
  Add(QStringLiteral("Alpha"), QStringLiteral("/1"));
  Add(QStringLiteral("alpha"), QStringLiteral("/2"));
  table->SetIndexName(QStringLiteral("name"));
  struct Case {
    QString value;
    int options;
    QString found;
  };
  for (const Case& c :
       {Case{"alpha", 0, "/2"}, Case{"Alpha", 0, "/1"}, Case{"ALPHA", 0, ""}, Case{"ALPHA", loCaseInsensitive, "/1"}}) {
    SCOPED_TRACE(c.value.toStdString());
    const QVariant found = table->Lookup({QStringLiteral("name")}, {c.value}, {QStringLiteral("path")}, c.options);
    EXPECT_EQ(found.toString(), c.found);
  }
  // Combined with a filter, whose values come after the key's.
  table->SetFilter(Filter::Equal(QStringLiteral("path"), QStringLiteral("/2")));
  table->SetFiltered(true);
  EXPECT_TRUE(table->Locate(QStringLiteral("name"), QStringLiteral("alpha")));
  EXPECT_FALSE(table->Locate(QStringLiteral("name"), QStringLiteral("Alpha")));
}
