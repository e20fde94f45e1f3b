/*
 * Types the list's messages at timed intervals, started and stopped through Toggle(). A start
 * enables the timer of the chosen order, whose ticks run SendTick(): it hands one message to the
 * sender and then sets the next interval. A tick that may not type yet is kept in waiting_tick_
 * and tried again when the sender goes idle or the focus has settled. Stop() and Shutdown() raise
 * stops_, which tells a tick still inside a send not to go on. The hotkey timer also watches the
 * start window.
 */
#include "sending/send_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "text/decimal.h"

namespace parleon {
namespace {

constexpr double kMsPerSecond = 1000.0;
constexpr ListButton kListButtons[] = {ListButton::Delete, ListButton::Add, ListButton::Edit};

}  // namespace

std::string StartCaption(std::string_view caption, const Hotkey& hotkey) {
  return std::string(caption) + " (" + HotkeyName(hotkey) + ")";
}

SendController::SendController(MessageList& list, SendView& view, const SendSettings& settings,
                               KeySender& sender, KeyState& key_state, FocusWatch& focus,
                               Random& random, Boxes& boxes, TimerFactory& timers)
    : list_(list),
      view_(view),
      settings_(settings),
      sender_(sender),
      key_state_(key_state),
      focus_(focus),
      random_(random),
      boxes_(boxes) {
  // A timer's index is its order, and the handler captures that number by value. A run enables
  // just one of these timers, so the order stays the same until the next start.
  for (int order = 0; order < kSendOrderCount; ++order) {
    send_timers_[order] = timers.MakeTimer();
    send_timers_[order]->SetTickHandler([this, order] { SendTick(order); });
  }
  sender_.SetIdleHandler([this] { RunWaitingTick(); });
  // A message under way waits between two keys while the start window lacks the focus.
  sender_.SetPauseCheck([this] { return running_ && !StartWindowFocused(); });
  hotkey_poll_timer_ = timers.MakeTimer(TimerPrecision::kCoarse);
  hotkey_poll_timer_->SetTickHandler([this] {
    HotkeyPoll();
    WatchStartWindow();
  });
  hotkey_poll_timer_->SetInterval(kHotkeyPollMs);
  hotkey_poll_timer_->SetEnabled(true);
  focus_settle_timer_ = timers.MakeTimer(TimerPrecision::kCoarse);
  focus_settle_timer_->SetInterval(kFocusSettleMs);
  focus_settle_timer_->SetTickHandler([this] {
    focus_settle_timer_->SetEnabled(false);
    RunWaitingTick();
  });
}

void SendController::Toggle() {
  if (shut_down_) return;
  if (running_) {
    Stop();
    return;
  }
  if (const std::optional<std::string> problem = StartProblem()) {
    boxes_.ShowError(*problem);
    return;
  }
  // The settings keep send_order in range; the guard only keeps an index from running wild.
  const int order = IsSendOrder(settings_.send_order) ? settings_.send_order : kDefaultSendOrder;
  Timer& timer = *send_timers_[order];
  // An interval of 1.5 seconds gives 1500 ms. Nothing is typed here: the first message waits for
  // the timer's first tick.
  timer.SetInterval(RoundHalfEven(IntervalValue() * kMsPerSecond));
  timer.SetEnabled(true);
  // Copied so that a change of the setting during a run takes effect at the next start; the random
  // delay, in contrast, is read from the settings at every re-arm.
  start_window_only_ = settings_.start_window_only;
  start_window_.reset();
  // Where the hotkey was pressed; after the Start button the program has the focus still.
  TakeStartWindow();
  start_window_focused_ = StartWindowFocused();
  EnterSendingState();
}

std::optional<std::string> SendController::StartProblem() const {
  const std::string interval = view_.IntervalText();
  // The text must be known to be a number before it is converted. Both ends of the range, 1 and
  // 10, are allowed.
  if (!IsNumeric(interval)) return std::string(kRateNotNumber);
  const double value = DecimalValue(interval);
  if (value > 10.0 || value < 1.0) return std::string(kRateOutOfRange);
  if (list_.Count() < 1) return std::string(kNoMessage);
  return std::nullopt;
}

void SendController::EnterSendingState() {
  view_.Minimise();
  view_.SetIntervalLocked(true);
  for (ListButton button : kListButtons) view_.SetListButtonVisible(button, false);
  ShowStartCaption(kStartCaptionRunning);
  running_ = true;
  view_.SetWindowCaption(kCaptionStarted);
}

void SendController::Stop() {
  for (auto& timer : send_timers_) timer->SetEnabled(false);
  focus_settle_timer_->SetEnabled(false);
  sender_.Stop();
  waiting_tick_.reset();
  start_window_.reset();
  ShowWaiting(false);
  view_.SetIntervalLocked(false);
  for (ListButton button : kListButtons) view_.SetListButtonVisible(button, true);
  ShowStartCaption(kStartCaptionStopped);
  running_ = false;
  // The next run begins again at the first item.
  send_pos_ = 0;
  ++stops_;
  view_.SetWindowCaption(kCaptionStopped);
}

void SendController::SendTick(int order) {
  // Typed now, the message would go into the program's own window, or another than the start one.
  if (sender_.Typing() || !MayType()) {
    // There is room for one waiting tick, so ticks that come during a long wait do not pile up
    // into a burst of messages.
    waiting_tick_ = order;
    return;
  }
  // This tick is the one that types: one that waited is spent with it.
  waiting_tick_.reset();
  focus_settle_timer_->SetEnabled(false);
  const int count = list_.Count();
  switch (static_cast<SendOrder>(order)) {
    case SendOrder::TopToBottom:
      // The list may have shrunk since the last tick: with position 4 and 3 items left, sending
      // goes on at item 0. An empty list also gives 0, which TypeItem() turns into a stop.
      if (send_pos_ > count - 1) send_pos_ = 0;
      if (!TypeItem(send_pos_)) return;
      ++send_pos_;
      break;
    case SendOrder::BottomToTop:
      // Past the end only after deletions: go on from the last item.
      if (send_pos_ < 0 || send_pos_ > count - 1) send_pos_ = count - 1;
      if (!TypeItem(send_pos_)) return;
      // After item 0 the position becomes -1, which the next tick turns into the last item.
      --send_pos_;
      break;
    case SendOrder::Random: {
      const double fraction = random_.NextFraction();
      // With 3 items a fraction of 0.5 gives floor(1.5) = 1. The cap keeps a fraction that reaches
      // 1 inside the list, and turns an empty list into -1, on which TypeItem() stops.
      const int index = std::min(static_cast<int>(std::floor(fraction * count)), count - 1);
      if (!TypeItem(index)) return;
      break;
    }
    case SendOrder::SelectedOnly:
      if (!SendMessage(list_.Selected())) return;
      break;
    default:
      return;
  }
  ReArm(order);
}

bool SendController::TypeItem(int index) {
  if (index < 0 || index >= list_.Count()) {
    // The list was emptied while sending: there is nothing left to send.
    Stop();
    return false;
  }
  if (!SendMessage(index)) return false;
  // Done after the send, so that a message cut short by a stop does not move the selection.
  list_.Select(index);
  return true;
}

bool SendController::SendMessage(int index) {
  // Sending can be stopped while Send() runs. Comparing the count before and after shows this even
  // if sending was started again meanwhile, which running_ would not. The caller then returns
  // early, leaving the position reset by Stop() and the timer alone.
  const unsigned stops = stops_;
  sender_.Send(list_.Text(index) + std::string(kEnterToken));
  return stops == stops_;
}

void SendController::ReArm(int order) {
  const double fraction = random_.NextFraction();
  const double delay_ms = fraction * (static_cast<double>(settings_.random_delay_s) * kMsPerSecond);
  // With an interval of 2 s, a random delay of 3 s and a fraction of 0.5, the next tick is due
  // after 2000 + 1500 = 3500 ms. The interval is read from the view again each time.
  send_timers_[order]->SetInterval(RoundHalfEven(IntervalValue() * kMsPerSecond + delay_ms));
}

void SendController::RunWaitingTick() {
  // Emptied before the call, because SendTick() stores the order again if it still may not type.
  if (waiting_tick_) SendTick(*std::exchange(waiting_tick_, std::nullopt));
}

void SendController::FocusChanged() {
  // Restarted at every change, so the focus must have stayed away the whole time.
  focus_settle_timer_->SetEnabled(false);
  if (waiting_tick_ && MayType()) focus_settle_timer_->SetEnabled(true);
}

// The program's own windows are tested here too, since StartWindowFocused() says true without
// looking when sending does not keep to a start window.
bool SendController::MayType() { return !view_.OwnWindowFocused() && StartWindowFocused(); }

bool SendController::StartWindowFocused() {
  if (!start_window_only_) return true;
  // Asking also tries to take the start window, so one not found at the start is picked up by a
  // later poll or tick.
  TakeStartWindow();
  if (!start_window_ || view_.OwnWindowFocused()) return false;
  const std::optional<FocusedWindow> focused = focus_.Focused();
  return focused && focused->id == *start_window_;
}

void SendController::TakeStartWindow() {
  // Once taken, the start window stays the same until the run ends.
  if (!start_window_only_ || start_window_ || view_.OwnWindowFocused()) return;
  const std::optional<FocusedWindow> focused = focus_.Focused();
  if (focused && !focused->own) start_window_ = focused->id;
}

void SendController::WatchStartWindow() {
  if (!running_ || !start_window_only_) return;
  if (start_window_ && focus_.Closed(*start_window_)) {
    // Stopped before the box is shown, because polls go on inside it: with running_ false they
    // return at the first check instead of opening another box.
    Stop();
    boxes_.ShowError(kStartWindowClosed);
    return;
  }
  const bool focused = StartWindowFocused();
  ShowWaiting(!focused);
  // Reports a change in either direction, so the settle time starts anew; a steady focus does not
  // restart it at every poll.
  if (std::exchange(start_window_focused_, focused) != focused) FocusChanged();
}

void SendController::ShowWaiting(bool waiting) {
  // Polls come every 100 ms, but the view hears of a change only.
  if (std::exchange(waiting_shown_, waiting) != waiting) view_.ShowWaitingForStartWindow(waiting);
}

void SendController::HotkeyPoll() {
  if (toggling_) return;
  if (key_state_.IsHotkeyDown()) {
    // Acting on the release gives one toggle per press, however many polls see the key held down.
    hotkey_latched_ = true;
    return;
  }
  if (hotkey_latched_) {
    toggling_ = true;
    Toggle();
    toggling_ = false;
    hotkey_latched_ = false;
  }
}

bool SendController::SetHotkey(const Hotkey& hotkey) {
  // Asked first, so that a refused key leaves the old key and its caption as they were.
  if (!key_state_.SetHotkey(hotkey)) return false;
  hotkey_ = hotkey;
  // A press of the old key that is still latched must not toggle as one of the new key.
  hotkey_latched_ = false;
  ShowStartCaption(start_caption_);
  return true;
}

void SendController::ShowStartCaption(std::string_view caption) {
  // Stored as a view without a copy, so the caption must outlive the controller; the callers pass
  // the constants from the header.
  start_caption_ = caption;
  view_.SetStartCaption(StartCaption(caption, hotkey_));
}

void SendController::Shutdown() {
  // Makes Toggle() do nothing from now on. Unlike Stop(), this does not touch the view.
  shut_down_ = true;
  for (auto& timer : send_timers_) timer->SetEnabled(false);
  hotkey_poll_timer_->SetEnabled(false);
  focus_settle_timer_->SetEnabled(false);
  sender_.Stop();
  start_window_.reset();
  waiting_tick_.reset();
  // A SendMessage() still running further up the stack sees the new count and returns false, so
  // its tick does not set the timer again.
  ++stops_;
  running_ = false;
}

double SendController::IntervalValue() const { return DecimalValue(view_.IntervalText()); }

}  // namespace parleon
