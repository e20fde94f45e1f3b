#pragma once

#include <cstdint>

#include "messages/message_list.h"

namespace parleon {

// Tells whether the list holds what was last saved to or loaded from the quick-save file, by a
// fingerprint of the messages, so that a list changed and changed back counts as unchanged.
// Before any save or load that is the empty list.
class SavedState {
 public:
  SavedState();
  // The list as it stands is what the file holds.
  void MarkSaved(const MessageList& list);
  // The file holds the list's items from first on, which a load has just appended.
  void MarkLoaded(const MessageList& list, int first);
  // Whether the list holds anything else than what the file was last known to hold.
  bool Differs(const MessageList& list) const;

 private:
  std::uint64_t saved_;
};

}  // namespace parleon
