/*
 * Exercises the local socket through which a command toggles or shows the running Parleon, with
 * server and clients mostly in one process. ToggleChannel answers on the test's thread, which has
 * to keep processing Qt events, while blocking clients run on another thread through Serving; on
 * the same thread they would wait for a server that cannot run. Accepted toggles are then read
 * back as key presses by polling the KeyState made from the channel. Both sides find the socket
 * through XDG_RUNTIME_DIR, so each test gets a fresh folder. In the last test a hand-made listener
 * takes the server's place.
 */
#include "platform/qt/toggle_channel.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fakes.h"

namespace parleon {
namespace {

using std::chrono::milliseconds;

// A peer of the socket that does what it likes, through the system's calls.
class RawPeer {
 public:
  RawPeer() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~RawPeer() { ::close(fd_); }
  // A copy would close the same descriptor a second time.
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  // The kernel completes the connection as soon as it is queued on the listener, before the server
  // accepts it, so tests may call this on the serving thread.
  bool Connect() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and its last byte is never written, so the path stays
    // terminated.
    std::strncpy(address.sun_path, ToggleSocketPath().toLocal8Bit().constData(),
                 sizeof(address.sun_path) - 1);
    return ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  // Calls on the socket give up after this long instead of blocking for ever.
  void SetTimeout(milliseconds timeout) {
    // Splits into whole seconds and the rest in microseconds: 1500 ms gives 1 s and 500000 us.
    const timeval value{static_cast<time_t>(timeout.count() / 1000),
                        static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof(value));
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &value, sizeof(value));
  }
  bool Send(std::string_view bytes) {
    // MSG_NOSIGNAL turns a closed connection into an error return; otherwise SIGPIPE would end the
    // test program. A send cut short, as by the timeout, counts as failed too.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // Whether the other end has closed: the end of the stream, or a reset.
  bool Closed() {
    // Blocks until something arrives unless SetTimeout was called. A timeout gives false, and so
    // does a byte received: neither shows that the other end has closed.
    char byte = 0;
    const ssize_t got = ::recv(fd_, &byte, 1, 0);
    return got == 0 || (got < 0 && errno == ECONNRESET);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The memory this process has ever held, in bytes.
long PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  long kilobytes = 0;
  while (status >> word) {
    // The figure is in kB and does not fall when memory is freed, so the difference of two
    // readings bounds the growth between them.
    if (word == "VmHWM:") status >> kilobytes;
  }
  return kilobytes * 1024;
}

class ToggleChannelTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    // Must come before a channel or client is made. It also restores the variable after the test
    // that unsets it.
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
  }

  // The fake is handed over to the channel's wrapper and key_ only borrows it, so keep the
  // returned KeyState alive while using key_.
  std::unique_ptr<KeyState> KeyStateOf(ToggleChannel& channel) {
    auto f12 = std::make_unique<fakes::FakeKeyState>();
    key_ = f12.get();
    return channel.KeyStateWith(std::move(f12));
  }

  // Runs `work` as another process would, while this one's event loop serves the channel.
  template <typename Work>
  static auto Serving(Work work) {
    // The async policy is essential: a deferred task would never become ready, and the loop below
    // would not end.
    auto result = std::async(std::launch::async, work);
    while (result.wait_for(milliseconds(1)) != std::future_status::ready) {
      QCoreApplication::processEvents();
    }
    return result.get();
  }
  // Empty when the toggle was accepted, otherwise the message for the user.
  static std::string Toggle() { return Serving(SendToggle); }
  static void ServeFor(milliseconds time) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < time.count()) {
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
  }
  // Serves until `done` holds or `time` has passed; whether it held.
  static bool ServeUntil(const std::function<bool()>& done, milliseconds time) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < time.count()) {
      QCoreApplication::processEvents();
      QThread::msleep(1);
    }
    return done();
  }

  // One letter for each poll in order, "d" for down and "u" for up.
  static std::string Polls(KeyState& key_state, int count) {
    std::string polls;
    for (int i = 0; i < count; ++i) polls += key_state.IsHotkeyDown() ? 'd' : 'u';
    return polls;
  }

  QTemporaryDir runtime_;
  fakes::FakeKeyState* key_ = nullptr;
};

TEST_F(ToggleChannelTest, EveryToggleAnsweredOkReadsAsAPressOfItsOwn) {
  ToggleChannel channel;
  ASSERT_TRUE(channel.Listening());
  const std::unique_ptr<KeyState> key_state = KeyStateOf(channel);
  EXPECT_EQ(Polls(*key_state, 1), "u");
  EXPECT_EQ(Toggle(), "");
  EXPECT_EQ(Toggle(), "");  // between the same two polls
  // Two toggles become down, up, down, up: the release between them is what makes the second a new
  // press. The fifth poll shows that nothing is left over.
  EXPECT_EQ(Polls(*key_state, 5), "duduu");
  key_->f12_down = true;  // the key itself still counts
  EXPECT_EQ(Polls(*key_state, 1), "d");
}

TEST_F(ToggleChannelTest, TogglesBeyondTheWaitingOnesAreAnsweredBusyAndChangeNothing) {
  ToggleChannel channel;
  const std::unique_ptr<KeyState> key_state = KeyStateOf(channel);
  for (int i = 0; i < QueuedToggles::kMaxWaiting; ++i) EXPECT_EQ(Toggle(), "");
  EXPECT_EQ(Toggle(), "parleon: the running Parleon was busy and did nothing; try again\n");
  // Nine polls for four accepted toggles: four "du" pairs and a final "u". A fifth pair would mean
  // that the toggle answered busy had been queued after all.
  EXPECT_EQ(Polls(*key_state, 2 * QueuedToggles::kMaxWaiting + 1), "dudududuu");
  EXPECT_EQ(Toggle(), "");
}

TEST_F(ToggleChannelTest, OneInstanceHoldsTheSessionAndAKilledOnesSocketIsTakenOver) {
  {
    // A plain file will do, since connecting to it is refused just as on an abandoned socket.
    QFile stale(ToggleSocketPath());  // what a killed instance leaves: a socket nobody answers
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  auto first = std::make_unique<ToggleChannel>();
  EXPECT_FALSE(first->HeldElsewhere());
  EXPECT_TRUE(first->Listening());
  {
    ToggleChannel second;
    EXPECT_TRUE(second.HeldElsewhere());
    EXPECT_FALSE(second.Listening());
  }
  const std::unique_ptr<KeyState> key_state = KeyStateOf(*first);
  // The second channel has come and gone by now, and its end must not have taken the first one's
  // socket away.
  EXPECT_EQ(Toggle(), "");
  EXPECT_EQ(Polls(*key_state, 1), "d");
  first.reset();
  EXPECT_EQ(Toggle(), "parleon: Parleon is not running\n");
  ToggleChannel next;
  EXPECT_FALSE(next.HeldElsewhere());
  EXPECT_TRUE(next.Listening());
}

TEST_F(ToggleChannelTest, AShowRequestShowsTheWindowOnce) {
  ToggleChannel channel;
  EXPECT_EQ(Serving(ShowRunningInstance), "");  // before there is a window to show
  int shown = 0;
  channel.SetShowWindow([&shown] { ++shown; });
  EXPECT_EQ(Serving(ShowRunningInstance), "");
  // Both requests were answered without a problem, but the one made before SetShowWindow adds no
  // call later.
  EXPECT_EQ(shown, 1);
  const std::unique_ptr<KeyState> key_state = KeyStateOf(channel);
  EXPECT_EQ(Polls(*key_state, 2), "uu");  // and toggles nothing
}

TEST_F(ToggleChannelTest, TheCommandSaysWhenNoInstanceRuns) {
  EXPECT_EQ(Toggle(), "parleon: Parleon is not running\n");
  qunsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(Toggle(), "parleon: XDG_RUNTIME_DIR is not set, so no Parleon can be reached\n");
}

// Another user (or one whose folder is shut) is told why, not that nothing runs.
TEST_F(ToggleChannelTest, TheCommandSaysWhenTheSocketCannotBeReached) {
  ToggleChannel channel;
  ASSERT_TRUE(channel.Listening());
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const bool root = ::geteuid() == 0;
  // Folder modes do not stop root, so as root the child changes its user instead. Any other user
  // shuts the folder to itself.
  if (!root) ::chmod(runtime_.path().toLocal8Bit().constData(), 0);
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  // The child leaves through _exit, so it runs none of the fixture's destructors, which would
  // delete the folder the parent still uses.
  if (child == 0) {
    if (root && ::setresuid(65534, 65534, 65534) != 0) ::_exit(1);  // nobody
    const std::string problem = SendToggle();
    ::_exit(::write(pipe_ends[1], problem.data(), problem.size()) < 0);
  }
  ::close(pipe_ends[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(runtime_.path().toLocal8Bit().constData(), 0700);
  char text[512] = {};
  // The parent's write end is closed, so a child that wrote nothing gives 0 here instead of
  // blocking. The byte held back keeps the text terminated.
  ASSERT_GT(::read(pipe_ends[0], text, sizeof(text) - 1), 0);
  ::close(pipe_ends[0]);
  EXPECT_EQ(std::string(text), "parleon: cannot reach Parleon through " +
                                   ToggleSocketPath().toStdString() + ": permission denied\n");
}

TEST_F(ToggleChannelTest, AFloodWithoutANewlineIsCutOffAndMemoryStaysBounded) {
  ToggleChannel channel;
  const long peak_before = PeakResidentBytes();
  constexpr long long kFloodBytes = 1LL << 30;
  const long long sent = Serving([] {
    RawPeer peer;
    if (!peer.Connect()) return -1LL;
    peer.SetTimeout(milliseconds(5000));  // a server that stopped reading but kept the line
    const std::string block(1 << 16, 'x');
    long long total = 0;
    while (total < kFloodBytes && peer.Send(block)) total += static_cast<long long>(block.size());
    return total;
  });
  EXPECT_GE(sent, 0);
  // 1 GiB / 64 is 16 MiB, the same figure as the bound on memory growth below. A failed connection
  // gives -1 and is caught by the check above.
  EXPECT_LT(sent, kFloodBytes / 64) << "bytes the peer could send before it was cut off";
  EXPECT_LT(PeakResidentBytes() - peak_before, 16L << 20);
  EXPECT_EQ(Toggle(), "");
}

TEST_F(ToggleChannelTest, APeerThatSaysNothingOrTricklesIsDroppedWithoutEffect) {
  ToggleChannel channel;
  const std::unique_ptr<KeyState> key_state = KeyStateOf(channel);
  // True only if the connection is still open when the 5 s read timeout runs out. A send that
  // fails halfway already means the server hung up.
  const auto peer_left_waiting = [](std::string_view trickle) {
    RawPeer peer;
    if (!peer.Connect()) return false;
    for (char byte : trickle) {  // one byte every half second: the line would take 3.5 s
      if (!peer.Send(std::string_view(&byte, 1))) return false;
      std::this_thread::sleep_for(milliseconds(500));
    }
    peer.SetTimeout(milliseconds(5000));
    return !peer.Closed();
  };
  EXPECT_FALSE(Serving([&] { return peer_left_waiting(""); }));
  EXPECT_FALSE(Serving([&] { return peer_left_waiting(kToggleRequestLine); }));
  // Had the trickled line been accepted, the first poll would read "d".
  EXPECT_EQ(Polls(*key_state, 2), "uu");
  EXPECT_EQ(Toggle(), "");
}

TEST_F(ToggleChannelTest, OnlyAFewAreServedAtOnceAndTheRestAnsweredBusy) {
  ToggleChannel channel;
  std::vector<std::unique_ptr<RawPeer>> idle(ToggleChannel::kMaxClients);
  for (auto& peer : idle) {
    peer = std::make_unique<RawPeer>();
    ASSERT_TRUE(peer->Connect());
  }
  // Lets the server accept the idle peers, which so far only wait in the kernel's queue, so that
  // they fill every place.
  ServeFor(milliseconds(100));
  EXPECT_EQ(Toggle(), "parleon: the running Parleon was busy and did nothing; try again\n");
  EXPECT_TRUE(ServeUntil([&] { return Toggle().empty(); }, milliseconds(5000)))
      << "served again once the idle ones were dropped";
}

// Makes every new descriptor fail while alive, as a process that has used up its limit finds.
class DescriptorsUsedUp {
 public:
  DescriptorsUsedUp() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit limit = saved_;
    // A low limit keeps the loop below short: it duplicates descriptors until dup fails. Only the
    // soft limit changes, so the destructor can raise it again.
    limit.rlim_cur = 256;
    setrlimit(RLIMIT_NOFILE, &limit);
    for (int fd = ::dup(0); fd != -1; fd = ::dup(0)) taken_.push_back(fd);
  }
  ~DescriptorsUsedUp() {
    for (int fd : taken_) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};

TEST_F(ToggleChannelTest, AServerThatFailsListensAgainAndSaysSo) {
  ToggleChannel channel;
  // Starts before the server fails, to catch its first message, and while descriptors are still to
  // be had.
  testing::internal::CaptureStderr();
  RawPeer peer;
  ASSERT_TRUE(peer.Connect());  // waits to be taken, which needs a descriptor
  // Something in the socket's place keeps the first tries to listen again from working.
  const QByteArray path = ToggleSocketPath().toLocal8Bit();
  ASSERT_EQ(::unlink(path.constData()), 0);
  ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
  {
    // Ends with this block, so the later tries fail because of the folder in the socket's place
    // and not for want of descriptors.
    const DescriptorsUsedUp used_up;
    ASSERT_TRUE(ServeUntil([&] { return !channel.Listening(); }, milliseconds(2000)));
  }
  // Longer than the one second between tries, so at least one falls into this time and fails.
  ServeFor(milliseconds(1500));
  EXPECT_FALSE(channel.Listening());
  ASSERT_EQ(::rmdir(path.constData()), 0);
  EXPECT_TRUE(ServeUntil([&] { return channel.Listening(); }, milliseconds(2000)));
  EXPECT_EQ(Toggle(), "");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("parleon: the socket of parleon --toggle failed ("), std::string::npos)
      << said;
  EXPECT_NE(said.find("); trying to listen again every second\n"), std::string::npos) << said;
  EXPECT_NE(said.find("parleon: the socket of parleon --toggle listens again\n"), std::string::npos)
      << said;
}

// The command's wait is for the whole answer, not for each piece of it.
TEST_F(ToggleChannelTest, TheCommandEndsAgainstAPeerThatTrickles) {
  const QString path = ToggleSocketPath();
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  std::atomic<bool> done = false;
  std::thread trickler([&] {
    const int client = ::accept(listener, nullptr, nullptr);
    while (!done) {  // never a newline, a byte well within any per-read wait
      if (::send(client, "o", 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(milliseconds(500));
    }
    ::close(client);
  });
  auto answer = std::async(std::launch::async, SendToggle);
  const bool ended = answer.wait_for(milliseconds(10000)) == std::future_status::ready;
  // The peer has to be gone before the ASSERT can return early: destroying an unjoined thread ends
  // the program, and the future's destructor waits for SendToggle, which might finish only once
  // the connection closes.
  done = true;
  trickler.join();
  ::close(listener);
  ASSERT_TRUE(ended);
  EXPECT_EQ(answer.get(), "parleon: the running Parleon did not answer within 2 seconds\n");
}

}  // namespace
}  // namespace parleon
