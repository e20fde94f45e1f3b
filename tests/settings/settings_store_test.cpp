/*
 * Drives a SettingsStore over a fake backend and checks both directions: the text it leaves in the
 * entries, and the value it gives back for text that was put there directly. The backend keeps
 * entries by address and logs each write in order, so a test can tell a default that is only
 * returned from one that is also stored. Load repeats the main window's sequence, defaults first
 * and then the reads. The other tests call single readers and writers, mostly with damaged text
 * that has to end in a default or a limit.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <optional>

#include "fakes/fakes.h"

namespace parleon {
namespace {

using fakes::FakeSettingsBackend;

// A pointer to a static function, so At("Way") gives the address that serves both as a key of
// entries and as a value in writes.
constexpr auto At = &FakeSettingsBackend::At;

// The main window's load, as far as the store takes part in it.
struct Loaded {
  std::int32_t current_way;
  std::int32_t random_delay;
  std::string interval_text;
};

// EnsureDefaults runs before the reads, so on an empty backend they find the "1" it has written
// instead of no entry.
Loaded Load(SettingsStore& store) {
  store.EnsureDefaults();
  const std::int32_t random_delay = store.ReadRandomDelay();
  const std::int32_t current_way = store.ReadCurrentWay();
  return {current_way, random_delay, store.ReadIntervalText()};
}

TEST(SettingsStoreTest, FirstRunWritesWayThenDelayAndShowsIntervalFive) {
  FakeSettingsBackend backend;
  SettingsStore store(backend);
  const Loaded loaded = Load(store);

  // Comparing the whole log pins the order and also shows that there was no third write, such as
  // one for the interval.
  EXPECT_EQ(backend.writes,
            (std::vector<FakeSettingsBackend::Address>{At(kWayEntry), At(kDelayEntry)}));
  EXPECT_EQ(backend.entries[At("Way")], "1");
  EXPECT_EQ(backend.entries[At("Delay")], "1");
  // Checked with contains because operator[] would itself create the entry and hide the difference
  // between absent and empty.
  EXPECT_FALSE(backend.entries.contains(At("TxtTime")));
  EXPECT_EQ(loaded.interval_text, "5");
  EXPECT_EQ(loaded.current_way, 1);
  EXPECT_EQ(loaded.random_delay, 1);
}

TEST(SettingsStoreTest, LoadKeepsStoredValuesAndTreatsEmptyAsMissing) {
  struct Case {
    std::optional<std::string> way, delay, txt_time;  // nullopt: no entry
    std::string stored_way, stored_delay, interval_text;
    std::int32_t current_way, random_delay;
  };
  // The third row, for example, keeps way "3", gets "1" written for the absent delay and shows
  // "abc" as it stands, since the interval text is not checked on reading.
  const Case cases[] = {
      {"0", "0", "12", "0", "0", "12", 0, 0},
      {"", "", "", "1", "1", "5", 1, 1},
      {"3", std::nullopt, "abc", "3", "1", "abc", 3, 1},
      {std::nullopt, "7", std::nullopt, "1", "7", "5", 1, 7},
  };
  for (const Case& c : cases) {
    FakeSettingsBackend backend;
    // A nullopt leaves the entry out while "" creates an empty one; both have to end in the same
    // default.
    if (c.way) backend.entries[At("Way")] = *c.way;
    if (c.delay) backend.entries[At("Delay")] = *c.delay;
    if (c.txt_time) backend.entries[At("TxtTime")] = *c.txt_time;
    SettingsStore store(backend);
    const Loaded loaded = Load(store);

    SCOPED_TRACE(c.stored_way + "/" + c.stored_delay + "/" + c.interval_text);
    EXPECT_EQ(backend.entries[At("Way")], c.stored_way);
    EXPECT_EQ(backend.entries[At("Delay")], c.stored_delay);
    EXPECT_EQ(loaded.interval_text, c.interval_text);
    EXPECT_EQ(loaded.current_way, c.current_way);
    EXPECT_EQ(loaded.random_delay, c.random_delay);
    // The "5" shown for an absent or empty interval is only returned, so no load may write that
    // entry.
    for (const auto& written : backend.writes) EXPECT_NE(written, At("TxtTime"));
  }
}

TEST(SettingsStoreTest, IntervalTextRoundTripsUnchecked) {
  for (std::string_view text : {"12", "abc", " 3", "99999"}) {
    FakeSettingsBackend backend;
    // Writing and reading go through two separate stores, so the text can only have come back by
    // way of the backend.
    SettingsStore(backend).WriteIntervalText(text);
    EXPECT_EQ(SettingsStore(backend).ReadIntervalText(), text);
  }
  FakeSettingsBackend backend;
  SettingsStore store(backend);
  // The empty text is stored as it is; it turns into "5" only when read.
  store.WriteIntervalText("");
  EXPECT_EQ(backend.entries[At("TxtTime")], "");
  EXPECT_EQ(store.ReadIntervalText(), "5");
}

TEST(SettingsStoreTest, StoredValuesEditedOutsideAreHeldInRange) {
  struct Case {
    std::string text;
    std::int32_t way, delay;
  };
  // Each text goes into both entries. It is rounded half to even first: "2.5" gives 2, "3.5" gives
  // 4. A way outside 0 to 3 falls back to 1, while a delay is moved to the nearer limit, 0 or
  // 2147473, so "-3" reads as way 1 and delay 0. Text that is no number reads as 1 in both.
  // "1e-391" is a number too small for a double, hence 0 rather than the default.
  const Case cases[] = {
      {"2", 2, 2},
      {" 3 ", 3, 3},
      {"01", 1, 1},
      {"2.5", 2, 2},
      {"3.5", 1, 4},
      {"4", 1, 4},
      {"-1", 1, 0},
      {"-3", 1, 0},
      {"abc", 1, 1},
      {"2abc", 1, 1},
      {" ", 1, 1},
      {"2147473", 1, 2147473},
      {"2147474", 1, 2147473},
      {"99999999999", 1, 2147473},
      {"1e400", 1, 2147473},
      {"-1e400", 1, 0},
      {"1" + std::string(400, '0') + "e-10", 1, 2147473},
      {"1e-391", 0, 0},
  };
  for (const Case& c : cases) {
    FakeSettingsBackend backend;
    backend.entries[At("Way")] = c.text;
    backend.entries[At("Delay")] = c.text;
    SettingsStore store(backend);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(store.ReadCurrentWay(), c.way);
    EXPECT_EQ(store.ReadRandomDelay(), c.delay);
  }
}

TEST(SettingsStore, WindowPlaceIsStoredBesideTheOthersAndReadBackOnlyWhole) {
  FakeSettingsBackend backend;
  SettingsStore store(backend);
  EXPECT_EQ(store.ReadWindowPlace(), std::nullopt);
  store.WriteWindowPlace({-20, 30, 640, 480});
  EXPECT_EQ(backend.entries[At("WindowPlace")], "-20 30 640 480");
  EXPECT_EQ(store.ReadWindowPlace(), (WindowPlace{-20, 30, 640, 480}));
  // The reader wants exactly four numbers with one space between them. A zero or negative size is
  // refused, although the negative position above is accepted, and so is a number beyond 32 bits.
  for (const char* damaged : {"", "1 2 3", "1 2 3 4 5", "1 2 0 4", "1 2 3 -4", "1  2 3 4",
                              " 1 2 3 4", "1 2 3 4 ", "a 2 3 4", "1 2 3 99999999999", "1,2,3,4"}) {
    backend.entries[At("WindowPlace")] = damaged;
    EXPECT_EQ(store.ReadWindowPlace(), std::nullopt) << '"' << damaged << '"';
  }
}

TEST(SettingsStore, StartStopKeyIsStoredBesideTheOthersAndDamageReadsAsF12) {
  FakeSettingsBackend backend;
  SettingsStore store(backend);
  EXPECT_EQ(store.ReadStartStopKey(), Hotkey{});
  EXPECT_TRUE(backend.writes.empty());  // the default is not written at load
  const Hotkey ctrl_f9{HotkeyKey::kF9, true};
  store.WriteStartStopKey(ctrl_f9);
  EXPECT_EQ(backend.entries[At("StartStopKey")], "Ctrl+F9");
  EXPECT_EQ(store.ReadStartStopKey(), ctrl_f9);
  // The name has to match exactly, including its case and without a trailing blank; otherwise the
  // default key is read.
  for (const char* damaged : {"", "F99", "ctrl+f9", "Ctrl+", "A", "F9 "}) {
    backend.entries[At("StartStopKey")] = damaged;
    EXPECT_EQ(store.ReadStartStopKey(), Hotkey{}) << '"' << damaged << '"';
  }
}

TEST(SettingsStore, StartWindowOnlyIsOffUnlessOneIsStored) {
  FakeSettingsBackend backend;
  SettingsStore store(backend);
  EXPECT_FALSE(store.ReadStartWindowOnly());
  EXPECT_TRUE(backend.writes.empty());
  store.WriteStartWindowOnly(true);
  EXPECT_EQ(backend.entries[At("StartWindowOnly")], "1");
  EXPECT_TRUE(store.ReadStartWindowOnly());
  // Switching off stores "0" and does not remove the entry.
  store.WriteStartWindowOnly(false);
  EXPECT_EQ(backend.entries[At("StartWindowOnly")], "0");
  EXPECT_FALSE(store.ReadStartWindowOnly());
  // Only the exact text "1" means on, so near misses such as "01" or "1 " read as off.
  for (const char* damaged : {"", "2", "true", " 1", "1 ", "01", "on"}) {
    backend.entries[At("StartWindowOnly")] = damaged;
    EXPECT_FALSE(store.ReadStartWindowOnly()) << '"' << damaged << '"';
  }
}

}  // namespace
}  // namespace parleon
