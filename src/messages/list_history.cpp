/*
 * Wraps a list and turns each edit into Change records that hold enough to reverse it. An edit is
 * applied first and then noted, either as a step of its own or as part of the step Record is
 * gathering. Undo and Redo move steps between done_ and undone_ and apply them straight to the
 * wrapped list, so they record nothing new.
 */
#include "messages/list_history.h"

#include <utility>

namespace parleon {

ListHistory::ListHistory(MessageList& list, std::size_t depth) : list_(list), depth_(depth) {}

int ListHistory::Count() const { return list_.Count(); }

std::string ListHistory::Text(int index) const { return list_.Text(index); }

int ListHistory::Selected() const { return list_.Selected(); }

void ListHistory::Select(int index) { list_.Select(index); }

void ListHistory::Append(const std::string& text) { Insert(Count(), text); }

void ListHistory::Insert(int index, const std::string& text) {
  // The wrapped list would ignore such an index, and the history would then hold a change that
  // never happened.
  if (index < 0 || index > Count()) return;
  Change change{Change::Kind::Insert, index, {}, text};
  Apply(change);
  Note({std::move(change)});
}

void ListHistory::Replace(int index, const std::string& text) {
  if (index < 0 || index >= Count() || Text(index) == text) return;
  Change change{Change::Kind::Replace, index, Text(index), text};
  Apply(change);
  Note({std::move(change)});
}

void ListHistory::Remove(int index) {
  if (index < 0 || index >= Count()) return;
  Change change{Change::Kind::Remove, index, Text(index), {}};
  Apply(change);
  Note({std::move(change)});
}

void ListHistory::Clear() {
  // Recorded as removals from the end, so that Undo puts the items back from the first on.
  Step step;
  // The texts must be read before the list is cleared. For A, B this records the removal of 1,
  // then 0; Undo runs backwards and inserts A at 0, then B at 1.
  for (int index = Count() - 1; index >= 0; --index) {
    step.push_back({Change::Kind::Remove, index, Text(index), {}});
  }
  list_.Clear();
  Note(std::move(step));
}

void ListHistory::Record(const std::function<void()>& change) {
  // A Record inside another joins the outer step, so one Undo takes back both.
  if (recording_ != nullptr) {
    change();
    return;
  }
  Step step;
  recording_ = &step;
  try {
    change();
  } catch (...) {
    // What changed before the failure stays undoable.
    recording_ = nullptr;
    Push(std::move(step));
    throw;
  }
  recording_ = nullptr;
  Push(std::move(step));
}

void ListHistory::Undo() {
  if (done_.empty()) return;
  Step step = std::move(done_.back());
  done_.pop_back();
  // Last change first, because each index fits only the list as the earlier changes left it.
  for (auto change = step.rbegin(); change != step.rend(); ++change) Apply(Inverse(*change));
  undone_.push_back(std::move(step));
}

void ListHistory::Redo() {
  if (undone_.empty()) return;
  Step step = std::move(undone_.back());
  undone_.pop_back();
  for (const Change& change : step) Apply(change);
  done_.push_back(std::move(step));
}

void ListHistory::Note(Step step) {
  if (recording_ == nullptr) {
    Push(std::move(step));
    return;
  }
  for (Change& change : step) recording_->push_back(std::move(change));
}

void ListHistory::Apply(const Change& change) {
  switch (change.kind) {
    case Change::Kind::Insert:
      list_.Insert(change.index, change.after);
      break;
    case Change::Kind::Remove:
      list_.Remove(change.index);
      break;
    case Change::Kind::Replace:
      list_.Replace(change.index, change.after);
      break;
  }
}

// Swaps before and after along with the kind: removing "x" from 2 becomes inserting "x" at 2.
ListHistory::Change ListHistory::Inverse(const Change& change) {
  switch (change.kind) {
    case Change::Kind::Insert:
      return {Change::Kind::Remove, change.index, change.after, change.before};
    case Change::Kind::Remove:
      return {Change::Kind::Insert, change.index, change.after, change.before};
    case Change::Kind::Replace:
      break;
  }
  return {Change::Kind::Replace, change.index, change.after, change.before};
}

void ListHistory::Push(Step step) {
  // Clearing an empty list must not cost the user the steps waiting for Redo.
  if (step.empty()) return;
  undone_.clear();
  done_.push_back(std::move(step));
  if (done_.size() > depth_) done_.pop_front();
}

}  // namespace parleon
