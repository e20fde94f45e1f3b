#include "platform/win32/win32_key_sender.h"

#include <algorithm>
#include <utility>

#include "platform/win32/win32_typing_plan.h"

namespace parleon::win32 {
namespace {

constexpr std::string_view kTypingRefused =
    "Windows refused to type into the window that has the focus. If that program runs as "
    "administrator, Parleon must run as administrator too to type into it.";

// Keystrokes handed over in one step: few enough that the event loop is back within a few
// milliseconds.
constexpr std::size_t kStrokesPerStep = 50;
constexpr int kBetweenStepsMs = 1;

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

// Where the step that starts at `from` ends: never between the two halves of a character.
std::size_t StepEnd(const std::vector<Keystroke>& strokes, std::size_t from) {
  std::size_t end = std::min(from + kStrokesPerStep, strokes.size());
  const auto* unit = end < strokes.size() ? std::get_if<wchar_t>(&strokes[end - 1]) : nullptr;
  if (unit != nullptr && IS_HIGH_SURROGATE(*unit)) ++end;
  return end;
}

}  // namespace

Win32KeySender::Win32KeySender(TimerFactory& timers, Boxes& boxes)
    : Win32KeySender(timers, boxes, [](unsigned count, INPUT* inputs) {
        return SendInput(count, inputs, sizeof(INPUT));
      }) {}

Win32KeySender::Win32KeySender(TimerFactory& timers, Boxes& boxes, Injector inject)
    : SteppedKeySender(timers, boxes), inject_(std::move(inject)) {}

Win32KeySender::~Win32KeySender() { FinishAtOnce(); }

TypingSteps Win32KeySender::Type(std::string keys, TypingRun& run) {
  const std::vector<Keystroke> strokes = PlanKeystrokes(keys, ForegroundLayout(), CapsLockOn());
  for (std::size_t from = 0; from < strokes.size();) {
    if (from > 0) co_yield kBetweenStepsMs;
    if (run.stopped) co_return;
    const std::size_t end = StepEnd(strokes, from);
    // Each step releases the modifiers the user holds and presses them again, so that none is
    // left released between steps, nor after a stop.
    std::vector<INPUT> inputs =
        ToInputs({strokes.begin() + from, strokes.begin() + end}, HeldModifiers());
    const auto count = static_cast<unsigned>(inputs.size());
    if (inject_(count, inputs.data()) != count) {
      if (!std::exchange(refusal_shown_, true)) run.failures.push_back(kTypingRefused);
      co_return;
    }
    from = end;
  }
  if (!strokes.empty()) refusal_shown_ = false;
}

}  // namespace parleon::win32
