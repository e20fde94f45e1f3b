/*
 * Types through the compositor's virtual keyboard protocol on a Wayland connection of its own.
 * Open connects, binds a seat and the keyboard manager and makes the keyboard; a keymap must be
 * given before the first key. Keymaps and taps are queued as requests until Flush, which puts a
 * sync request behind them and notes the time. ReadEvents later dispatches the compositor's answer
 * to OnAnswer, and AnswerMs hands out the milliseconds measured there.
 */
#include "platform/wayland/virtual_keyboard.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <virtual-keyboard-unstable-v1-client-protocol.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace parleon::wayland {
namespace {

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  auto* found = static_cast<std::pair<wl_seat*, zwp_virtual_keyboard_manager_v1*>*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && found->first == nullptr) {
    found->first = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0 &&
             found->second == nullptr) {
    found->second = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  }
}

// libwayland aborts on an event whose listener entry is null, so this must stay although it does
// nothing.
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

std::uint32_t NowMs() {
  // The cast keeps the low 32 bits, so the time starts again from 0 every 4294967296 ms, about
  // 49.7 days.
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace

std::unique_ptr<VirtualKeyboard> VirtualKeyboard::Open() {
  // Each early return below runs the destructor, which frees just what was made by then.
  std::unique_ptr<VirtualKeyboard> keyboard(new VirtualKeyboard);
  keyboard->display_ = wl_display_connect(nullptr);
  if (keyboard->display_ == nullptr) return nullptr;
  std::pair<wl_seat*, zwp_virtual_keyboard_manager_v1*> found{};
  keyboard->registry_ = wl_display_get_registry(keyboard->display_);
  wl_registry_add_listener(keyboard->registry_, &kRegistryListener, &found);
  wl_display_roundtrip(keyboard->display_);
  keyboard->seat_ = found.first;
  keyboard->manager_ = found.second;
  if (keyboard->seat_ == nullptr || keyboard->manager_ == nullptr) return nullptr;
  keyboard->keyboard_ =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboard->manager_, keyboard->seat_);
  // A compositor that refuses this client answers with an error.
  if (wl_display_roundtrip(keyboard->display_) < 0) return nullptr;
  return keyboard;
}

VirtualKeyboard::~VirtualKeyboard() {
  if (display_ == nullptr) return;
  // Destroyed before the roundtrip below, which would otherwise dispatch a late answer to
  // OnAnswer.
  if (answer_ != nullptr) wl_callback_destroy(answer_);
  if (keyboard_ != nullptr) zwp_virtual_keyboard_v1_destroy(keyboard_);
  if (manager_ != nullptr) zwp_virtual_keyboard_manager_v1_destroy(manager_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_roundtrip(display_);  // every key out before the connection closes
  wl_display_disconnect(display_);
}

bool VirtualKeyboard::UploadKeymap(const std::string& xkb_text) {
  if (!Connected()) return false;
  const int fd = memfd_create("parleon-keymap", MFD_CLOEXEC);
  if (fd < 0) return false;
  const std::size_t size = xkb_text.size() + 1;  // the compositor expects the closing zero
  const bool written = write(fd, xkb_text.c_str(), size) == static_cast<ssize_t>(size);
  if (written) {
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(size));
    // No modifier held, latched or locked, and layout group 0, so that keys are read at the new
    // keymap's base level.
    zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, 0, 0);
    given_ = true;
  }
  // libwayland duplicated the descriptor when the request was queued, so ours can go before the
  // flush.
  close(fd);
  return written;
}

bool VirtualKeyboard::Tap(std::uint32_t key) {
  if (!Connected()) return false;
  const std::uint32_t time = NowMs();
  zwp_virtual_keyboard_v1_key(keyboard_, time, key, WL_KEYBOARD_KEY_STATE_PRESSED);
  zwp_virtual_keyboard_v1_key(keyboard_, time, key, WL_KEYBOARD_KEY_STATE_RELEASED);
  given_ = true;
  return true;
}

bool VirtualKeyboard::Flush() {
  if (!Connected()) return false;
  // A repeated Flush with nothing new keeps the awaited answer and its start time, so retries
  // after a full socket count towards the measured time.
  if (given_) {
    // The answer to the newest request covers every one before it.
    static constexpr wl_callback_listener kAnswerListener = {&VirtualKeyboard::OnAnswer};
    // An older answer still awaited is given up; coming late, it would be measured from the new
    // asked_at_.
    if (answer_ != nullptr) wl_callback_destroy(answer_);
    answer_ = wl_display_sync(display_);
    wl_callback_add_listener(answer_, &kAnswerListener, this);
    asked_at_ = std::chrono::steady_clock::now();
    answer_ms_.reset();
    given_ = false;
  }
  ReadEvents();
  // A full socket (EAGAIN) empties as the compositor reads it.
  const bool flushed = wl_display_flush(display_) >= 0;
  // errno is read only after a failed flush, with no call between that could change it.
  unsent_ = !flushed && errno == EAGAIN;
  return (flushed || unsent_) && Connected();
}

std::optional<double> VirtualKeyboard::AnswerMs() {
  if (!Connected()) return std::nullopt;
  ReadEvents();
  return answer_ms_;
}

// Reads what the compositor sent (answers, errors and new globals), without waiting.
void VirtualKeyboard::ReadEvents() {
  // This fails while events are still queued, and those are then dispatched below. After a success
  // the read must be carried out or cancelled, as libwayland counts this caller as a reader until
  // then.
  if (wl_display_prepare_read(display_) == 0) {
    pollfd fd = {wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&fd, 1, 0) > 0) {
      wl_display_read_events(display_);
    } else {
      wl_display_cancel_read(display_);
    }
  }
  wl_display_dispatch_pending(display_);
}

void VirtualKeyboard::OnAnswer(void* data, wl_callback* callback, std::uint32_t) {
  auto* keyboard = static_cast<VirtualKeyboard*>(data);
  wl_callback_destroy(callback);
  // Cleared so that neither the next Flush nor the destructor destroys the callback again.
  keyboard->answer_ = nullptr;
  keyboard->answer_ms_ = std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - keyboard->asked_at_)
                             .count();
}

bool VirtualKeyboard::Connected() const { return wl_display_get_error(display_) == 0; }

}  // namespace parleon::wayland
