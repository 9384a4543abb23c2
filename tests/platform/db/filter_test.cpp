/*
 * Tests table filters on the fixture table, filled with hostile names and four known rows. Values
 * must reach the query only as data, never as SQL. Each operator must give its expected row count
 * under the case rules of text and path fields. A filter naming an unknown field must be refused
 * and leave the previous filter in force. SetFiltered must switch an already set filter off and on
 * again. Names walks the cursor and collects the visible names in order.
 */
#include "platform/db/collation.h"
#include "platform/db/db_error.h"
#include "platform/db/filter.h"

#include "db_test_support.h"

using platform::db::DbError;
using platform::db::ErrorKind;
using platform::db::Filter;

namespace {

class FilterTest : public db_test::DbFixture {
 protected:
  // Fills ten rows: six hostile names, Élan and élan with n 1 and 2, Beatles with n 3, and one row
  // whose name and n are both NULL; filtering is on from the start, so each SetFilter applies at
  // once.
  void SetUp() override {
    DbFixture::SetUp();
    table->Open();
    // path is unique, so each hostile name gets its own path from its hash; two names with equal
    // hashes would make this Post fail.
    for (const QString& v : hostile) Add(v, QStringLiteral("/h/") + QString::number(qHash(v)));
    Add(QStringLiteral("Élan"), QStringLiteral("/music/Élan.mp3"), 1);
    Add(QStringLiteral("élan"), QStringLiteral("/music/élan.mp3"), 2);
    Add(QStringLiteral("Beatles"), QStringLiteral("/music/B.mp3"), 3);
    Add(QVariant(), QStringLiteral("/music/none.mp3"), QVariant());
    table->SetFiltered(true);
  }

  QStringList Names() {
    QStringList out;
    for (table->First(); !table->Eof(); table->Next()) out << table->AsString(QStringLiteral("name"));
    return out;
  }

  // The values carry quotes, SQL fragments, LIKE wildcards and a backslash.
  const QStringList hostile = {
      QStringLiteral("O'Brien"),
      QStringLiteral("say \"hi\""),
      QStringLiteral("100% pure"),
      QStringLiteral("x' OR '1'='1"),
      QStringLiteral("\"; DROP TABLE items; --"),
      QStringLiteral("a_b\\c"),
  };
};

}  // namespace

// Every hostile value finds exactly its own row and leaves the table intact.
TEST_F(FilterTest, ValuesAreNeverPartOfTheSql) {
  // Each value is tried with Equal and with Like on its escaped form, and each must show exactly
  // its own row.
  for (const QString& v : hostile) {
    table->SetFilter(Filter::Equal(QStringLiteral("name"), v));
    EXPECT_EQ(Names(), QStringList{v}) << v.toStdString();
    table->SetFilter(Filter::Like(QStringLiteral("name"), platform::db::EscapeLikePattern(v)));
    EXPECT_EQ(Names(), QStringList{v}) << v.toStdString();
  }
  table->SetFilter(Filter());
  // With the filter cleared, all 6 + 4 = 10 rows are still there, so no value ran as SQL.
  EXPECT_EQ(table->RecordCount(), hostile.size() + 4);
  EXPECT_TRUE(db.TableExists(QStringLiteral("items")));
}

TEST_F(FilterTest, OperatorsAndCollation) {
  using Op = Filter::Op;
  struct Case {
    const char* label;
    Filter filter;
    int count;
  };
  // Worked counts: "%%%" matches the 9 non-NULL names; the names below "A" are "100% pure" and the
  // one starting with a double quote; NOT(n = 1) drops n = 1 and the seven NULL n rows as unknown,
  // leaving n 2 and 3; "100\\%%" is a literal % followed by a wildcard.
  const Case cases[] = {
      {"text = ignores case, Unicode", Filter::Equal(QStringLiteral("NAME"), QStringLiteral("ÉLAN")), 2},
      {"path = is exact", Filter::Equal(QStringLiteral("path"), QStringLiteral("/music/élan.mp3")), 1},
      {"path = other case misses", Filter::Equal(QStringLiteral("path"), QStringLiteral("/MUSIC/B.mp3")), 0},
      {"like on text folds case", Filter::Like(QStringLiteral("name"), QStringLiteral("b%")), 1},
      {"like on path is exact", Filter::Like(QStringLiteral("path"), QStringLiteral("/MUSIC/%")), 0},
      {"literal percent", Filter::Like(QStringLiteral("name"), QStringLiteral("100\\%%")), 1},
      {"unescaped percent is a wildcard", Filter::Like(QStringLiteral("name"), QStringLiteral("%%%")), 9},
      {"is null", Filter::IsNull(QStringLiteral("name")), 1},
      {"is not null", Filter::IsNotNull(QStringLiteral("n")), 3},
      {"between", Filter::Between(QStringLiteral("n"), 2, 3), 2},
      {"in", Filter::In(QStringLiteral("n"), {1, 3, 99}), 2},
      {"empty in", Filter::In(QStringLiteral("n"), {}), 0},
      {"integer against text value", Filter::Equal(QStringLiteral("n"), QStringLiteral("2")), 1},
      {"less than", Filter::Compare(QStringLiteral("name"), Op::Less, QStringLiteral("A")), 2},
      {"and", Filter::Equal(QStringLiteral("name"), QStringLiteral("élan")) &&
                  Filter::Compare(QStringLiteral("n"), Op::Greater, 1), 1},
      {"or", Filter::Equal(QStringLiteral("n"), 1) || Filter::Equal(QStringLiteral("n"), 3), 2},
      {"not (null compares as unknown)", !Filter::Equal(QStringLiteral("n"), 1), 2},
      {"empty and is true", Filter::And({}), 10},
      {"empty or is false", Filter::Or({}), 0},
  };
  for (const Case& c : cases) {
    table->SetFilter(c.filter);
    EXPECT_EQ(table->RecordCount(), c.count) << c.label;
  }
}

TEST_F(FilterTest, UnknownFieldChangesNothing) {
  table->SetFilter(Filter::Equal(QStringLiteral("n"), 3));
  ASSERT_EQ(table->RecordCount(), 1);
  // The refused names are a missing column, a name carrying SQL, and rowid, which is not in the
  // definition.
  for (const QString& bad : {QStringLiteral("nosuch"), QStringLiteral("n\"; DROP TABLE items; --"),
                             QStringLiteral("rowid")}) {
    try {
      // The bad field is only in the second operand of And, so the whole tree must be checked
      // before any of it is used.
      table->SetFilter(Filter::Equal(QStringLiteral("name"), 1) && Filter::Equal(bad, 1));
      ADD_FAILURE() << "accepted " << bad.toStdString();
    } catch (const DbError& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::UnknownField);
    }
  }
  // After every refusal, the earlier filter on n is still in force and still shows its one row.
  EXPECT_EQ(table->FilterExpression().FieldName(), QStringLiteral("n"));
  EXPECT_EQ(table->RecordCount(), 1);
}

// Turning filtering off shows all 10 rows, and turning it on again restores the filter that was
// set, without a new SetFilter call.
TEST_F(FilterTest, FilteredSwitchesTheFilterOnAndOff) {
  table->SetFilter(Filter::Equal(QStringLiteral("n"), 3));
  EXPECT_EQ(table->RecordCount(), 1);
  table->SetFiltered(false);
  EXPECT_EQ(table->RecordCount(), 10);
  table->SetFiltered(true);
  EXPECT_EQ(table->RecordCount(), 1);
}
