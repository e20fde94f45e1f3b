/*
 * Lets tests of the sending engine run without a real window. Calls that change the window land in
 * public fields that a test reads afterwards, while the two questions, the interval text and
 * whether the program has the focus, are answered from fields that a test sets beforehand.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sending/send_view.h"

namespace parleon::fakes {

// The main window as the sending engine sees it, recording what was done to it.
class FakeSendView : public SendView {
 public:
  void Minimise() override { ++minimised; }
  void SetIntervalLocked(bool locked) override { interval_locked = locked; }
  void SetListButtonVisible(ListButton button, bool visible) override {
    button_changes.emplace_back(button, visible);
  }
  void SetStartCaption(std::string_view caption) override { start_caption = caption; }
  void SetWindowCaption(std::string_view caption) override { window_caption = caption; }
  std::string IntervalText() const override { return interval_text; }
  bool OwnWindowFocused() const override { return own_window_focused; }
  void ShowWaitingForStartWindow(bool waiting) override { waiting_shown = waiting; }

  int minimised = 0;
  bool interval_locked = false;
  // Kept in call order with repeats, so a test can check the sequence of changes and not just the
  // final state.
  std::vector<std::pair<ListButton, bool>> button_changes;
  std::string start_caption = "Start (F12)";
  std::string window_caption = "Parleon";
  std::string interval_text = "1";
  bool own_window_focused = false;
  bool waiting_shown = false;
};

}  // namespace parleon::fakes
