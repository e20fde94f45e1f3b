#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace parleon::wayland {

// A keyboard whose keymap and keys a program gives. Each call returns false once the keyboard is
// lost; keys go out at the next Flush.
class KeymapKeyboard {
 public:
  virtual ~KeymapKeyboard() = default;
  virtual bool UploadKeymap(const std::string& xkb_text) = 0;
  virtual bool Tap(std::uint32_t key) = 0;  // presses and releases the evdev key
  virtual bool Flush() = 0;
  // Whether the last Flush left keys unsent because the compositor was not reading: flush again.
  virtual bool Unsent() const = 0;
};

// One virtual keyboard on the compositor's seat, on a Wayland connection of its own, kept for the
// program's life: a new keyboard loses its first key on a seat without another keyboard.
class VirtualKeyboard : public KeymapKeyboard {
 public:
  // The keyboard of the session's compositor, or nullptr when there is no Wayland display or it
  // offers no virtual keyboard.
  static std::unique_ptr<VirtualKeyboard> Open();
  ~VirtualKeyboard() override;
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

  bool UploadKeymap(const std::string& xkb_text) override;
  bool Tap(std::uint32_t key) override;
  bool Flush() override;
  bool Unsent() const override { return unsent_; }

 private:
  VirtualKeyboard() = default;
  bool Connected() const;

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwp_virtual_keyboard_manager_v1* manager_ = nullptr;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  bool unsent_ = false;
};

}  // namespace parleon::wayland
