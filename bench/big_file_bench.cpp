// How long the list takes to load and save quick-save files of growing size, with the list shown
// and repainted: one giant line, and lines of a chat message's length. Prints one row per file.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <string>

#include "fakes/fakes.h"
#include "messages/quick_save.h"
#include "platform/common/utf8_code_page.h"
#include "platform/qt/qt_files.h"
#include "ui/message_list_widget.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string FileOf(std::size_t bytes, std::size_t line_length) {
  const std::string line = std::string(line_length, 'x') + "\r\n";
  std::string text;
  text.reserve(bytes + line.size());
  while (text.size() < bytes) text += line;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir folder;
  parleon::QtFiles files(folder.path());
  parleon::Utf8CodePage code_page;
  parleon::fakes::FakeBoxes boxes;
  parleon::QuickSave quick_save(files, code_page, boxes);
  std::printf("%-10s %8s %10s %8s %8s\n", "lines", "MB", "messages", "load s", "save s");
  for (std::size_t line_length : {std::size_t{0}, std::size_t{60}}) {
    for (std::size_t megabytes : {1, 10, 50, 100, 150}) {
      const std::size_t bytes = megabytes * 1'000'000;
      QFile file(QDir(folder.path()).filePath("quicksave.txt"));
      file.open(QIODevice::WriteOnly);
      const std::string text = FileOf(bytes, line_length == 0 ? bytes : line_length);
      file.write(text.data(), static_cast<qint64>(text.size()));
      file.close();

      parleon::MessageListWidget list;
      list.resize(400, 600);
      list.show();
      QCoreApplication::processEvents();
      auto start = Clock::now();
      quick_save.Load(list);
      QCoreApplication::processEvents();
      const double load = SecondsSince(start);
      start = Clock::now();
      quick_save.Save(list);
      QCoreApplication::processEvents();
      const double save = SecondsSince(start);
      std::printf("%-10s %8zu %10d %8.2f %8.2f\n", line_length == 0 ? "one" : "60 chars", megabytes,
                  list.Count(), load, save);
      std::fflush(stdout);
    }
  }
  return boxes.errors.empty() ? 0 : 1;
}
