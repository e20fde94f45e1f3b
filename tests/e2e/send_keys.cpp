// Types each file named on the command line, one Send per file, into the focused window, and
// prints every error box the sender shows as a line "error: TEXT". With --ms it also prints how
// long each Send took to hand the keys over.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fakes/fakes.h"
#include "platform/x11/x11_key_sender.h"

int main(int argc, char** argv) {
  parleon::fakes::FakeBoxes boxes;
  std::size_t shown = 0;
  boxes.while_open = [&] {
    for (; shown < boxes.errors.size(); ++shown) {
      std::printf("error: %s\n", boxes.errors[shown].c_str());
    }
  };
  parleon::X11KeySender sender(boxes);
  bool timed = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--ms") {
      timed = true;
      continue;
    }
    std::ifstream file(argv[i], std::ios::binary);
    const std::string keys((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const auto start = std::chrono::steady_clock::now();
    sender.Send(keys);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (timed) std::printf("ms %.3f\n", took.count());
  }
  std::fflush(stdout);
  return 0;
}
