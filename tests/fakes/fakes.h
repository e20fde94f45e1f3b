#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "messages/message_list.h"
#include "platform/boxes.h"
#include "platform/files.h"
#include "platform/focus_watch.h"
#include "platform/key_sender.h"
#include "platform/key_state.h"
#include "platform/random.h"
#include "platform/settings_backend.h"
#include "platform/shell.h"

namespace parleon::fakes {

class FakeMessageList : public MessageList {
 public:
  FakeMessageList() = default;
  FakeMessageList(std::initializer_list<std::string> items) : items(items) {}
  int Count() const override { return static_cast<int>(items.size()); }
  std::string Text(int index) const override { return Has(index) ? items[index] : std::string(); }
  int Selected() const override { return selected; }
  void Select(int index) override {
    if (Has(index)) selected = index;
  }
  void Append(const std::string& text) override { items.push_back(text); }
  void Insert(int index, const std::string& text) override {
    if (index < 0 || index > Count()) return;
    items.insert(items.begin() + index, text);
    if (selected >= index) ++selected;
  }
  void Replace(int index, const std::string& text) override {
    if (Has(index)) items[index] = text;
  }
  void Remove(int index) override {
    if (!Has(index)) return;
    items.erase(items.begin() + index);
    if (selected == index) {
      selected = -1;
    } else if (selected > index) {
      --selected;
    }
  }
  void Clear() override {
    items.clear();
    selected = -1;
  }

  std::vector<std::string> items;
  int selected = -1;

 private:
  bool Has(int index) const { return index >= 0 && index < Count(); }
};

// Records every send; `while_sending` runs inside Send, as a box of the sender's would. With
// `asynchronous` set, a message stays being typed until the test calls FinishTyping(), as a
// real sender's typing goes on from the event loop; a stop only marks it stopped until then.
class FakeKeySender : public KeySender {
 public:
  void Send(std::string_view keys) override {
    sent.emplace_back(keys);
    typing = asynchronous;
    if (while_sending) while_sending();
  }
  void Stop() override {
    ++stops;
    stopped = typing;
  }
  bool Typing() const override { return typing; }
  void SetIdleHandler(std::function<void()> handler) override { idle_handler = std::move(handler); }
  void SetPauseCheck(std::function<bool()> paused) override { pause_check = std::move(paused); }
  // Ends the message being typed, as the sender's last step does.
  void FinishTyping() {
    typing = false;
    stopped = false;
    if (idle_handler) idle_handler();
  }
  std::vector<std::string> sent;
  std::function<void()> while_sending;
  bool asynchronous = false;
  bool typing = false;
  bool stopped = false;  // the message being typed was told to stop
  int stops = 0;
  std::function<void()> idle_handler;
  std::function<bool()> pause_check;
};

class FakeKeyState : public KeyState {
 public:
  bool SetHotkey(const Hotkey& key) override {
    if (!hears(key)) return false;
    hotkey = key;
    return true;
  }
  bool IsHotkeyDown() override { return f12_down; }
  bool f12_down = false;  // the hotkey, whichever it is
  Hotkey hotkey;
  std::function<bool(const Hotkey&)> hears = [](const Hotkey&) { return true; };
};

// Names the window that `focused` holds; a window is closed once it is in `closed`.
class FakeFocusWatch : public FocusWatch {
 public:
  bool NamesEveryWindow() const override { return names_every_window; }
  std::optional<FocusedWindow> Focused() override {
    ++asked;
    return focused;
  }
  bool Closed(WindowId window) override { return closed.contains(window); }
  bool names_every_window = true;
  std::optional<FocusedWindow> focused;
  std::set<WindowId> closed;
  int asked = 0;
};

// Draws the queued fractions in turn, then `fallback` for ever.
class FakeRandom : public Random {
 public:
  double NextFraction() override {
    ++draws;
    if (queued.empty()) return fallback;
    const double r = queued.front();
    queued.pop_front();
    return r;
  }
  std::deque<double> queued;
  double fallback = 0.0;
  int draws = 0;
};

// Records every box. `while_open` runs inside each box, as a timer tick would while the box
// waits for the user; input answers are taken from `answers` (empty text, as Cancel, when none).
class FakeBoxes : public Boxes {
 public:
  struct Input {
    std::string prompt, title, default_text;
  };
  void ShowError(std::string_view text) override {
    errors.emplace_back(text);
    if (while_open) while_open();
  }
  std::string InputBox(std::string_view prompt, std::string_view title,
                       std::string_view default_text) override {
    inputs.push_back({std::string(prompt), std::string(title), std::string(default_text)});
    if (while_open) while_open();
    if (answers.empty()) return {};
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }
  // Answers with the next of `choices`, escape_index when none is left.
  int Ask(std::string_view text, std::span<const std::string_view> captions,
          int escape_index) override {
    questions.push_back({std::string(text), {captions.begin(), captions.end()}});
    if (while_open) while_open();
    if (choices.empty()) return escape_index;
    const int choice = choices.front();
    choices.pop_front();
    return choice;
  }
  struct Question {
    std::string text;
    std::vector<std::string> captions;
  };
  std::vector<std::string> errors;
  std::vector<Input> inputs;
  std::deque<std::string> answers;
  std::vector<Question> questions;
  std::deque<int> choices;
  std::function<void()> while_open;
};

class FakeSettingsBackend : public SettingsBackend {
 public:
  using Address = std::tuple<std::string, std::string, std::string>;
  // The address of an entry whose application, section and key are all its name.
  static Address At(std::string_view entry) {
    return {std::string(entry), std::string(entry), std::string(entry)};
  }
  std::string Read(std::string_view application, std::string_view section,
                   std::string_view key) override {
    ++reads;
    auto it = entries.find(Address(application, section, key));
    return it == entries.end() ? std::string() : it->second;
  }
  void Write(std::string_view application, std::string_view section, std::string_view key,
             std::string_view value) override {
    writes.push_back(Address(application, section, key));
    entries[Address(application, section, key)] = std::string(value);
  }
  std::map<Address, std::string> entries;
  std::vector<Address> writes;
  int reads = 0;
};

class FakeShell : public Shell {
 public:
  void OpenAddress(std::string_view address) override { opened.emplace_back(address); }
  std::vector<std::string> opened;
};

// Files in memory; `fail_writes` makes every ReplaceAll fail and keep the old content, and a file
// larger than ReadAll's bound reads as nothing.
class FakeFiles : public Files {
 public:
  std::string QuickSavePath() override { return quick_save_path; }
  std::string QuickLoadPath() override { return quick_save_path; }
  std::string RecoveryPath() override { return recovery_path; }
  std::optional<std::string> ReadAll(std::string_view path, std::size_t max_bytes) override {
    auto it = files.find(std::string(path));
    if (it == files.end() || it->second.size() > max_bytes) return std::nullopt;
    return it->second;
  }
  bool ReplaceAll(std::string_view path, std::string_view bytes) override {
    if (fail_writes) return false;
    files[std::string(path)] = std::string(bytes);
    return true;
  }
  std::string quick_save_path = "/program/quicksave.txt";
  std::string recovery_path = "/state/recovery.txt";
  std::map<std::string, std::string> files;
  bool fail_writes = false;
};

}  // namespace parleon::fakes
