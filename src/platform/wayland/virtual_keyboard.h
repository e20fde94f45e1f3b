#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace parleon {

// One virtual keyboard on the compositor's seat, on a Wayland connection of its own, kept for the
// program's life: a new keyboard loses its first key on a seat without another keyboard.
class VirtualKeyboard {
 public:
  // The keyboard of the session's compositor, or nullptr when there is no Wayland display or it
  // offers no virtual keyboard.
  static std::unique_ptr<VirtualKeyboard> Open();
  // Whether the session's compositor offers virtual keyboards at all.
  static bool Offered();
  ~VirtualKeyboard();
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

  // Each returns false once the connection is lost. Keys go out at the next Flush.
  bool UploadKeymap(const std::string& xkb_text);
  bool Tap(std::uint32_t key);  // presses and releases the evdev key
  bool Flush();

 private:
  VirtualKeyboard() = default;
  bool Connected() const;

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwp_virtual_keyboard_manager_v1* manager_ = nullptr;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
};

}  // namespace parleon
