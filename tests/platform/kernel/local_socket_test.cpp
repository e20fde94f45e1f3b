/*
 * Runs the listener and the stream on real sockets in a temporary folder, with one thread playing
 * both sides. That works because the kernel queues a connection before it is accepted and buffers
 * bytes before they are read. Listen and Connect return 0 or an errno value, and waits end at a
 * deadline. Most connection tests start from the fixture's Connect, which leaves both ends open.
 */
#include "platform/kernel/local_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace parleon::kernel {
namespace {

using std::chrono::milliseconds;

// A deadline is a point in time, not a duration, so it is made anew for each wait; a stored one
// would run out meanwhile.
Deadline In(milliseconds time) { return std::chrono::steady_clock::now() + time; }

// A folder of its own for the sockets of each test, removed at its end.
class LocalSocketTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (std::filesystem::temp_directory_path() / "parleon-socket-XXXXXX");
    // mkdtemp writes the final name over the X's in place, so it needs a writable buffer, and
    // folder_ may be set only afterwards.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    folder_ = folder;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path(const std::string& name = "s") const { return folder_ / name; }

  // A listener at Path() and the two ends of one connection to it.
  void Connect(LocalListener& listener, LocalStream& client, LocalStream& server) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(listener.Listen(Path()), 0);
    ASSERT_EQ(client.Connect(Path(), In(milliseconds(1000))), 0);
    LocalListener::Accepted accepted = listener.Accept();
    ASSERT_EQ(accepted.error, 0);
    ASSERT_TRUE(accepted.stream.IsOpen());
    server = std::move(accepted.stream);
  }

  // Reads what comes until `size` bytes came or the stream ended.
  static std::string ReadAll(LocalStream& stream, std::size_t size) {
    std::string bytes;
    // Asks only for what is still lacking, so later bytes stay in the socket. The 5 seconds bound
    // each wait, not the whole read, and a short result means a timeout or the end.
    while (bytes.size() < size && stream.WaitReadable(In(milliseconds(5000)))) {
      LocalStream::Received received = stream.Read(size - bytes.size());
      if (received.ended) break;
      bytes += received.bytes;
    }
    return bytes;
  }

  std::filesystem::path folder_;
};

TEST_F(LocalSocketTest, BytesGoBothWaysAndTheEndIsToldAfterThem) {
  LocalListener listener;
  LocalStream client, server;
  Connect(listener, client, server);
  EXPECT_TRUE(client.Write("ask\n"));
  EXPECT_EQ(ReadAll(server, 4), "ask\n");
  EXPECT_TRUE(server.Write("ok\n"));
  server.Close();
  EXPECT_EQ(client.Read(2).bytes, "ok");  // no more than asked for
  EXPECT_EQ(client.Read(64).bytes, "\n");
  const LocalStream::Received last = client.Read(64);
  EXPECT_EQ(last.bytes, "");
  EXPECT_TRUE(last.ended);
  // The failure must come back as false: a SIGPIPE left at its default action would end the test
  // program.
  EXPECT_FALSE(client.Write("more")) << "the other end is gone";
}

TEST_F(LocalSocketTest, NothingWaitingReadsAsNothingWithoutWaiting) {
  LocalListener listener;
  LocalStream client, server;
  Connect(listener, client, server);
  const LocalStream::Received nothing = server.Read(64);
  EXPECT_EQ(nothing.bytes, "");
  EXPECT_FALSE(nothing.ended);
  EXPECT_FALSE(server.WaitReadable(In(milliseconds(20))));
  // Connect already took the only connection, so an empty queue shows as a closed stream with
  // error 0.
  const LocalListener::Accepted none = listener.Accept();
  EXPECT_FALSE(none.stream.IsOpen());
  EXPECT_EQ(none.error, 0);
}

TEST_F(LocalSocketTest, WhatTheSocketCannotTakeAtOnceIsKeptAndSentInOrder) {
  LocalListener listener;
  LocalStream client, server;
  Connect(listener, client, server);
  std::string bytes;
  // The numbers differ, so a lost or swapped piece shows in the comparison. They make 382106 bytes
  // in all.
  for (int i = 0; i < 1 << 16; ++i) bytes += std::to_string(i) + ' ';  // far beyond a buffer
  // True although part of the bytes is still kept in the stream: Write reports a working
  // connection, not a finished delivery.
  ASSERT_TRUE(server.Write(bytes));
  ASSERT_GT(server.Unsent(), 0u);
  EXPECT_FALSE(server.WaitSent(In(milliseconds(20)))) << "nobody reads";
  std::string received;
  while (received.size() < bytes.size()) {
    const std::string some =
        ReadAll(client, std::min<std::size_t>(bytes.size() - received.size(), 4096));
    // Nothing within the wait means no progress, so the loop ends and the comparison below fails
    // instead of running forever.
    if (some.empty()) break;
    received += some;
    // Reading made room, which Flush fills from the kept bytes. No event loop does it here, so
    // without this call the client would drain the socket and wait in vain.
    server.Flush();
  }
  EXPECT_EQ(received, bytes);
  EXPECT_EQ(server.Unsent(), 0u);
  EXPECT_TRUE(server.WaitSent(In(milliseconds(20))));
}

TEST_F(LocalSocketTest, OnlyTheOwnerMayUseTheSocketWhichReplacesAStaleFileAndGoesAtClose) {
  std::ofstream(Path()) << "left by a killed instance";
  LocalListener listener;
  // The old mask is put back before the first ASSERT, so a failure cannot leave the process with a
  // mask of 0.
  const mode_t umask_before = ::umask(0);  // the mode is the listener's own, whatever the umask
  const int error = listener.Listen(Path());
  ::umask(umask_before);
  ASSERT_EQ(error, 0);
  struct stat status {};
  ASSERT_EQ(::stat(Path().c_str(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  listener.Close();
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(LocalSocketTest, AFolderInThePlaceOfTheSocketIsNotReplaced) {
  std::filesystem::create_directory(Path());
  LocalListener listener;
  EXPECT_EQ(listener.Listen(Path()), EADDRINUSE);
  EXPECT_FALSE(listener.IsListening());
  EXPECT_TRUE(std::filesystem::is_directory(Path()));
  // The folder is the single entry, so the failed Listen left no other file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);
}

TEST_F(LocalSocketTest, AConnectionThatCannotBeMadeSaysWhy) {
  std::ofstream(Path("file")) << "no socket";
  // A plain file exists but nobody listens on it, hence refused, while 200 characters do not fit
  // in the 108 bytes Linux gives a socket address.
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {Path("none"), ENOENT},
      {Path("file"), ECONNREFUSED},
      {Path(std::string(200, 'x')), ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    LocalStream stream;
    EXPECT_EQ(stream.Connect(c.path, In(milliseconds(1000))), c.error) << c.path;
    EXPECT_FALSE(stream.IsOpen());
  }
}

TEST_F(LocalSocketTest, AConnectionToAFullQueueGivesUpAtTheDeadline) {
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, Path().c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // Linux lets one connection wait even with a backlog of 0, and nobody accepts here, so the
  // second one finds the queue full.
  ASSERT_EQ(::listen(listener, 0), 0);
  LocalStream queued;
  ASSERT_EQ(queued.Connect(Path(), In(milliseconds(1000))), 0);  // fills the queue
  LocalStream late;
  EXPECT_EQ(late.Connect(Path(), In(milliseconds(100))), ETIMEDOUT);
  EXPECT_FALSE(late.IsOpen());
  ::close(listener);
}

TEST(ErrorTextTest, IsTheSystemsTextStartingInLowerCase) {
  EXPECT_EQ(ErrorText(ENOENT), "no such file or directory");
  EXPECT_EQ(ErrorText(EACCES), "permission denied");
}

}  // namespace
}  // namespace parleon::kernel
