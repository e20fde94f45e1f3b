#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/boxes.h"
#include "platform/common/typing_steps.h"
#include "platform/key_sender.h"
#include "platform/timer.h"

namespace parleon {

// What the typing of one message and the sender that runs it share.
struct TypingRun {
  // Set by a stop: the typing types no more keys and only puts back what it changed, after its
  // usual wait for the target.
  bool stopped = false;
  // Set when the sender goes away: the waits are cut short too.
  bool closing = false;
  // The texts to show once the message has ended. Each is shown once: again only after a
  // message that put it in `settled`.
  std::vector<std::string_view> failures;
  // Failures that are over (the typing worked again): shown again should they come back.
  std::vector<std::string_view> settled;
};

// A key sender that types one message at a time in steps, each run from a timer tick, so the
// event loop (the F12 poll among it) runs between them. Error boxes open only between messages,
// when no key is held, and a failure that every message meets is not shown every time.
class SteppedKeySender : public KeySender {
 public:
  SteppedKeySender(TimerFactory& timers, Boxes& boxes);
  ~SteppedKeySender() override;

  void Send(std::string_view keys) final;
  void Stop() final;
  bool Typing() const final { return steps_.has_value() || showing_failures_; }
  void SetIdleHandler(std::function<void()> handler) final { idle_handler_ = std::move(handler); }
  void SetPauseCheck(std::function<bool()> paused) final { paused_ = std::move(paused); }

 protected:
  // The steps that type one message. They read `run.stopped` after each wait and, once it is
  // set, type nothing more; `run` outlives them. A wait counts from the end of the step that
  // yields it, save that steps 1 ms apart (a turn of the event loop) begin 1 ms apart, each
  // one's own time included, while they take less than that.
  virtual TypingSteps Type(std::string keys, TypingRun& run) = 0;
  // Ends the message being typed at once, waits cut short and no box shown, and drops the keys
  // that wait their turn: for the destructor of a derived sender, whose parts the steps use.
  void FinishAtOnce();

 private:
  void Begin(std::string keys);
  void RunStep();
  void End();

  Boxes& boxes_;
  std::unique_ptr<Timer> step_timer_;
  TypingRun run_;
  std::optional<TypingSteps> steps_;
  std::deque<std::string> waiting_;
  std::set<std::string, std::less<>> shown_;  // failures shown and not settled since
  bool showing_failures_ = false;
  std::function<void()> idle_handler_;
  std::function<bool()> paused_;
};

}  // namespace parleon
