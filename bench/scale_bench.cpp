// How the work of loading the quick-save file and of one send tick grows with the list.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"
#include "messages/quick_save.h"
#include "platform/common/clock_random.h"
#include "platform/common/utf8_code_page.h"
#include "platform/qt/qt_files.h"
#include "sending/fake_send_view.h"
#include "sending/send_controller.h"
#include "ui/message_list_widget.h"

namespace parleon {
namespace {

constexpr int kLoadedMessages = 100'000;

// Takes the keys and drops them: the tick's own work is what is measured.
class NullKeySender : public KeySender {
 public:
  void Send(std::string_view keys) override { benchmark::DoNotOptimize(keys.data()); }
  void Stop() override {}
  bool Typing() const override { return false; }
  void SetIdleHandler(std::function<void()>) override {}
  void SetPauseCheck(std::function<bool()>) override {}
};

std::string MessageText(int index) {
  return "red:wave:message " + std::to_string(index) + " caf\u00e9 \u20ac, the usual chat line";
}

void FillList(MessageList& list, int count) {
  for (int i = 0; i < count; ++i) list.Append(MessageText(i));
}

// The program's list control, shown as it is on screen; Settle() runs the event loop, so that
// the layout and repaint a change asks for are part of the measured work.
class ShownWidgetList {
 public:
  static constexpr char kLabel[] = "shown list widget, repainted";
  ShownWidgetList() {
    list_.resize(400, 600);
    list_.show();
    Settle();
  }
  MessageList& List() { return list_; }
  void Settle() { QCoreApplication::processEvents(); }

 private:
  MessageListWidget list_;
};

// The list control never shown, as behind a minimised window: the work of the change alone.
class HiddenWidgetList {
 public:
  static constexpr char kLabel[] = "hidden list widget";
  MessageList& List() { return list_; }
  void Settle() {}

 private:
  MessageListWidget list_;
};

// A plain vector: the file's own cost, without the widget's.
class VectorList {
 public:
  static constexpr char kLabel[] = "vector list";
  MessageList& List() { return list_; }
  void Settle() {}

 private:
  fakes::FakeMessageList list_;
};

// One send tick of order k (the first argument) over a list of range(1) items.
template <typename Holder>
void BM_SendTick(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  Holder holder;
  MessageList& list = holder.List();
  FillList(list, static_cast<int>(state.range(1)));
  list.Select(0);
  holder.Settle();
  fakes::FakeSendView view;
  SendSettings settings{.send_order = order, .random_delay_s = 3};
  NullKeySender sender;
  fakes::FakeKeyState key_state;
  fakes::FakeFocusWatch focus;
  ClockRandom random;
  fakes::FakeBoxes boxes;
  fakes::FakeClock clock;
  SendController controller(list, view, settings, sender, key_state, focus, random, boxes, clock);
  controller.Toggle();
  for (auto _ : state) {
    controller.SendTick(order);
    holder.Settle();
  }
  state.SetLabel(Holder::kLabel);
  if (!controller.Running() || !boxes.errors.empty()) state.SkipWithError("sending stopped");
}
BENCHMARK_TEMPLATE(BM_SendTick, HiddenWidgetList)
    ->ArgNames({"order", "items"})
    ->ArgsProduct({{0, 1, 2, 3}, {10, kLoadedMessages}})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_SendTick, ShownWidgetList)
    ->ArgNames({"order", "items"})
    ->ArgsProduct({{0, 1, 2, 3}, {10, kLoadedMessages}})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Loads a quick-save file of 100,000 messages from disk into an empty list, until the list is
// on screen again.
template <typename Holder>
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
    state.PauseTiming();
    auto holder = std::make_unique<Holder>();
    state.ResumeTiming();
    quick_save.Load(holder->List());
    holder->Settle();
    state.PauseTiming();
    if (holder->List().Count() != kLoadedMessages) state.SkipWithError("the file did not load");
    holder.reset();
    state.ResumeTiming();
  }
  state.SetLabel(Holder::kLabel);
  if (!boxes.errors.empty()) state.SkipWithError(boxes.errors.front().c_str());
}
BENCHMARK_TEMPLATE(BM_QuickSaveLoad, ShownWidgetList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_TEMPLATE(BM_QuickSaveLoad, HiddenWidgetList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_TEMPLATE(BM_QuickSaveLoad, VectorList)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace parleon

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
