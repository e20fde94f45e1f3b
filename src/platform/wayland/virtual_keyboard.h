#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct wl_callback;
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
  // Sends what was given since, and asks the compositor to answer once it has handled it.
  virtual bool Flush() = 0;
  // Whether the last Flush left keys unsent because the compositor was not reading: flush again.
  virtual bool Unsent() const = 0;
  // Milliseconds the compositor took to answer the last Flush that sent something, read without
  // waiting; nullopt while it has not answered, and once the keyboard is lost.
  virtual std::optional<double> AnswerMs() = 0;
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
  std::optional<double> AnswerMs() override;

 private:
  VirtualKeyboard() = default;
  bool Connected() const;
  void ReadEvents();
  static void OnAnswer(void* data, wl_callback* callback, std::uint32_t);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwp_virtual_keyboard_manager_v1* manager_ = nullptr;
  zwp_virtual_keyboard_v1* keyboard_ = nullptr;
  wl_callback* answer_ = nullptr;  // the compositor's answer to the last Flush, while awaited
  std::chrono::steady_clock::time_point asked_at_;
  std::optional<double> answer_ms_;
  bool given_ = false;  // requests given since the last Flush
  bool unsent_ = false;
};

}  // namespace parleon::wayland
