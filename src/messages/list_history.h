#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "messages/message_list.h"

namespace parleon {

// How many changes Undo can go back.
inline constexpr std::size_t kHistoryDepth = 100;

// The list with a history of its changes: every change made through it can be undone and redone.
// All changes of the list must go through it, or the history no longer fits the list; selecting
// is no change and is not recorded.
class ListHistory : public MessageList {
 public:
  explicit ListHistory(MessageList& list, std::size_t depth = kHistoryDepth);

  int Count() const override;
  std::string Text(int index) const override;
  int Selected() const override;
  void Select(int index) override;
  void Append(const std::string& text) override;
  void Insert(int index, const std::string& text) override;
  void Replace(int index, const std::string& text) override;
  void Remove(int index) override;
  void Clear() override;

  // Runs change and records the changes it makes through this list as one step, which Undo
  // takes back as a whole (a load of many messages, say). A change that changed nothing is no
  // step; any step made keeps Redo from going forward again.
  void Record(const std::function<void()>& change);
  bool CanUndo() const { return !done_.empty(); }
  bool CanRedo() const { return !undone_.empty(); }
  // Takes back the last step; no-op when there is none.
  void Undo();
  // Makes the last undone step again; no-op when there is none.
  void Redo();

 private:
  // One change of one item: Insert puts `after` at index, Remove takes `before` from index,
  // Replace puts `after` in the place of `before`.
  struct Change {
    enum class Kind { Insert, Remove, Replace } kind;
    int index;
    std::string before, after;
  };
  using Step = std::vector<Change>;

  // Adds the changes to the step being recorded, or makes them a step of their own.
  void Note(Step step);
  void Apply(const Change& change);
  static Change Inverse(const Change& change);
  void Push(Step step);

  MessageList& list_;
  std::size_t depth_;
  std::deque<Step> done_;
  std::vector<Step> undone_;
  // The step being recorded, while Record runs.
  Step* recording_ = nullptr;
};

}  // namespace parleon
