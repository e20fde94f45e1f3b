/*
 * Checks what can be learned about a process from the kernel: two tests feed fixed text to the
 * parsers, two ask StateOf about real processes. BlockedChild supplies a process that sleeps in a
 * known system call, and its destructor wakes and reaps it.
 */
#include "platform/x11/process_wait.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>

namespace parleon::x11 {
namespace {

TEST(ProcessWaitTest, ReadsTheCallTheKernelShows) {
  // A full line holds the call number, six arguments, the stack pointer and the program counter;
  // the number and the stack pointer are kept, here 270 and 0x7ffe5b29f440. A -1 means blocked
  // outside a system call.
  const struct {
    std::string text;
    std::optional<BlockedCall> call;
  } cases[] = {
      {"270 0x5 0x55d265e37d60 0x55d265e37ce0 0x0 0x0 0x0 0x7ffe5b29f440 0x7ff279289954\n",
       BlockedCall{270, 0x7ffe5b29f440}},
      {"7 0x7ffd10 0x1 0xffffffff 0x0 0x8 0x0 0x7ffd0fe0 0x7f1e2\n", BlockedCall{7, 0x7ffd0fe0}},
      {"running\n", std::nullopt},
      {"-1 0x7ffe5b29f440 0x7ff279289954\n", std::nullopt},
      {"270 0x5 0x55d265e37d60\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadBlockedCall(c.text), c.call) << c.text;
}

TEST(ProcessWaitTest, ReadsNumbersOfTheStatusByName) {
  // The text has ctxt_switches only as the tail of longer names, where a plain substring search
  // would find it.
  const std::string status =
      "Name:\txterm\nThreads:\t1\nvoluntary_ctxt_switches:\t1523\n"
      "nonvoluntary_ctxt_switches:\t7\nBroken:\tx\n";
  EXPECT_EQ(ReadStatusNumber(status, "Threads"), 1u);
  EXPECT_EQ(ReadStatusNumber(status, "voluntary_ctxt_switches"), 1523u);
  EXPECT_EQ(ReadStatusNumber(status, "nonvoluntary_ctxt_switches"), 7u);
  EXPECT_EQ(ReadStatusNumber(status, "ctxt_switches"), std::nullopt) << "whole names only";
  EXPECT_EQ(ReadStatusNumber(status, "Broken"), std::nullopt);
  EXPECT_EQ(ReadStatusNumber(status, "Missing"), std::nullopt);
}

// A child blocked in a read of a pipe until the test writes to it.
class BlockedChild {
 public:
  BlockedChild() {
    EXPECT_EQ(pipe(pipe_), 0);
    pid_ = fork();
    if (pid_ == 0) {
      char byte = 0;
      // _exit skips the exit handlers and the stdio buffers inherited from the test process.
      _exit(read(pipe_[0], &byte, 1) == 1 ? 0 : 1);
    }
  }
  // The byte has to be written before the wait, or waitpid would never return. Closing the pipe
  // would not wake the child, which holds its own copy of the write end.
  ~BlockedChild() {
    (void)!write(pipe_[1], "x", 1);
    waitpid(pid_, nullptr, 0);
    close(pipe_[0]);
    close(pipe_[1]);
  }
  // Its state, once the kernel shows it blocked, the same twice in a row (a child just forked
  // may still run, or be on its way to sleep).
  pid_t pid() const { return pid_; }
  std::optional<ProcessState> Blocked() const {
    std::optional<ProcessState> before;
    // Bounded, so that a child never seen blocked gives nullopt instead of hanging the test.
    for (int tries = 0; tries < 1'000'000; ++tries) {
      const std::optional<ProcessState> state = StateOf(pid_);
      if (!state) return state;
      // The same call alone could be a new one of the same kind; an equal count of switches shows
      // that the child did not run in between.
      if (state->blocked && before && before->blocked == state->blocked &&
          before->switches == state->switches) {
        return state;
      }
      before = state;
    }
    return std::nullopt;
  }

 private:
  int pipe_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// Reads a word, since a file that opens may still refuse to be read.
bool KernelShowsCalls() {
  std::ifstream file("/proc/self/syscall");
  std::string word;
  return static_cast<bool>(file >> word);
}

TEST(ProcessWaitTest, TellsWhereAProcessIsBlockedTheSameEachTimeWhileNothingWakesIt) {
  if (!KernelShowsCalls()) GTEST_SKIP() << "this kernel does not show system calls";
  const BlockedChild child;
  const std::optional<ProcessState> state = child.Blocked();
  ASSERT_TRUE(state && state->blocked);
  EXPECT_EQ(state->blocked->number, SYS_read);
  const std::optional<ProcessState> again = StateOf(child.pid());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->blocked, state->blocked);
  EXPECT_EQ(again->switches, state->switches);
}

TEST(ProcessWaitTest, TellsNothingOfAProcessWithThreadsOrOneGone) {
  // The second thread waits on the future, so the process surely has two threads during the check.
  // It has to be released before join, which would otherwise wait forever.
  std::promise<void> done;
  std::thread other([finished = done.get_future()] { finished.wait(); });
  EXPECT_FALSE(StateOf(getpid())) << "two threads";
  done.set_value();
  other.join();
  EXPECT_FALSE(StateOf(-5));
}

}  // namespace
}  // namespace parleon::x11
