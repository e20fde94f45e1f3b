// Types a corpus into the focused window through the program's own key sender: each line of the
// file, then Enter. Keeps the sender alive until its standard input ends, so that nothing it does
// after the last key (a keymap restore) is cut short.
//
// usage: parleon_bench_type CORPUS [--step]
//   --step: waits for one line on standard input before each corpus line.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/boxes.h"
#include "platform/x11/x11_key_sender.h"

namespace {

// The sender's failure report goes to standard error; nothing waits for a user.
class ConsoleBoxes : public parleon::Boxes {
 public:
  void ShowError(std::string_view text) override { std::cerr << text << '\n'; }
  std::string InputBox(std::string_view, std::string_view, std::string_view) override { return {}; }
};

std::vector<std::string> ReadLines(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " CORPUS [--step]\n";
    return 2;
  }
  const bool step = argc > 2 && std::string_view(argv[2]) == "--step";
  ConsoleBoxes boxes;
  parleon::X11KeySender sender(boxes);
  std::string go;
  for (const std::string& line : ReadLines(argv[1])) {
    if (step && !std::getline(std::cin, go)) return 1;
    sender.Send(line + "{ENTER}");
  }
  while (std::getline(std::cin, go)) {
  }
  return 0;
}
