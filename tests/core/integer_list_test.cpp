/*
 * Tests TIntegerList, a list of ints whose OnChange fires once for each real change. The tests
 * also cover last-occurrence lookup, Copy, ContainsMatch and a compact byte stream that
 * WriteIntegers produces and ReadIntegers reads back. Watched counts change events and checks the
 * sender of each.
 */
#include "core/integer_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::TIntegerList;

std::vector<int> Items(const TIntegerList& list) {
  std::vector<int> items;
  // Reads through Count and operator[] only, so the tests need no other accessor.
  for (int i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

// A list that counts its change events.
struct Watched {
  Watched() {
    list.OnChange = [this](TIntegerList* sender) {
      EXPECT_EQ(sender, &list);
      ++changes;
    };
  }
  TIntegerList list;
  int changes = 0;
};

// Clear on an empty list and SetItem with the stored value fire nothing. Each Add, each changing
// SetItem, each Delete and a Clear with items fire once.
TEST(IntegerListTest, EveryChangeAnnouncesItselfAndNoChangeStaysQuiet) {
  Watched w;
  w.list.Clear();
  EXPECT_EQ(w.changes, 0) << "Clear on an empty list";
  w.list.Add(4);
  w.list.Add(7);
  w.list.Add(4);
  EXPECT_EQ(w.changes, 3);
  w.list.SetItem(1, 7);
  EXPECT_EQ(w.changes, 3) << "writing the stored value";
  w.list.SetItem(1, 8);
  EXPECT_EQ(w.changes, 4);
  w.list.Delete(0);
  EXPECT_EQ(Items(w.list), (std::vector<int>{8, 4}));
  EXPECT_EQ(w.changes, 5);
  w.list.Clear();
  EXPECT_EQ(w.list.Count(), 0);
  EXPECT_EQ(w.changes, 6);
}

TEST(IntegerListTest, IndexOfGivesTheLastOccurrence) {
  TIntegerList list;
  EXPECT_EQ(list.IndexOf(4), -1);
  for (int v : {4, 7, 4}) list.Add(v);
  // The search runs from the end: 4 sits at 0 and 2, so 2 is returned.
  EXPECT_EQ(list.IndexOf(4), 2);
  EXPECT_EQ(list.IndexOf(7), 1);
  EXPECT_EQ(list.IndexOf(5), -1);
}

TEST(IntegerListTest, CopyClearsThenAddsEachItem) {
  TIntegerList source;
  for (int v : {1, 2, 3}) source.Add(v);
  Watched w;
  w.list.Add(9);
  w.changes = 0;
  w.list.Copy(source);
  EXPECT_EQ(Items(w.list), (std::vector<int>{1, 2, 3}));
  // The list held 9 before, so Clear fires once; that plus three adds makes four.
  EXPECT_EQ(w.changes, 4);  // one clear, three adds

  // Copying a list onto itself must not clear the source before reading it.
  w.list.Copy(w.list);  // onto itself keeps the items
  EXPECT_EQ(Items(w.list), (std::vector<int>{1, 2, 3}));
}

TEST(IntegerListTest, ContainsMatch) {
  TIntegerList a, b, empty;
  for (int v : {5, 10, 15}) a.Add(v);
  for (int v : {1, 2, 15}) b.Add(v);
  EXPECT_TRUE(a.ContainsMatch(b));
  // An empty list on either side never matches.
  EXPECT_FALSE(a.ContainsMatch(empty));
  EXPECT_FALSE(empty.ContainsMatch(a));
  b.SetItem(2, 3);
  EXPECT_FALSE(a.ContainsMatch(b));
}

TEST(IntegerListTest, StreamsAsAListOfSmallestIntegerValues) {
  TIntegerList list;
  for (int v : {1, -1, 300, -70000, 2147483647}) list.Add(v);
  const QByteArray expected = QByteArray::fromHex(
      "01"            // list
      "0201" "02ff"   // int8 1, int8 -1
      "032c01"        // int16 300
      "0490eefeff"    // int32 -70000
      "04ffffff7f"    // int32 max
      "00");          // end of list
  // Each value is written in the smallest integer width that holds it.
  EXPECT_EQ(list.WriteIntegers().toHex(), expected.toHex());

  Watched back;
  ASSERT_TRUE(back.list.ReadIntegers(expected));
  EXPECT_EQ(Items(back.list), Items(list));
  EXPECT_TRUE(TIntegerList().WriteIntegers() == QByteArray::fromHex("0100"));

  // Each malformed stream returns false and leaves the five items read before.
  for (const char* bad : {"", "02", "0102", "0103ff", "01050000"}) {
    EXPECT_FALSE(back.list.ReadIntegers(QByteArray::fromHex(bad))) << bad;
    EXPECT_EQ(back.list.Count(), 5) << "a bad stream leaves the list alone";
  }
}

}  // namespace
