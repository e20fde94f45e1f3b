/*
 * Speaks the Wayland input method protocol on a private connection, so that text can be put into
 * the focused box without keys. The static callbacks only record what the compositor says in the
 * State passed as their data, and they run only while a method here dispatches events. Open must
 * find both a seat and the manager; Ready then takes the input method and polls, Commit sends text
 * and waits for it to be processed, and Release drops the object along with everything recorded
 * for it.
 */
#include "platform/wayland/input_method.h"

#include <input-method-unstable-v2-client-protocol.h>
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>

namespace parleon::wayland {
namespace {

// How long an answer of the compositor is waited for: past it, the characters go as keys.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(500);

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  auto* found = static_cast<std::pair<wl_seat*, zwp_input_method_manager_v2*>*>(data);
  // The first seat announced is kept; later ones are ignored.
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && found->first == nullptr) {
    found->first = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwp_input_method_manager_v2_interface.name) == 0 &&
             found->second == nullptr) {
    found->second = static_cast<zwp_input_method_manager_v2*>(
        wl_registry_bind(registry, name, &zwp_input_method_manager_v2_interface, 1));
  }
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

InputMethod::State& StateOf(void* data) { return *static_cast<InputMethod::State*>(data); }

void OnActivate(void* data, zwp_input_method_v2*) {
  // Takes effect only at the next done event, since the protocol sends a state change as a group
  // of events that done closes.
  StateOf(data).pending_active = true;
  StateOf(data).pending_activated = true;
}
void OnDeactivate(void* data, zwp_input_method_v2*) { StateOf(data).pending_active = false; }
void OnSurroundingText(void* data, zwp_input_method_v2*, const char* text, std::uint32_t cursor,
                       std::uint32_t) {
  InputMethod::State& state = StateOf(data);
  // The cursor is a byte offset into the UTF-8 text, capped at its length: with "abc", 2 keeps
  // "ab" and 7 keeps "abc".
  state.pending_before_cursor.assign(text, std::min<std::size_t>(cursor, std::strlen(text)));
  state.pending_surrounding = true;
}
void OnTextChangeCause(void*, zwp_input_method_v2*, std::uint32_t) {}
void OnContentType(void*, zwp_input_method_v2*, std::uint32_t, std::uint32_t) {}
void OnDone(void* data, zwp_input_method_v2*) {
  InputMethod::State& state = StateOf(data);
  state.active = state.pending_active;
  // Must count every done event, because the commit request sends this number back as its serial.
  ++state.done_count;
  // What an earlier box told is not this one's.
  if (std::exchange(state.pending_activated, false)) state.before_cursor.reset();
  // Comes after the reset above, so text told in the same group as an activate survives it.
  if (state.pending_surrounding) state.before_cursor = std::move(state.pending_before_cursor);
  state.pending_surrounding = false;
}
void OnUnavailable(void* data, zwp_input_method_v2*) { StateOf(data).unavailable = true; }

// The entries must stand in the order of the protocol's events, as they are called by position.
constexpr zwp_input_method_v2_listener kInputMethodListener = {
    OnActivate,    OnDeactivate, OnSurroundingText, OnTextChangeCause,
    OnContentType, OnDone,       OnUnavailable};

void OnSyncDone(void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }

constexpr wl_callback_listener kSyncListener = {OnSyncDone};

}  // namespace

std::unique_ptr<InputMethod> InputMethod::Open() {
  std::unique_ptr<InputMethod> method(new InputMethod);
  method->display_ = wl_display_connect(nullptr);
  if (method->display_ == nullptr) return nullptr;
  std::pair<wl_seat*, zwp_input_method_manager_v2*> found{};
  method->registry_ = wl_display_get_registry(method->display_);
  wl_registry_add_listener(method->registry_, &kRegistryListener, &found);
  wl_display_roundtrip(method->display_);
  method->seat_ = found.first;
  method->manager_ = found.second;
  // On this early return the destructor frees whatever was obtained, which is why it tests each
  // pointer.
  if (method->seat_ == nullptr || method->manager_ == nullptr) return nullptr;
  return method;
}

InputMethod::~InputMethod() {
  if (display_ == nullptr) return;
  Release();
  if (manager_ != nullptr) zwp_input_method_manager_v2_destroy(manager_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

Readiness InputMethod::Ready(std::span<const char32_t> typed) {
  if (input_method_ == nullptr) {
    // The compositor tells the focused text box of the input method; the box then asks for it.
    input_method_ = zwp_input_method_manager_v2_get_input_method(manager_, seat_);
    zwp_input_method_v2_add_listener(input_method_, &kInputMethodListener, &state_);
    wl_display_flush(display_);
  }
  ReadEvents(0);
  // Tested before the active flag, as a refusal is final for this object; only Release clears it.
  if (state_.unavailable || wl_display_get_error(display_) != 0) return Readiness::kRefused;
  if (!state_.active) return Readiness::kWaiting;
  return ReadinessOf(state_.before_cursor, typed);
}

bool InputMethod::Commit(std::span<const char32_t> characters) {
  // With no keys given, a box that has asked counts as ready even if its text lags, so waiting for
  // it is left to the caller.
  if (Ready({}) != Readiness::kReady) return false;
  zwp_input_method_v2_commit_string(input_method_, Utf8(characters).c_str());
  zwp_input_method_v2_commit(input_method_, state_.done_count);
  // The keys typed next must not overtake the text.
  return RoundTrip();
}

void InputMethod::Release() {
  if (input_method_ == nullptr) return;
  zwp_input_method_v2_destroy(input_method_);
  input_method_ = nullptr;
  // Also sets the done count back to 0, as the next input method object counts its own from the
  // start.
  state_ = {};
  wl_display_flush(display_);
}

bool InputMethod::RoundTrip() {
  bool done = false;
  wl_callback* sync = wl_display_sync(display_);
  wl_callback_add_listener(sync, &kSyncListener, &done);
  const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
  while (!done && wl_display_get_error(display_) == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The time left is recomputed because unrelated events can end a read early: after 120 ms, at
    // most 380 remain. Fractions are cut off, so 0.6 ms left ends the wait.
    if (left.count() <= 0) break;
    ReadEvents(static_cast<int>(left.count()));
  }
  // Destroyed even when unanswered, so that a late answer cannot write to the local flag after the
  // return.
  wl_callback_destroy(sync);
  return done;
}

void InputMethod::ReadEvents(int timeout_ms) {
  wl_display_flush(display_);
  // Nonzero means events are already queued; they are dispatched below without polling. After a
  // zero, the read must be either carried out or cancelled.
  if (wl_display_prepare_read(display_) == 0) {
    pollfd fd = {wl_display_get_fd(display_), POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) > 0) {
      wl_display_read_events(display_);
    } else {
      wl_display_cancel_read(display_);
    }
  }
  wl_display_dispatch_pending(display_);
}

}  // namespace parleon::wayland
