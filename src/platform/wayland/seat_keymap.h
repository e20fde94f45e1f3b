#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "platform/wayland/portal_keys.h"

struct wl_display;
struct wl_keyboard;
struct wl_registry;
struct wl_seat;
struct xkb_context;
struct xkb_keymap;

namespace parleon::wayland {

// The keysyms that the keys of one layout of the keymap type, alone or with Shift or AltGr (the
// levels a remote-desktop portal reaches), on keys that X11 windows have too.
std::unordered_set<std::uint32_t> LayoutKeysyms(xkb_keymap* keymap, std::uint32_t layout);

// The layout in use on the compositor's seat, as its keyboard tells every client, over a
// Wayland connection of its own.
class SeatKeymap : public KeysymLayout {
 public:
  // Never nullptr: without a Wayland display or a seat, no layout is known.
  static std::unique_ptr<SeatKeymap> Open();
  ~SeatKeymap() override;
  SeatKeymap(const SeatKeymap&) = delete;
  SeatKeymap& operator=(const SeatKeymap&) = delete;

  void Refresh() override;
  bool Has(std::uint32_t keysym) const override;

  // From the keyboard's events.
  void TakeKeymap(int fd, std::uint32_t size);
  void TakeLayout(std::uint32_t layout);

 private:
  SeatKeymap() = default;
  void ReadKeysyms();

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  std::uint32_t layout_ = 0;
  std::unordered_set<std::uint32_t> keysyms_;
};

}  // namespace parleon::wayland
