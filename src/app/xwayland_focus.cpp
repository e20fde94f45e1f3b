#include "app/xwayland_focus.h"

namespace parleon {
namespace {

wayland::FocusKind KindOf(x11::ActiveKind active) {
  switch (active) {
    case x11::ActiveKind::kX11Window:
      return wayland::FocusKind::kX11;
    case x11::ActiveKind::kNone:
      return wayland::FocusKind::kNative;
    case x11::ActiveKind::kUnknown:
      break;
  }
  return wayland::FocusKind::kUnknown;
}

}  // namespace

std::unique_ptr<XwaylandFocus> XwaylandFocus::Start() {
  std::unique_ptr<x11::ActiveWindow> active = x11::ActiveWindow::Open();
  if (!active) return nullptr;
  return std::unique_ptr<XwaylandFocus>(new XwaylandFocus(std::move(active)));
}

XwaylandFocus::XwaylandFocus(std::unique_ptr<x11::ActiveWindow> active)
    : active_(std::move(active)),
      notifier_(active_->Descriptor(), QSocketNotifier::Read),
      focused_(KindOf(active_->Read())) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { ServerSent(); });
}

void XwaylandFocus::ServerSent() {
  if (!active_->TakeChanges()) return;
  wayland::FocusKind focused = KindOf(active_->Read());
  // Reading waits for the server's answer, and what else it sent meanwhile is queued already.
  while (focused != wayland::FocusKind::kUnknown && active_->TakeChanges()) {
    focused = KindOf(active_->Read());
  }
  // A lost connection tells nothing more: stop listening to it.
  if (focused == wayland::FocusKind::kUnknown) notifier_.setEnabled(false);
  if (focused == focused_) return;
  focused_ = focused;
  if (change_handler_) change_handler_();
}

}  // namespace parleon
