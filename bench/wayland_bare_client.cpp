// The limit of a virtual keyboard without the program around it: types files (in the key syntax,
// as the sender's driver takes them) through one virtual keyboard on the keymaps the sender
// plans, each keymap answered by the compositor before its keys, 8 keys a flush and a short
// pause after each, and ends once the compositor has answered the last key.
//
// usage: parleon_bench_wayland_bare_client FILE...

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/wayland/keymap_plan.h"
#include "platform/wayland/virtual_keyboard.h"
#include "text/key_syntax.h"

namespace {

using parleon::wayland::VirtualKeyboard;

constexpr std::size_t kKeysPerFlush = 8;
constexpr auto kPause = std::chrono::microseconds(100);

std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool AwaitAnswer(VirtualKeyboard& keyboard) {
  while (!keyboard.AnswerMs()) {
    if (!keyboard.Flush()) return false;
    std::this_thread::sleep_for(kPause);
  }
  return true;
}

bool Type(VirtualKeyboard& keyboard, const std::string& keys) {
  for (const parleon::wayland::KeymapStretch& stretch :
       parleon::wayland::PlanKeymaps(parleon::ReadKeySyntax(keys))) {
    // The keymap the program gives a native window, as every target of the stage is one.
    keyboard.UploadKeymap(
        parleon::wayland::KeymapText(stretch.characters, parleon::wayland::KeymapTarget::kWayland));
    if (!keyboard.Flush() || !AwaitAnswer(keyboard)) return false;
    for (std::size_t at = 0; at < stretch.keys.size(); ++at) {
      keyboard.Tap(stretch.keys[at]);
      if ((at + 1) % kKeysPerFlush != 0 && at + 1 != stretch.keys.size()) continue;
      if (!keyboard.Flush()) return false;
      std::this_thread::sleep_for(kPause);
    }
  }
  return AwaitAnswer(keyboard);
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<VirtualKeyboard> keyboard = VirtualKeyboard::Open();
  if (!keyboard) {
    std::printf("no virtual keyboard\n");
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    if (!Type(*keyboard, ReadFile(argv[i]))) {
      std::printf("connection lost\n");
      return 1;
    }
  }
  return 0;
}
