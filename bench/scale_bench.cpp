// How the work of loading the quick-save file and of one send tick grows with the list.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <string>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"
#include "messages/quick_save.h"
#include "platform/clock_random.h"
#include "platform/qt/qt_files.h"
#include "platform/utf8_code_page.h"
#include "sending/fake_send_view.h"
#include "sending/send_controller.h"

namespace parleon {
namespace {

constexpr int kLoadedMessages = 100'000;

// Takes the keys and drops them: the tick's own work is what is measured.
class NullKeySender : public KeySender {
 public:
  void Send(std::string_view keys) override { benchmark::DoNotOptimize(keys.data()); }
};

std::string MessageText(int index) {
  return "red:wave:message " + std::to_string(index) + " caf\u00e9 \u20ac, the usual chat line";
}

void FillList(MessageList& list, int count) {
  for (int i = 0; i < count; ++i) list.Append(MessageText(i));
}

// One send tick of order k (the first benchmark argument) over a list of range(1) items.
void BM_SendTick(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  fakes::FakeMessageList list;
  FillList(list, static_cast<int>(state.range(1)));
  list.Select(0);
  fakes::FakeSendView view;
  SendSettings settings{.CurrentWay = order, .RandomDelay = 3};
  NullKeySender sender;
  fakes::FakeKeyState key_state;
  ClockRandom random;
  fakes::FakeBoxes boxes;
  fakes::FakeClock clock;
  SendController controller(list, view, settings, sender, key_state, random, boxes, clock);
  controller.SStart();
  for (auto _ : state) controller.SendTick(order);
  if (!controller.Running() || !boxes.errors.empty()) state.SkipWithError("sending stopped");
}
BENCHMARK(BM_SendTick)
    ->ArgNames({"order", "items"})
    ->ArgsProduct({{0, 1, 2, 3}, {10, kLoadedMessages}});

// Loads a quick-save file of 100,000 messages from disk into an empty list.
void BM_QuickSaveLoad(benchmark::State& state) {
  QTemporaryDir folder;
  QtFiles files(folder.path());
  Utf8CodePage code_page;
  fakes::FakeBoxes boxes;
  QuickSave quick_save(files, code_page, boxes);
  fakes::FakeMessageList saved;
  FillList(saved, kLoadedMessages);
  quick_save.Save(saved);
  for (auto _ : state) {
    fakes::FakeMessageList list;
    quick_save.Load(list);
    if (list.Count() != kLoadedMessages) state.SkipWithError("the file did not load whole");
  }
  if (!boxes.errors.empty()) state.SkipWithError(boxes.errors.front().c_str());
}
BENCHMARK(BM_QuickSaveLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace parleon

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
