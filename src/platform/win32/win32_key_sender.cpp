#include "platform/win32/win32_key_sender.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

#include "platform/win32/win32_typing_pace.h"
#include "platform/win32/win32_typing_plan.h"

namespace parleon::win32 {
namespace {

constexpr std::string_view kTypingRefused =
    "Windows refused to type into the window that has the focus. If that program runs as "
    "administrator, Parleon must run as administrator too to type into it.";

HKL ForegroundLayout() {
  return GetKeyboardLayout(GetWindowThreadProcessId(GetForegroundWindow(), nullptr));
}

bool CapsLockOn() { return GetKeyState(VK_CAPITAL) & 1; }

std::vector<Key> HeldModifiers() {
  std::vector<Key> held;
  for (const Key& key : kModifierKeys) {
    if (GetAsyncKeyState(key.virtual_key) < 0) held.push_back(key);
  }
  return held;
}

bool IsEnter(const Keystroke& stroke) {
  const auto* key = std::get_if<LayoutKey>(&stroke);
  return key != nullptr && key->key == kEnterKey;
}

// Where the step that starts at `from` and holds up to `limit` keystrokes ends: before an Enter,
// which starts a step of its own, and never between the two halves of a character.
std::size_t StepEnd(const std::vector<Keystroke>& strokes, std::size_t from, std::size_t limit) {
  const auto first = strokes.begin() + static_cast<std::ptrdiff_t>(from);
  const auto last =
      strokes.begin() + static_cast<std::ptrdiff_t>(std::min(from + limit, strokes.size()));
  std::size_t end =
      static_cast<std::size_t>(std::find_if(first + 1, last, IsEnter) - strokes.begin());
  const auto* unit = end < strokes.size() ? std::get_if<wchar_t>(&strokes[end - 1]) : nullptr;
  if (unit != nullptr && IS_HIGH_SURROGATE(*unit)) ++end;
  return end;
}

// The window whose thread takes the keyboard input: the focus of the foreground window's thread.
HWND FocusWindow() {
  const HWND foreground = GetForegroundWindow();
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = GetWindowThreadProcessId(foreground, nullptr);
  if (thread != 0 && GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr) {
    return info.hwndFocus;
  }
  return foreground;
}

// A thread gets WM_PAINT only once no input and no posted message waits in its queue, so a window
// that had a pixel of it invalidated has taken every key queued before once it has painted it.
class PaintWatch {
 public:
  bool Ask() {
    window_ = FocusWindow();
    RECT client{};
    if (window_ == nullptr || !IsWindowVisible(window_) ||
        IsIconic(GetAncestor(window_, GA_ROOT)) || !GetClientRect(window_, &client) ||
        IsRectEmpty(&client)) {
      return false;
    }
    const RECT pixel{0, 0, 1, 1};
    return InvalidateRect(window_, &pixel, FALSE);
  }
  bool Answered() const { return !IsWindow(window_) || !GetUpdateRect(window_, nullptr, FALSE); }

 private:
  HWND window_ = nullptr;
};

Win32KeySender::System TheSystem() {
  auto watch = std::make_shared<PaintWatch>();
  return {
      .inject = [](unsigned count,
                   INPUT* inputs) { return SendInput(count, inputs, sizeof(INPUT)); },
      .ask_target = [watch] { return watch->Ask(); },
      .target_answered = [watch] { return watch->Answered(); },
      .now_ms =
          [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
          },
  };
}

}  // namespace

Win32KeySender::Win32KeySender(TimerFactory& timers, Boxes& boxes)
    : Win32KeySender(timers, boxes, TheSystem()) {}

Win32KeySender::Win32KeySender(TimerFactory& timers, Boxes& boxes, System system)
    : SteppedKeySender(timers, boxes), system_(std::move(system)) {}

Win32KeySender::~Win32KeySender() { FinishAtOnce(); }

TypingSteps Win32KeySender::Type(std::string keys, TypingRun& run) {
  const std::vector<Keystroke> strokes = PlanKeystrokes(keys, ForegroundLayout(), CapsLockOn());
  TypingPace pace;
  for (std::size_t from = 0; from < strokes.size() && !run.stopped;) {
    const std::size_t end = StepEnd(strokes, from, pace.StepStrokes());
    // Each step releases the modifiers the user holds and presses them again, so that none is
    // left released between steps, nor after a stop.
    std::vector<INPUT> inputs =
        ToInputs({strokes.begin() + from, strokes.begin() + end}, HeldModifiers());
    const auto count = static_cast<unsigned>(inputs.size());
    if (system_.inject(count, inputs.data()) != count) {
      run.failures.push_back(kTypingRefused);
      co_return;
    }
    // The target is asked once the event loop has run: on Windows the keys reach its queue only
    // after the system has passed them through the keyboard hooks, which may run on this thread.
    const std::int64_t handed_ms = system_.now_ms();
    co_yield TypingPace::kPollMs;
    if (run.closing) co_return;
    pace.Handed(end - from, handed_ms, system_.ask_target());
    // A stop during the wait still waits: the keys on their way arrive before the message ends.
    while (const std::optional<int> wait = pace.Wait(system_.now_ms(), system_.target_answered())) {
      if (run.closing) co_return;
      co_yield *wait;
    }
    from = end;
  }
  if (!strokes.empty()) run.settled.push_back(kTypingRefused);  // it went through again
}

}  // namespace parleon::win32
