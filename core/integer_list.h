#pragma once
// A growable list of 32-bit integers that announces every change.

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <vector>

namespace core {

class TIntegerList {
 public:
  using TNotifyEvent = std::function<void(TIntegerList* sender)>;

  TIntegerList() = default;

  // Changes; each fires OnChange (Clear and SetItem only when something changed).
  void Add(std::int32_t item);
  void Clear();
  // Index must be in 0..Count()-1.
  void Delete(int index);
  void SetItem(int index, std::int32_t value);
  // Clear, then Add of every item of List.
  void Copy(const TIntegerList& list);

  // Queries. IndexOf gives the last index holding Item, -1 when none.
  int IndexOf(std::int32_t item) const;
  std::int32_t GetItem(int index) const { return items_[static_cast<std::size_t>(index)]; }
  std::int32_t operator[](int index) const { return GetItem(index); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Some item of List occurs in this list.
  bool ContainsMatch(const TIntegerList& list) const;

  // The streamed property "Integers": a list value of the integers in order,
  // closed by the list end (binary component-stream values).
  QByteArray WriteIntegers() const;
  // Replaces the items by those of a streamed list; false (list unchanged)
  // when the bytes are not one.
  bool ReadIntegers(const QByteArray& bytes);

  TNotifyEvent OnChange;

 private:
  void Changed();
  std::vector<std::int32_t> items_;
};

}  // namespace core
