#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "platform/wayland/portal_or_xtest_key_sender.h"
#include "platform/x11/active_window.h"

namespace parleon {

// Which kind of window is in front on GNOME, told by the active window its window manager keeps on
// Xwayland's root: an X11 window, or none while a native window is in front.
class XwaylandFocus : public wayland::FrontKindWatch {
 public:
  // The watch, or nullptr without Xwayland or where the active window is not kept.
  static std::unique_ptr<XwaylandFocus> Start();

  wayland::FocusKind Focused() const override { return focused_; }
  void SetChangeHandler(std::function<void()> handler) override {
    change_handler_ = std::move(handler);
  }

 private:
  explicit XwaylandFocus(std::unique_ptr<x11::ActiveWindow> active);
  void ServerSent();

  std::unique_ptr<x11::ActiveWindow> active_;
  QSocketNotifier notifier_;
  wayland::FocusKind focused_ = wayland::FocusKind::kUnknown;
  std::function<void()> change_handler_;
};

}  // namespace parleon
