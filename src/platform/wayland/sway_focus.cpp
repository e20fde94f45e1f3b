#include "platform/wayland/sway_focus.h"

#include <algorithm>

namespace parleon::wayland {

void SwayFocus::Take(const WindowNews& news) {
  if (forgotten_) return;
  switch (news.kind) {
    case WindowNews::Kind::kFocus:
      focused_.reset();
      if (news.window) focused_ = FocusedWindow{*news.window, news.pid == own_pid_};
      return;
    case WindowNews::Kind::kClose:
      if (!news.window) return;
      if (focused_ && focused_->id == *news.window) focused_.reset();
      closed_.push_back(*news.window);
      if (closed_.size() > kClosedKept) closed_.pop_front();
      return;
  }
}

void SwayFocus::Forget() {
  forgotten_ = true;
  focused_.reset();
  closed_.clear();
}

bool SwayFocus::Closed(WindowId window) const {
  return std::ranges::find(closed_, window) != closed_.end();
}

}  // namespace parleon::wayland
