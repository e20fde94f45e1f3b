/*
 * Keeps the settings as text in the backend and converts them where they are read or written. The
 * typed readers and writers go through Read and Write, while free functions do the parsing, so
 * typed text can follow the same rules as stored text. Nothing is cached: a read asks the backend
 * again. Damaged orders, delays, places and keys fall back instead of failing.
 */
#include "settings/settings_store.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "sending/send_order.h"
#include "text/decimal.h"

namespace parleon {

std::int32_t SendOrderFromText(std::string_view text) {
  // Tested first because text that is no number would convert to 0, a valid order. Rounding comes
  // before the range check: "2.5" gives 2, while "3.5" gives 4 and so the default.
  if (!IsNumeric(text)) return kDefaultSendOrder;
  const std::int32_t order = DecimalToInt32(text);
  return IsSendOrder(order) ? order : kDefaultSendOrder;
}

std::int32_t RandomDelayFromText(std::string_view text) {
  const std::string_view number = IsNumeric(text) ? text : kFirstRunValue;
  // "-3" gives 0 and "1e9" gives kMaxRandomDelay, 2147473.
  return std::clamp(DecimalToInt32(number), std::int32_t{0}, kMaxRandomDelay);
}

std::string WindowPlaceText(const WindowPlace& place) {
  return std::to_string(place.x) + ' ' + std::to_string(place.y) + ' ' +
         std::to_string(place.width) + ' ' + std::to_string(place.height);
}

std::optional<WindowPlace> WindowPlaceFromText(std::string_view text) {
  std::array<int, 4> numbers{};
  const char* next = text.data();
  const char* const end = text.data() + text.size();
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // Exactly one space must separate the numbers, since from_chars skips no blanks; the end is
    // tested before a character is read.
    if (i > 0 && (next == end || *next++ != ' ')) return std::nullopt;
    const auto [after, error] = std::from_chars(next, end, numbers[i]);
    if (error != std::errc()) return std::nullopt;
    next = after;
  }
  // Negative x and y pass, as on a screen left of the main one; trailing text does not.
  if (next != end || numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
  return WindowPlace{numbers[0], numbers[1], numbers[2], numbers[3]};
}

// The backend is held by reference and must outlive the store.
SettingsStore::SettingsStore(SettingsBackend& backend) : backend_(backend) {}

std::string SettingsStore::Read(std::string_view entry) {
  return backend_.Read(entry, entry, entry);
}

void SettingsStore::Write(std::string_view entry, std::string_view value) {
  backend_.Write(entry, entry, entry, value);
}

void SettingsStore::EnsureDefaults() {
  for (std::string_view entry : {kWayEntry, kDelayEntry}) {
    if (Read(entry).empty()) Write(entry, kFirstRunValue);
  }
}

std::int32_t SettingsStore::ReadCurrentWay() { return SendOrderFromText(Read(kWayEntry)); }

std::int32_t SettingsStore::ReadRandomDelay() { return RandomDelayFromText(Read(kDelayEntry)); }

std::string SettingsStore::ReadIntervalText() {
  std::string text = Read(kTxtTimeEntry);
  return text.empty() ? std::string(kDefaultIntervalText) : text;
}

void SettingsStore::WriteIntervalText(std::string_view text) { Write(kTxtTimeEntry, text); }

std::optional<WindowPlace> SettingsStore::ReadWindowPlace() {
  return WindowPlaceFromText(Read(kWindowPlaceEntry));
}

void SettingsStore::WriteWindowPlace(const WindowPlace& place) {
  Write(kWindowPlaceEntry, WindowPlaceText(place));
}

Hotkey SettingsStore::ReadStartStopKey() {
  return HotkeyFromName(Read(kStartStopKeyEntry)).value_or(Hotkey{});
}

void SettingsStore::WriteStartStopKey(const Hotkey& hotkey) {
  Write(kStartStopKeyEntry, HotkeyName(hotkey));
}

bool SettingsStore::ReadStartWindowOnly() { return Read(kStartWindowOnlyEntry) == "1"; }

void SettingsStore::WriteStartWindowOnly(bool on) { Write(kStartWindowOnlyEntry, on ? "1" : "0"); }

}  // namespace parleon
