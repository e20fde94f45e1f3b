#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "messages/message_list.h"
#include "platform/boxes.h"
#include "platform/focus_watch.h"
#include "platform/key_sender.h"
#include "platform/key_state.h"
#include "platform/random.h"
#include "platform/timer.h"
#include "sending/send_order.h"
#include "sending/send_settings.h"
#include "sending/send_view.h"

namespace parleon {

inline constexpr std::string_view kRateNotNumber = "Message rate is not a valid number!";
inline constexpr std::string_view kRateOutOfRange = "Message rate should be between 1 and 10!";
inline constexpr std::string_view kNoMessage = "There is no message to talk!";
// The Start button's captions before the first start, while sending and after a stop, each
// followed by the start/stop key in brackets.
inline constexpr std::string_view kStartCaptionFirst = "Start", kStartCaptionRunning = "&Stop",
                                  kStartCaptionStopped = "&Start";
inline constexpr std::string_view kCaptionStarted = "Parleon - Started";
inline constexpr std::string_view kCaptionStopped = "Parleon - Stopped";
inline constexpr int kHotkeyPollMs = 100;
// How long the focus must stay away from the program's windows before a waiting tick types: as
// one of them closes, the focus is nowhere for a moment before the window manager gives it to the
// next, which is often the program's main window.
inline constexpr int kFocusSettleMs = 250;
inline constexpr std::string_view kStartWindowClosed =
    "The window that sending started in has closed, so sending has stopped.";

// A caption of the Start button naming the key: "&Stop (F12)".
std::string StartCaption(std::string_view caption, const Hotkey& hotkey);

// Timed sending: the start/stop toggle, its validation, the send ticks of the four orders with
// their re-arm, and the hotkey poll. Owns the four send timers and the hotkey timer.
//
// With start_window_only set at a start, the messages go only into the start window: the first
// window outside the program seen with the keyboard focus from the start on (where the hotkey
// was pressed; after the Start button, the one that takes the focus once the program has
// minimised). While another window has the focus, ticks and the typing wait; when the start
// window closes, sending stops and says why.
class SendController {
 public:
  SendController(MessageList& list, SendView& view, const SendSettings& settings, KeySender& sender,
                 KeyState& key_state, FocusWatch& focus, Random& random, Boxes& boxes,
                 TimerFactory& timers);

  // Starts sending when idle (unless StartProblem finds one, which it shows), stops it when
  // sending.
  void Toggle();
  // Nothing when the interval and the list allow a start, otherwise the message of the first
  // problem.
  std::optional<std::string> StartProblem() const;
  // Puts the window into its running state.
  void EnterSendingState();
  // Stops every send timer and the typing, and puts the window back into its idle state.
  void Stop();
  // One tick of the send timer of that order (the timer's index): types one message by the
  // order, then re-arms the timer. While the message before is still being typed, or a window of
  // the program has the keyboard focus, the tick waits for that to end.
  void SendTick(int order);
  // To be called whenever the keyboard focus moves between windows: a tick that waited because a
  // window of the program had it runs once the focus has stayed elsewhere for kFocusSettleMs.
  void FocusChanged();
  // One poll of the hotkey: toggles once per press, when the key is released.
  void HotkeyPoll();
  // One look at the start window, at every hotkey poll: stops sending when it has closed, lets a
  // waiting tick go on when it has the focus again.
  void WatchStartWindow();
  // Makes the key the start/stop key and names it in the Start button's caption; false, and
  // nothing changes, when this desktop cannot hear it.
  bool SetHotkey(const Hotkey& hotkey);
  const Hotkey& CurrentHotkey() const { return hotkey_; }
  // Ends sending for good as the program closes: no timer ticks again and nothing more is typed,
  // even by a tick that is still waiting in a box further up the stack.
  void Shutdown();

  bool Running() const { return running_; }
  int SendPos() const { return send_pos_; }
  // Whether the hotkey was seen down and the toggle waits for its release.
  bool HotkeyLatched() const { return hotkey_latched_; }

 private:
  // Types item index and Enter and selects it; false when the item is gone (which stops sending)
  // or sending was stopped while the keys were handed over.
  bool TypeItem(int index);
  // Hands item index and Enter to the sender; false when sending was stopped meanwhile.
  bool SendMessage(int index);
  // Sets the timer of that order to the interval plus a random share of the random delay.
  void ReArm(int order);
  // Runs the tick that waited for the typing to end or the focus to leave.
  void RunWaitingTick();
  // Whether keys typed now would go where they should: no window of the program has the focus,
  // and the start window has it when sending keeps to it.
  bool MayType();
  // Whether the start window has the focus; always true when sending does not keep to it.
  bool StartWindowFocused();
  // Takes the focused window as the start window when none is taken yet and it is not ours.
  void TakeStartWindow();
  void ShowWaiting(bool waiting);
  double IntervalValue() const;
  void ShowStartCaption(std::string_view caption);

  MessageList& list_;
  SendView& view_;
  const SendSettings& settings_;
  KeySender& sender_;
  KeyState& key_state_;
  FocusWatch& focus_;
  Random& random_;
  Boxes& boxes_;
  std::array<std::unique_ptr<Timer>, kSendOrderCount> send_timers_;
  std::unique_ptr<Timer> hotkey_poll_timer_;
  std::unique_ptr<Timer> focus_settle_timer_;
  bool running_ = false;
  int send_pos_ = 0;
  bool hotkey_latched_ = false;
  Hotkey hotkey_;
  // The Start button's caption as its state has it, without the key.
  std::string_view start_caption_ = kStartCaptionFirst;
  // The order of a tick that came while typing or while the program had the focus.
  std::optional<int> waiting_tick_;
  // Counts the stops, so that a tick can tell that sending stopped while it was typing.
  unsigned stops_ = 0;
  // Whether this run of sending keeps to its start window, as the setting was at the start.
  bool start_window_only_ = false;
  std::optional<WindowId> start_window_;
  bool start_window_focused_ = false;
  bool waiting_shown_ = false;
  // Set while the hotkey's toggle runs, so that polls inside its message box do not toggle again.
  bool toggling_ = false;
  bool shut_down_ = false;
};

}  // namespace parleon
