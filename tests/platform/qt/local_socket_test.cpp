/*
 * Runs the event-driven socket and server against peers that the test reads and writes by hand.
 * Everything happens in one thread: callbacks run only while QTest::qWaitFor turns the event loop.
 * The fixture's Read gathers bytes and the end into members, which the waits then poll.
 */
#include "platform/qt/local_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace parleon {
namespace {

// An upper limit, not a delay: a wait returns as soon as its condition holds.
constexpr int kWaitMs = 5000;

// Both ends of a connection: one the event loop watches, one read and written by hand.
class LocalSocketTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends_.data()),
              0);
    // Built here, hence the optional, because it needs a descriptor that exists only after
    // socketpair.
    watched_.emplace(kernel::LocalStream(ends_[0]), [this] { Read(); });
    peer_ = kernel::LocalStream(ends_[1]);
  }

  void Read() {
    const kernel::LocalStream::Received received = watched_->Stream().Read(4096);
    read_ += received.bytes;
    // Once set it stays set, so a later read cannot hide the end.
    ended_ = ended_ || received.ended;
  }

  std::array<int, 2> ends_{};
  std::optional<LocalSocket> watched_;
  kernel::LocalStream peer_;
  std::string read_;
  bool ended_ = false;
};

TEST_F(LocalSocketTest, TheLoopTellsOfBytesAndThenOfTheEnd) {
  ASSERT_TRUE(peer_.Write("first "));
  ASSERT_TRUE(QTest::qWaitFor([this] { return read_ == "first "; }, kWaitMs)) << read_;
  ASSERT_TRUE(peer_.Write("second"));
  // Closing right after the write checks that the end does not overtake the bytes still waiting.
  peer_.Close();
  EXPECT_TRUE(QTest::qWaitFor([this] { return ended_; }, kWaitMs));
  EXPECT_EQ(read_, "first second");
}

TEST_F(LocalSocketTest, TheLoopSendsWhatTheSocketCouldNotTakeAtOnce) {
  const std::string bytes(1 << 20, 'x');  // far beyond a socket's buffer
  ASSERT_TRUE(watched_->Write(bytes));
  // Makes sure that a rest was really kept, or the loop would have nothing to send.
  ASSERT_GT(watched_->Stream().Unsent(), 0u);
  std::string received;
  const bool all = QTest::qWaitFor(
      [&] {
        // Each poll takes up to 65536 bytes and so makes room, and the loop sends more between
        // polls. The whole 1048576 bytes need at least 16 polls.
        received += peer_.Read(1 << 16).bytes;
        return received.size() == bytes.size();
      },
      kWaitMs);
  EXPECT_TRUE(all) << received.size();
  EXPECT_EQ(watched_->Stream().Unsent(), 0u);
}

TEST(LocalServerTest, HandsOverEachConnectionAsItComes) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.filePath("s").toStdString();
  // Declared before the server, whose callback refers to it, so that it outlives the server.
  std::vector<kernel::LocalStream> taken;
  LocalServer server([&taken](kernel::LocalStream stream) { taken.push_back(std::move(stream)); });
  ASSERT_EQ(server.Listen(path), 0);
  EXPECT_TRUE(server.IsListening());
  EXPECT_EQ(server.Error(), 0);
  std::array<kernel::LocalStream, 3> clients;
  for (kernel::LocalStream& client : clients) {
    // Succeeds before the loop has run, as the kernel queues the connections; they reach the
    // callback only in the wait below.
    ASSERT_EQ(client.Connect(path, std::chrono::steady_clock::now() + std::chrono::seconds(1)), 0);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return taken.size() == clients.size(); }, kWaitMs));
  ASSERT_TRUE(clients[0].Write("hi"));
  EXPECT_TRUE(taken[0].WaitReadable(std::chrono::steady_clock::now() + std::chrono::seconds(5)));
  EXPECT_EQ(taken[0].Read(64).bytes, "hi");
  server.Close();
  EXPECT_FALSE(server.IsListening());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

}  // namespace
}  // namespace parleon
