/*
 * Keeps the set of keysyms that the compositor's current layout can type. Open connects, finds a
 * seat and listens to its keyboard; the listeners pass the keymap and the active group to
 * TakeKeymap and TakeLayout, and each of these rebuilds the set through ReadKeysyms. After Open,
 * events are taken in only when Refresh runs, so Has answers from the state of the last Refresh. A
 * failure at any step of Open leaves an object without a keymap, whose Has accepts every keysym.
 */
#include "platform/wayland/seat_keymap.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstring>

namespace parleon::wayland {
namespace {

// Base, Shift and AltGr: the portal presses Shift or the right Alt for a keysym on those levels,
// and the right Alt is AltGr only where the layout makes it so.
constexpr xkb_level_index_t kLevelsWithShift = 2;
constexpr xkb_level_index_t kLevelsWithAltGr = 3;
constexpr xkb_keycode_t kLastX11Keycode = 255;
constexpr xkb_keycode_t kRightAlt = 100 + 8;  // evdev's KEY_RIGHTALT, as an XKB keycode

// Looks at the right Alt's unshifted level in this very layout, as one keymap may have AltGr in
// one layout and a plain Alt in another.
bool RightAltIsAltGr(xkb_keymap* keymap, xkb_layout_index_t layout) {
  const xkb_keysym_t* syms = nullptr;
  const int count = xkb_keymap_key_get_syms_by_level(keymap, kRightAlt, layout, 0, &syms);
  return count == 1 && syms[0] == XKB_KEY_ISO_Level3_Shift;
}

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  auto* seat = static_cast<wl_seat**>(data);
  // The first seat announced is kept and later ones are ignored.
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && *seat == nullptr) {
    *seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnKeymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    static_cast<SeatKeymap*>(data)->TakeKeymap(fd, size);
  }
  // The descriptor belongs to the receiver of the event, so it is closed for every format, also
  // one that is not read.
  close(fd);
}

// These handlers do nothing but must exist: libwayland aborts when an event arrives whose listener
// entry is null.
void OnEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void OnLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void OnModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t, std::uint32_t group) {
  static_cast<SeatKeymap*>(data)->TakeLayout(group);
}
void OnRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

constexpr wl_keyboard_listener kKeyboardListener = {OnKeymap, OnEnter,     OnLeave,
                                                    OnKey,    OnModifiers, OnRepeatInfo};

}  // namespace

std::unordered_set<std::uint32_t> LayoutKeysyms(xkb_keymap* keymap, std::uint32_t layout) {
  std::unordered_set<std::uint32_t> keysyms;
  const xkb_level_index_t reached =
      RightAltIsAltGr(keymap, layout) ? kLevelsWithAltGr : kLevelsWithShift;
  // Keys past X11's last keycode never reach an X11 window (US keymaps keep a EuroSign there).
  const xkb_keycode_t last =
      std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap), kLastX11Keycode);
  for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap); keycode <= last; ++keycode) {
    // A key may have fewer levels than are reachable or more: with AltGr, a one-level key gives
    // min(1, 3) = 1, and a four-level key gives 3, which leaves out its Shift+AltGr level.
    const xkb_level_index_t levels =
        std::min(xkb_keymap_num_levels_for_key(keymap, keycode, layout), reached);
    for (xkb_level_index_t level = 0; level < levels; ++level) {
      const xkb_keysym_t* syms = nullptr;
      const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, level, &syms);
      // One level may hold several keysyms, and all are taken; an empty level gives count 0 and an
      // empty range.
      keysyms.insert(syms, syms + std::max(count, 0));
    }
  }
  return keysyms;
}

std::unique_ptr<SeatKeymap> SeatKeymap::Open() {
  std::unique_ptr<SeatKeymap> keymap(new SeatKeymap);
  keymap->display_ = wl_display_connect(nullptr);
  if (keymap->display_ == nullptr) return keymap;
  keymap->registry_ = wl_display_get_registry(keymap->display_);
  // The listener writes straight into seat_, whose address stays put because the object lives on
  // the heap.
  wl_registry_add_listener(keymap->registry_, &kRegistryListener, &keymap->seat_);
  wl_display_roundtrip(keymap->display_);
  keymap->context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  // The context must exist before the keyboard is listened to, since TakeKeymap compiles the text
  // with it.
  if (keymap->seat_ == nullptr || keymap->context_ == nullptr) return keymap;
  keymap->keyboard_ = wl_seat_get_keyboard(keymap->seat_);
  wl_keyboard_add_listener(keymap->keyboard_, &kKeyboardListener, keymap.get());
  wl_display_roundtrip(keymap->display_);  // the keymap comes at once
  return keymap;
}

SeatKeymap::~SeatKeymap() {
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  if (context_ != nullptr) xkb_context_unref(context_);
  // The proxies belong to the connection, so they are destroyed before it is closed; without a
  // display there are none.
  if (display_ == nullptr) return;
  if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

// Takes what the compositor has sent since, without waiting for anything.
void SeatKeymap::Refresh() {
  if (keyboard_ == nullptr) return;
  if (wl_display_dispatch_pending(display_) < 0) return;  // the connection is lost
  // A nonzero result means that events are already queued, and no read was announced: they are
  // dispatched and there is nothing to cancel.
  if (wl_display_prepare_read(display_) != 0) {
    wl_display_dispatch_pending(display_);
    return;
  }
  wl_display_flush(display_);
  pollfd readable{wl_display_get_fd(display_), POLLIN, 0};
  // A timeout of 0 only looks. A prepared read must end in either read_events or cancel_read, or
  // other readers of this display would wait for it.
  if (poll(&readable, 1, 0) > 0) {
    wl_display_read_events(display_);
  } else {
    wl_display_cancel_read(display_);
  }
  // Reading only queues the events; the listeners run here.
  wl_display_dispatch_pending(display_);
}

bool SeatKeymap::Has(std::uint32_t keysym) const {
  return keymap_ == nullptr || keysyms_.contains(keysym);
}

void SeatKeymap::TakeKeymap(int fd, std::uint32_t size) {
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // When the text cannot be mapped or, below, compiled, the earlier keymap and its keysyms stay in
  // use.
  if (text == MAP_FAILED) return;
  // The length stops at the terminating null, or at size when there is none, so nothing past the
  // mapping is read.
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(
      context_, static_cast<const char*>(text), strnlen(static_cast<const char*>(text), size),
      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  ReadKeysyms();
}

void SeatKeymap::TakeLayout(std::uint32_t layout) {
  // Modifier events also come for a mere Shift press; without a change of group the whole keymap
  // need not be scanned again.
  if (layout == layout_) return;
  layout_ = layout;
  ReadKeysyms();
}

void SeatKeymap::ReadKeysyms() {
  // A group that comes before any keymap is already stored in layout_ and is used once TakeKeymap
  // calls this.
  if (keymap_ == nullptr) return;
  const xkb_layout_index_t layouts = xkb_keymap_num_layouts(keymap_);
  // A group past the last layout wraps round: group 3 of 2 layouts reads layout 1. The test for 0
  // avoids a division by zero.
  keysyms_ = LayoutKeysyms(keymap_, layouts == 0 ? 0 : layout_ % layouts);
}

}  // namespace parleon::wayland
