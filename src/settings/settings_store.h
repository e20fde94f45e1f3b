#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hotkey.h"
#include "platform/settings_backend.h"

namespace parleon {

// The three persisted entries; each is addressed with its own name as application, section and
// key.
inline constexpr std::string_view kWayEntry = "Way", kDelayEntry = "Delay",
                                  kTxtTimeEntry = "TxtTime";
// The main window's place and size, and the start/stop key, beside them under the same rule.
inline constexpr std::string_view kWindowPlaceEntry = "WindowPlace";
inline constexpr std::string_view kStartStopKeyEntry = "StartStopKey";
// Whether sending types only into the window it started in: "1" on, anything else off.
inline constexpr std::string_view kStartWindowOnlyEntry = "StartWindowOnly";
// Written to Way and Delay when they read empty at load.
inline constexpr std::string_view kFirstRunValue = "1";
// Shown in the interval box when TxtTime reads empty; never written back.
inline constexpr std::string_view kDefaultIntervalText = "5";
// The largest delay whose re-arm still fits a 32-bit millisecond interval: the longest
// interval, 10 s, plus the whole delay, both in milliseconds.
inline constexpr std::int32_t kMaxRandomDelay =
    (std::numeric_limits<std::int32_t>::max() - 10'000) / 1'000;

// The send order a stored Way stands for: its number when that is 0..3, otherwise the default
// order. Only an edit outside the program can store anything else.
std::int32_t SendOrderFromText(std::string_view text);
// The random delay a stored or typed Delay stands for, in seconds: its number held to
// 0..kMaxRandomDelay; a text that is no number counts as the first-run value.
std::int32_t RandomDelayFromText(std::string_view text);

// The main window's place on the desktop and its size, in pixels.
struct WindowPlace {
  int x, y, width, height;
  bool operator==(const WindowPlace&) const = default;
};

// "x y width height" in decimal.
std::string WindowPlaceText(const WindowPlace& place);
// The place the text stands for; nullopt unless it is four integers with both sizes above 0.
std::optional<WindowPlace> WindowPlaceFromText(std::string_view text);

// The program's settings over the per-user store.
class SettingsStore {
 public:
  explicit SettingsStore(SettingsBackend& backend);

  // The entry's text; empty when it is missing or holds the empty text.
  std::string Read(std::string_view entry);
  void Write(std::string_view entry, std::string_view value);

  // The load's first steps: Way, then Delay, get "1" when they read empty.
  void EnsureDefaults();
  // Way as a send order, always 0..3.
  std::int32_t ReadCurrentWay();
  // Delay in seconds, always 0..kMaxRandomDelay.
  std::int32_t ReadRandomDelay();
  // TxtTime, or "5" when it reads empty (nothing is written back).
  std::string ReadIntervalText();
  // The close step: the interval box's text, stored unchanged.
  void WriteIntervalText(std::string_view text);
  // The main window's place as last closed; nullopt when none is stored or it is damaged.
  std::optional<WindowPlace> ReadWindowPlace();
  void WriteWindowPlace(const WindowPlace& place);
  // The start/stop key as the user chose it; F12 when none is stored or it is damaged.
  Hotkey ReadStartStopKey();
  void WriteStartStopKey(const Hotkey& hotkey);
  // Whether sending types only into the window it started in; off when nothing or anything but
  // "1" is stored.
  bool ReadStartWindowOnly();
  void WriteStartWindowOnly(bool on);

 private:
  SettingsBackend& backend_;
};

}  // namespace parleon
