// The cursor against a plain in-memory model: a few hundred random
// operations, and after each one the same rows, order and current row.

#include "platform/db/collation.h"
#include "platform/db/db_error.h"
#include "platform/db/table.h"

#include "db_test_support.h"

#include <algorithm>
#include <map>
#include <optional>
#include <random>

using platform::db::DbError;
using platform::db::ErrorKind;
using platform::db::Filter;

namespace {

// The model's copy of a row; nullopt stands for NULL, and the pic field is not modelled.
struct Row {
  std::optional<QString> name;
  QString path;
  std::optional<qint64> n;
};

// NULL first, then values; ties by row id, as the file orders them.
int CompareOptional(const std::optional<QString>& a, const std::optional<QString>& b, bool exact) {
  // NULL sorts before any value and two NULLs tie: int(bool(a)) - int(bool(b)) is -1 when only a
  // is NULL, 1 when only b is, and 0 when both are.
  if (!a || !b) return int(bool(a)) - int(bool(b));
  // Exact order is plain comparison of UTF-8 bytes, the order modelled for path; otherwise the
  // case-folding comparison is used.
  if (exact) {
    const QByteArray x = a->toUtf8(), y = b->toUtf8();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  const int c = platform::db::CompareNoCase(*a, *b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Orders integers the same way: NULL first, then by value.
int CompareOptional(const std::optional<qint64>& a, const std::optional<qint64>& b) {
  if (!a || !b) return int(bool(a)) - int(bool(b));
  return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

// The filters the model can mirror; FilterFor gives the Filter for each kind.
enum class FilterKind { None, NameIsAlpha, NBetween, NameLikeE };

// The expected state of the cursor: rows by row id, the index name (empty for none), and whether a
// filter applies and which one.
struct Model {
  std::map<qint64, Row> rows;
  QString index;
  bool filtered = false;
  FilterKind filter = FilterKind::None;

  // A NULL field fails every filter here, LIKE included, as a NULL comparison is unknown in SQL.
  bool Passes(const Row& r) const {
    if (!filtered) return true;
    switch (filter) {
      case FilterKind::None: return true;
      case FilterKind::NameIsAlpha: return r.name && platform::db::CompareNoCase(*r.name, QStringLiteral("alpha")) == 0;
      case FilterKind::NBetween: return r.n && *r.n >= 1 && *r.n <= 3;
      case FilterKind::NameLikeE: return r.name && platform::db::LikeMatch(QStringLiteral("%e%"), *r.name, false);
    }
    return true;
  }

  // Returns the ids a cursor should show, in order: rows that pass the filter, sorted by the index
  // fields, with ties and the no-index case ordered by id; under "n, name", rows with n NULL,
  // (1,"b") and (1,"A") come out NULL, "A", "b".
  std::vector<qint64> Visible() const {
    std::vector<qint64> ids;
    for (const auto& [id, r] : rows) {
      if (Passes(r)) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end(), [&](qint64 x, qint64 y) {
      const Row& a = rows.at(x);
      const Row& b = rows.at(y);
      int c = 0;
      if (index == QLatin1String("name")) {
        c = CompareOptional(a.name, b.name, false);
      } else if (index == QLatin1String("n, name")) {
        c = CompareOptional(a.n, b.n);
        if (c == 0) c = CompareOptional(a.name, b.name, false);
      } else if (index == QLatin1String("path")) {
        c = CompareOptional(a.path, b.path, true);
      }
      return c != 0 ? c < 0 : x < y;
    });
    return ids;
  }
};

// Equal against "ALPHA" depends on the text field folding case, which Passes mirrors by comparing
// against "alpha".
Filter FilterFor(FilterKind kind) {
  switch (kind) {
    case FilterKind::None: return Filter();
    case FilterKind::NameIsAlpha: return Filter::Equal(QStringLiteral("name"), QStringLiteral("ALPHA"));
    case FilterKind::NBetween: return Filter::Between(QStringLiteral("n"), 1, 3);
    case FilterKind::NameLikeE: return Filter::Like(QStringLiteral("name"), QStringLiteral("%e%"));
  }
  return Filter();
}

class TableModelTest : public db_test::DbFixture {};

}  // namespace

// Runs 400 seeded random steps on the table and the Model together. After each step, the count,
// the current row id, the record number and the current path must agree, and every tenth step the
// whole visible order is walked.
TEST_F(TableModelTest, RandomOperationsMatchTheModel) {
  // The names include pairs that differ only in case and an empty string; randomName returns NULL
  // for the index one past the list.
  const QStringList names = {QStringLiteral("alpha"), QStringLiteral("Alpha"), QStringLiteral("ÉCOLE"),
                             QStringLiteral("école"), QStringLiteral("beta"),  QStringLiteral("Zed"),
                             QStringLiteral(""),      QStringLiteral("delta")};
  const QStringList indexes = {QString(), QStringLiteral("name"), QStringLiteral("n, name"), QStringLiteral("path")};
  // A fixed seed makes a failing step repeat on every run.
  std::mt19937 random(20240611);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  auto randomName = [&]() -> std::optional<QString> {
    const int i = pick(names.size() + 1);
    if (i == names.size()) return std::nullopt;
    return names[i];
  };
  auto randomN = [&]() -> std::optional<qint64> {
    const int i = pick(6);
    if (i == 5) return std::nullopt;
    return i;
  };
  auto asVariant = [](const auto& o) { return o ? QVariant(*o) : QVariant(); };

  Model model;
  table->Open();
  // A second cursor, never filtered, is used to find the ids of rows the filtered cursor cannot
  // show.
  platform::db::Table probe(db, db_test::ItemsDef());
  probe.Open();
  // -1 means no current row, which is what GetBookmark must return when nothing is visible.
  qint64 current = -1;  // the model's current row
  int nextPath = 0;

  // Gives the 0-based position of id in v, or -1 when it is absent.
  auto placeOf = [](const std::vector<qint64>& v, qint64 id) {
    const auto it = std::find(v.begin(), v.end(), id);
    return it == v.end() ? -1 : int(it - v.begin());
  };
  // Clamps pos into v, so a move past either end lands on the first or last row: with three rows,
  // pos 5 gives v[2] and pos -2 gives v[0]; an empty v gives -1.
  auto atOrLast = [](const std::vector<qint64>& v, int pos) -> qint64 {
    if (v.empty()) return -1;
    return v[size_t(std::clamp(pos, 0, int(v.size()) - 1))];
  };

  for (int step = 0; step < 400; ++step) {
    // The order and position from before the operation, because moves and record numbers count
    // from the old place.
    std::vector<qint64> before = model.Visible();
    const int posBefore = placeOf(before, current);
    // Of the 12 values, four append, two move by an offset, and 9 sets a record number.
    const int op = pick(12);
    SCOPED_TRACE(::testing::Message() << "step " << step << " op " << op);
    switch (op) {
      case 0:
      case 1:
      case 10:
      case 11: {  // append (now and then a duplicate path the unique index refuses)
        Row r{randomName(), QStringLiteral("/p/%1").arg(nextPath), randomN()};
        // One append in eight, when rows exist, reuses the first row's path to hit the unique path
        // index.
        const bool duplicate = !model.rows.empty() && pick(8) == 0;
        if (duplicate) r.path = model.rows.begin()->second.path;
        table->Append();
        table->SetValue(QStringLiteral("name"), asVariant(r.name));
        table->SetValue(QStringLiteral("path"), r.path);
        table->SetValue(QStringLiteral("n"), asVariant(r.n));
        // The refused Post must raise Constraint; Cancel drops the pending row, and nextPath is
        // not advanced, so the model stays unchanged.
        if (duplicate) {
          try {
            table->Post();
            FAIL() << "duplicate path accepted";
          } catch (const DbError& e) {
            EXPECT_EQ(e.Kind(), ErrorKind::Constraint);
          }
          table->Cancel();
          break;
        }
        ++nextPath;
        table->Post();
        const qint64 id = table->GetBookmark();
        // A new row the filter shows becomes the current row.
        if (model.Passes(r)) {
          model.rows[id] = r;
          current = id;
        } else {
          // Left out by the filter: the cursor stays; the row's id comes from
          // an unfiltered cursor.
          probe.Refresh();
          // The filtered cursor cannot reach the hidden row, so its id is read through the probe
          // by its unique path.
          ASSERT_TRUE(probe.Locate(QStringLiteral("path"), r.path));
          model.rows[probe.GetBookmark()] = r;
          // The bookmark still names the row that was current before the append.
          EXPECT_EQ(id, current);
        }
        break;
      }
      case 2: {  // edit the current row
        if (current == -1) break;
        Row& r = model.rows[current];
        r.name = randomName();
        r.n = randomN();
        table->Edit();
        table->SetValue(QStringLiteral("name"), asVariant(r.name));
        table->SetValue(QStringLiteral("n"), asVariant(r.n));
        table->Post();
        // An edited row that the filter now hides gives way to the row at its old position, or to
        // the last row.
        if (!model.Passes(r)) {
          std::vector<qint64> after = model.Visible();
          current = atOrLast(after, posBefore);
        }
        break;
      }
      case 3: {  // delete the current row
        if (current == -1) break;
        ASSERT_TRUE(table->Delete());
        model.rows.erase(current);
        // After a delete, the row now at the same position, or the last row, becomes current.
        current = atOrLast(model.Visible(), posBefore);
        break;
      }
      case 4: {  // locate a name without regard to case
        const auto name = randomName();
        if (!name) break;
        // A successful locate moves to the first visible row, in the current order, whose name is
        // equal without regard to case; a miss leaves the cursor where it was.
        const bool found = table->Locate(QStringLiteral("name"), *name, platform::db::loCaseInsensitive);
        qint64 expected = -1;
        for (qint64 id : before) {
          if (model.rows[id].name && platform::db::CompareNoCase(*model.rows[id].name, *name) == 0) {
            expected = id;
            break;
          }
        }
        EXPECT_EQ(found, expected != -1);
        if (found) current = expected;
        break;
      }
      case 5: {  // switch the index
        model.index = indexes[pick(indexes.size())];
        // The index name is upper-cased here, so SetIndexName must ignore case; an empty name
        // means no index.
        table->SetIndexName(model.index.toUpper());
        break;
      }
      case 6: {  // filter on, off or changed
        model.filter = FilterKind(pick(4));
        // Filtering is on two times in three, so a set filter is sometimes left switched off.
        model.filtered = pick(3) != 0;
        table->SetFilter(FilterFor(model.filter));
        table->SetFiltered(model.filtered);
        // After a filter change the cursor goes to First, so the model's current row is the first
        // visible row, or -1.
        table->First();
        current = atOrLast(model.Visible(), 0);
        break;
      }
      case 7:
      case 8: {  // move by
        const int by = pick(7) - 3;
        table->MoveBy(by);
        // by runs from -3 to 3 and counts from the old position; with no current row, the model
        // expects nothing to move.
        if (current != -1) current = atOrLast(before, posBefore + by);
        break;
      }
      default: {  // record number
        // recNo runs from -1 to one past the last row; record numbers are 1-based, so recNo - 1 is
        // the position, clamped like a move.
        const int recNo = pick(int(before.size()) + 3) - 1;
        table->SetRecNo(recNo);
        if (current != -1) current = atOrLast(before, recNo - 1);
        break;
      }
    }
    const std::vector<qint64> expected = model.Visible();
    ASSERT_EQ(table->RecordCount(), int(expected.size()));
    ASSERT_EQ(table->GetBookmark(), current);
    if (current != -1) {
      // RecNo is 1-based, so it is the model position plus one.
      ASSERT_EQ(table->RecNo(), placeOf(expected, current) + 1);
      ASSERT_EQ(table->AsString(QStringLiteral("path")), model.rows[current].path);
    }
    if (step % 10 == 0) {  // the whole order, then back to where we were
      std::vector<qint64> walked;
      // Walking moves the cursor, so GotoBookmark must bring it back before the next step compares
      // positions.
      for (table->First(); !table->Eof(); table->Next()) walked.push_back(table->GetBookmark());
      ASSERT_EQ(walked, expected);
      if (current != -1) {
        ASSERT_TRUE(table->GotoBookmark(current));
      }
    }
  }
  // Enough appends must succeed for the run to have covered a real table.
  EXPECT_GT(model.rows.size(), 20u);
}
