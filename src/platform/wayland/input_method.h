#pragma once

#include <cstdint>
#include <memory>
#include <span>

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
  enum class Readiness { kWaiting, kReady, kRefused };
  virtual ~TextCommitter() = default;
  // Without waiting: the first call takes the seat's input method, later ones read the
  // compositor's answer. kReady once the focused text box takes committed text; kWaiting until it
  // says so (a window without such a text box never does); kRefused when another input method
  // holds the seat or the connection is lost.
  virtual Readiness Ready() = 0;
  // Inserts the characters into the focused text box and returns once the compositor has them;
  // false, with nothing inserted, when it is not ready or does not answer: the caller then types
  // them.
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

  Readiness Ready() override;
  bool Commit(std::span<const char32_t> characters) override;
  void Release() override;

  // What the compositor told the input method; public for its listener.
  struct State {
    bool pending_active = false;
    bool active = false;
    bool unavailable = false;
    std::uint32_t done_count = 0;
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
