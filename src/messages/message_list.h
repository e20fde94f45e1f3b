#pragma once

#include <string>

namespace parleon {

// The ordered list of messages the user sees. Indices run from 0 to Count() - 1; at most one
// item is selected, and Selected() is -1 when none is.
class MessageList {
 public:
  virtual ~MessageList() = default;
  // The number of items.
  virtual int Count() const = 0;
  // The text of item index, exactly as typed; the empty text when there is no such item.
  virtual std::string Text(int index) const = 0;
  // The selected index, -1 when no item is selected.
  virtual int Selected() const = 0;
  // Selects item index; an index outside the list selects nothing and changes nothing.
  virtual void Select(int index) = 0;
  // Appends an item as the last one; the selection stays as it was.
  virtual void Append(const std::string& text) = 0;
  // Puts an item before item index (Count() appends); the selected item stays selected. No-op
  // outside 0..Count().
  virtual void Insert(int index, const std::string& text) = 0;
  // Replaces the text of item index, which keeps its place; no-op outside the list.
  virtual void Replace(int index, const std::string& text) = 0;
  // Removes item index; later items move up, and removing the selected one leaves none selected.
  virtual void Remove(int index) = 0;
  // Removes every item; afterwards none is selected.
  virtual void Clear() = 0;
};

}  // namespace parleon
