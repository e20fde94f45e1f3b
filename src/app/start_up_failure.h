#pragma once

#include <QtGlobal>
#include <optional>
#include <string>

namespace parleon {

// While it lives, and when it was given a line, the toolkit's fatal message, which it gives when it
// cannot open the window on the display (one that has gone, or refuses the connection), ends the
// program with `line` on the standard error and status 1, in place of its advice to reinstall and
// an abort. Its other messages go where they went before.
class StartUpFailure {
 public:
  explicit StartUpFailure(std::optional<std::string> line);
  ~StartUpFailure();
  StartUpFailure(const StartUpFailure&) = delete;
  StartUpFailure& operator=(const StartUpFailure&) = delete;

 private:
  QtMessageHandler previous_ = nullptr;
};

}  // namespace parleon
