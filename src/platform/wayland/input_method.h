#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/wayland/committed_text.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_input_method_manager_v2;
struct zwp_input_method_v2;

namespace parleon::wayland {

// Puts text into the focused text box as an input method does, for the characters no key
// delivers there whole.
class TextCommitter {
 public:
  virtual ~TextCommitter() = default;
  // Without waiting: the first call takes the seat's input method, later ones read the
  // compositor's answers. How far the focused text box is, given the keys typed since the last
  // commit (see Readiness; a window without such a box never asks for the input method).
  virtual Readiness Ready(std::span<const char32_t> typed) = 0;
  // Inserts the characters into the focused text box and returns once the compositor has them;
  // false, with nothing inserted, when no text box has asked for the input method or the
  // compositor does not answer: the caller then types them.
  virtual bool Commit(std::span<const char32_t> characters) = 0;
  // Lets go of the seat's input method, so that one the user starts can take it; the next Ready
  // takes it again.
  virtual void Release() = 0;
};

// The seat's input method, on a Wayland connection of its own, taken only from the first Ready
// to the Release, and only while no other input method holds the seat.
class InputMethod : public TextCommitter {
 public:
  // The input method of the session's compositor, or nullptr when there is no Wayland display or
  // it offers no input method.
  static std::unique_ptr<InputMethod> Open();
  ~InputMethod() override;
  InputMethod(const InputMethod&) = delete;
  InputMethod& operator=(const InputMethod&) = delete;

  Readiness Ready(std::span<const char32_t> typed) override;
  bool Commit(std::span<const char32_t> characters) override;
  void Release() override;

  // What the compositor told the input method; public for its listener.
  struct State {
    bool pending_active = false;
    bool pending_activated = false;  // an activate came: a box (maybe another) asked anew
    bool active = false;
    bool unavailable = false;
    std::uint32_t done_count = 0;
    std::string pending_before_cursor;
    bool pending_surrounding = false;
    // The focused box's text before its cursor, as it last told; nullopt until it tells.
    std::optional<std::string> before_cursor;
  };

 private:
  InputMethod() = default;
  bool RoundTrip();
  void ReadEvents(int timeout_ms);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwp_input_method_manager_v2* manager_ = nullptr;
  zwp_input_method_v2* input_method_ = nullptr;
  State state_;
};

}  // namespace parleon::wayland
