// How long the list takes to load and save quick-save files of growing size, with the list shown
// and repainted, and how much memory the load takes: lines of a chat message's length, short
// lines, one giant line, up to the largest file and the most messages a load accepts, and past
// both. Each file is
// measured in a process of its own, so that each peak is its own. Prints one row per file.

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "fakes/fakes.h"
#include "messages/quick_save.h"
#include "platform/common/utf8_code_page.h"
#include "platform/qt/qt_files.h"
#include "ui/message_list_widget.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
  const char* name;
  std::size_t bytes;        // of the file
  std::size_t line_length;  // without its CR LF; 0: the whole file is one line
};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double MiB(double bytes) { return bytes / (1024.0 * 1024.0); }

// A figure of this process's status in bytes: VmRSS (resident now) or VmHWM (the most so far).
double StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string name; status >> name;) {
    double kib = 0;
    if (name == field + ":" && status >> kib) return kib * 1024;
  }
  return 0;
}

std::string FileOf(const Case& c) {
  const std::string line =
      std::string(c.line_length == 0 ? c.bytes - 2 : c.line_length, 'x') + "\r\n";
  std::string text;
  text.reserve(c.bytes + line.size());
  while (text.size() + line.size() <= c.bytes) text += line;
  return text;
}

// One row: the file is written, loaded into the shown list and saved again.
int Measure(int argc, char** argv, const Case& c) {
  QApplication app(argc, argv);
  QTemporaryDir folder;
  parleon::QtFiles files(folder.path());
  parleon::Utf8CodePage code_page;
  parleon::fakes::FakeBoxes boxes;
  parleon::QuickSave quick_save(files, code_page, boxes);
  std::size_t file_bytes = 0;
  {
    const std::string text = FileOf(c);
    file_bytes = text.size();
    QFile file(QDir(folder.path()).filePath("quicksave.txt"));
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  parleon::MessageListWidget list;
  list.resize(400, 600);
  list.show();
  QCoreApplication::processEvents();
  // Forgets the peak of making the file: the load's own is measured.
  std::ofstream("/proc/self/clear_refs") << "5";
  const double before = StatusBytes("VmRSS");
  auto start = Clock::now();
  quick_save.Load(list);
  QCoreApplication::processEvents();
  const double load = SecondsSince(start);
  const double peak = StatusBytes("VmHWM");
  start = Clock::now();
  quick_save.Save(list);
  QCoreApplication::processEvents();
  const double save = SecondsSince(start);
  std::printf("%-22s %8.1f %10d %8.2f %8.2f %10.0f %12.0f %8.1f %s\n", c.name, MiB(file_bytes),
              list.Count(), load, save, MiB(before), MiB(peak - before),
              (peak - before) / static_cast<double>(file_bytes),
              boxes.errors.empty() ? "" : boxes.errors.front().c_str());
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::size_t kLargest = parleon::kLargestQuickSave;
  constexpr std::size_t kMost = parleon::kMostQuickSaveMessages;
  const Case cases[] = {
      {"10k lines of 60", 10'000 * 62, 60},      {"100k lines of 60", 100'000 * 62, 60},
      {"1M lines of 60", 1'000'000 * 62, 60},    {"largest, lines of 66", kLargest, 66},
      {"largest, one line", kLargest, 0},        {"most, lines of 1", kMost * 3, 1},
      {"past the largest", kLargest + 1024, 60}, {"past the most", kLargest, 8},
  };
  std::printf("%-22s %8s %10s %8s %8s %10s %12s %8s\n", "file", "MiB", "messages", "load s",
              "save s", "base MiB", "load MiB", "x file");
  std::fflush(stdout);
  for (const Case& c : cases) {
    const pid_t child = fork();
    if (child == 0) std::_Exit(Measure(argc, argv, c));
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
  }
  return 0;
}
