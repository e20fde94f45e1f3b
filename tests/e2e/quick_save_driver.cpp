// Saves and loads the quick-save file through the program's own file code, as the File menu's
// two commands do, for tests that break the disk under it.
//
// usage: parleon_quick_save_driver PROGRAM_FOLDER save COUNT TAG
//        parleon_quick_save_driver PROGRAM_FOLDER save-forever COUNT TAG OTHER_TAG
//        parleon_quick_save_driver PROGRAM_FOLDER load
// save writes COUNT messages "TAG message N ..."; save-forever writes them with TAG, then
// OTHER_TAG, in turn until killed, printing "saving" once the first list is ready; load prints
// "loaded N", N the number of messages. Every error box is printed as a line "error: TEXT".

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fakes/fakes.h"
#include "messages/quick_save.h"
#include "platform/common/utf8_code_page.h"
#include "platform/qt/qt_files.h"

namespace {

// The same text as the tests' own copy of the list.
parleon::fakes::FakeMessageList Messages(int count, const std::string& tag) {
  parleon::fakes::FakeMessageList list;
  for (int i = 0; i < count; ++i) {
    list.Append(tag + " message " + std::to_string(i) + " caf\u00e9 \u20ac \u6f22\u5b57");
  }
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 2;
  parleon::QtFiles files(QString::fromLocal8Bit(argv[1]));
  parleon::Utf8CodePage code_page;
  parleon::fakes::FakeBoxes boxes;
  boxes.while_open = [&] { std::printf("error: %s\n", boxes.errors.back().c_str()); };
  parleon::QuickSave quick_save(files, code_page, boxes);
  const std::string command = argv[2];
  if (command == "save" && argc == 5) {
    quick_save.Save(Messages(std::atoi(argv[3]), argv[4]));
  } else if (command == "save-forever" && argc == 6) {
    const int count = std::atoi(argv[3]);
    const parleon::fakes::FakeMessageList first = Messages(count, argv[4]);
    std::printf("saving\n");
    std::fflush(stdout);
    quick_save.Save(first);
    const parleon::fakes::FakeMessageList second = Messages(count, argv[5]);
    for (;;) {
      quick_save.Save(second);
      quick_save.Save(first);
    }
  } else if (command == "load") {
    parleon::fakes::FakeMessageList list;
    quick_save.Load(list);
    std::printf("loaded %d\n", list.Count());
  } else {
    return 2;
  }
  return 0;
}
