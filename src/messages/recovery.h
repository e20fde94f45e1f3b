#pragma once

#include <string>
#include <vector>

#include "messages/message_list.h"
#include "platform/files.h"

namespace parleon {

// The recovery file: the list kept when the program ends without a user to ask whether to save
// it (a logout, a termination signal), for the next start to offer back. Each message is stored
// as its length in bytes, a colon and its bytes, so that any text comes back exactly.
class Recovery {
 public:
  explicit Recovery(Files& files);
  // Replaces the file with the list's messages atomically; false when that failed.
  bool Keep(const MessageList& list);
  // The messages an earlier run kept; none when there is no file, it is empty or unreadable. A
  // damaged end is left out, the messages before it are given.
  std::vector<std::string> Kept();
  // Empties the file, so that the next start offers nothing.
  void Forget();

 private:
  Files& files_;
};

}  // namespace parleon
