#pragma once

#include <cstddef>
#include <memory>

#include "platform/common/target_catch_up.h"

typedef struct _XDisplay Display;  // as Xlib names it, which this header leaves out

namespace parleon::x11 {

class LazyXConnection;
class TargetPing;

// Asks the X11 window that has the focus (under Xwayland, while one has it) with the window
// manager's ping, on an X connection of its own (opened at the first question), for a sender that
// types through another way.
class FocusCatchUp : public TargetCatchUp {
 public:
  // The catch-up of the session's X display, or nullptr when the session names none; one whose
  // display cannot be opened cannot ask.
  static std::unique_ptr<FocusCatchUp> Open();
  ~FocusCatchUp() override;
  FocusCatchUp(const FocusCatchUp&) = delete;
  FocusCatchUp& operator=(const FocusCatchUp&) = delete;

  bool Ask() override;
  bool Answered() override;

 private:
  FocusCatchUp();
  void Finish();

  std::unique_ptr<LazyXConnection> connection_;
  Display* display_ = nullptr;  // once the connection is open
  std::unique_ptr<TargetPing> ping_;
  std::size_t answers_ = 0;  // to the pings since the last Ask
  bool asking_ = false;
};

}  // namespace parleon::x11
