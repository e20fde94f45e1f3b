/*
 * Checks the settings dialog's logic without a dialog: what it shows when opened, and what OK
 * checks, applies and stores. A real SettingsStore works on a fake backend, so a test can plant
 * stored texts and look at the writes and their order.
 */
#include "settings/settings_dialog_logic.h"

#include <gtest/gtest.h>

#include "fakes/fakes.h"

namespace parleon {
namespace {

using fakes::FakeBoxes;
using fakes::FakeSettingsBackend;

constexpr auto At = &FakeSettingsBackend::At;

class SettingsDialogLogicTest : public testing::Test {
 protected:
  // Presses OK with the given choices and counts the calls of the closing callback.
  bool Ok(std::int32_t selected_order, std::string_view delay_text) {
    return ApplySettingsDialog(selected_order, delay_text, settings_, store_, boxes_,
                               [this] { ++show_way_calls_; });
  }

  FakeSettingsBackend backend_;
  SettingsStore store_{backend_};
  FakeBoxes boxes_;
  SendSettings settings_{1, 1};
  int show_way_calls_ = 0;
};

// Only the exact texts "0" to "3" select an order. Others, such as "01" or " 0", fall back to the
// current order, and if that is out of range too, as 7 or -1, to 1. The delay is shown as stored,
// even when it is no number.
TEST_F(SettingsDialogLogicTest, OpeningSelectsByExactTextAndShowsDelayInFull) {
  struct Case {
    std::int32_t current_way;
    std::string way, delay;
    std::int32_t selected_order;
  };
  const Case cases[] = {
      {1, "1", "1", 1},  {1, "3", "0", 3},     {1, "01", "25", 1},
      {2, " 0", "", 2},  {0, "", "123456", 0}, {2, "0", "2.5", 0},
      {7, "9", "-3", 1}, {-1, "abc", "x", 1},  {7, "2", "1e400", 2},
  };
  for (const Case& c : cases) {
    backend_.entries[At("Way")] = c.way;
    backend_.entries[At("Delay")] = c.delay;
    settings_.send_order = c.current_way;
    SCOPED_TRACE(c.way + "/" + c.delay);
    const SettingsDialogView view = LoadSettingsDialog(settings_, store_);
    EXPECT_EQ(view.selected_order, c.selected_order);
    EXPECT_EQ(view.delay_text, c.delay);
    EXPECT_TRUE(backend_.writes.empty());
  }
}

// The delay is checked first, so the valid order 3 isn't applied or stored either.
TEST_F(SettingsDialogLogicTest, OkRefusesADelayThatIsNoNumber) {
  for (std::string_view delay : {"", " ", "a", "-", ".", "1a"}) {
    backend_.entries[At("Way")] = "1";
    backend_.entries[At("Delay")] = "1";
    SCOPED_TRACE(delay);
    EXPECT_FALSE(Ok(3, delay));
    EXPECT_EQ(boxes_.errors.back(), "Invalid Delay Number");
    EXPECT_EQ(settings_.send_order, 1);
    EXPECT_EQ(settings_.random_delay_s, 1);
    EXPECT_TRUE(backend_.writes.empty());
    EXPECT_EQ(show_way_calls_, 0);
  }
  EXPECT_EQ(boxes_.errors.size(), 6u);
}

// Halves round to the even number (2.5 to 2, 3.5 to 4), negatives become 0, and no selection (-1)
// keeps the current order. The upper limit is 2147473 s: with the longest interval of 10 s that
// makes 2147483000 ms, which still fits a 32-bit int.
TEST_F(SettingsDialogLogicTest, OkAppliesThenWritesWayThenDelayThenShowsTheWay) {
  struct Case {
    std::int32_t selected_order;
    std::string delay;
    std::int32_t current_way, random_delay;
    std::string stored_way;
  };
  const Case cases[] = {
      {3, "5", 3, 5, "3"},   {2, "3", 2, 3, "2"},   {0, "0", 0, 0, "0"},
      {1, "9", 1, 9, "1"},   {2, " 7 ", 2, 7, "2"}, {0, "2.5", 0, 2, "0"},
      {0, "3.5", 0, 4, "0"}, {3, "-3", 3, 0, "3"},  {1, "99999999", 1, 2147473, "1"},
      {-1, "4", 1, 4, "1"},
  };
  for (const Case& c : cases) {
    backend_.writes.clear();
    settings_ = {1, 1};
    show_way_calls_ = 0;
    int show_way_saw_writes = -1;
    SCOPED_TRACE(c.delay);
    EXPECT_TRUE(ApplySettingsDialog(c.selected_order, c.delay, settings_, store_, boxes_, [&] {
      show_way_saw_writes = static_cast<int>(backend_.writes.size());
      ++show_way_calls_;
    }));
    EXPECT_EQ(settings_.send_order, c.current_way);
    EXPECT_EQ(settings_.random_delay_s, c.random_delay);
    EXPECT_EQ(backend_.writes,
              (std::vector<FakeSettingsBackend::Address>{At(kWayEntry), At(kDelayEntry)}));
    EXPECT_EQ(backend_.entries[At("Way")], c.stored_way);
    // The text is stored as typed, not as the rounded or limited number.
    EXPECT_EQ(backend_.entries[At("Delay")], c.delay);
    EXPECT_EQ(show_way_calls_, 1);
    EXPECT_EQ(show_way_saw_writes, 2);
    // ShowSendOrder reads the delay again: it must find what OK set.
    EXPECT_EQ(store_.ReadRandomDelay(), c.random_delay);
  }
  EXPECT_TRUE(boxes_.errors.empty());
}

}  // namespace
}  // namespace parleon
