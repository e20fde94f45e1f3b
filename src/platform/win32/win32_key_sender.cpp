#include "platform/win32/win32_key_sender.h"

#include <utility>

#include "platform/win32/win32_typing_plan.h"

namespace parleon {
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

}  // namespace

Win32KeySender::Win32KeySender(Boxes& boxes)
    : Win32KeySender(boxes, [](unsigned count, INPUT* inputs) {
        return SendInput(count, inputs, sizeof(INPUT));
      }) {}

Win32KeySender::Win32KeySender(Boxes& boxes, Injector inject)
    : boxes_(boxes), inject_(std::move(inject)) {}

void Win32KeySender::Send(std::string_view keys) {
  const std::vector<Keystroke> strokes = PlanKeystrokes(keys, ForegroundLayout(), CapsLockOn());
  if (strokes.empty()) return;
  std::vector<INPUT> inputs = ToInputs(strokes, HeldModifiers());
  const auto count = static_cast<unsigned>(inputs.size());
  if (inject_(count, inputs.data()) == count) {
    refusal_shown_ = false;
    return;
  }
  if (refusal_shown_) return;
  refusal_shown_ = true;
  boxes_.ShowError(kTypingRefused);
}

}  // namespace parleon
