/*
 * Asks the kernel about real Unix sockets and compares the answers with what the test has just set
 * up. SocketInodeOfFd turns a descriptor into an inode, and Query turns an inode into the peer's
 * inode, the unread bytes and the bound name, so a peer can be queried in turn. SocketInodesOf
 * starts from a process id instead.
 */
#include "platform/kernel/unix_sockets.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace parleon::kernel {
namespace {

// Both ends of a connection, closed at the end of the test.
struct Pair {
  Pair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds.data()), 0); }
  ~Pair() {
    for (int fd : fds) close(fd);
  }
  // Falls back to 0 when the descriptor gives no socket inode, so the tests can compare without
  // unwrapping.
  std::uint32_t Inode(int end) const { return SocketInodeOfFd(fds[end]).value_or(0); }
  std::array<int, 2> fds{-1, -1};
};

TEST(UnixSocketsTest, TellsTheBytesWaitingAtAnEndAndItsPeer) {
  const UnixSockets sockets;
  const Pair pair;
  const std::string bytes(100, 'x');
  ASSERT_EQ(write(pair.fds[0], bytes.data(), bytes.size()), 100);
  // Bytes count at the end that will read them: 100 written to end 0 wait at end 1, and end 0
  // itself has none.
  EXPECT_EQ(sockets.Query(pair.Inode(1)), (UnixSocketState{pair.Inode(0), 100, ""}));
  EXPECT_EQ(sockets.Query(pair.Inode(0)), (UnixSocketState{pair.Inode(1), 0, ""}));
  std::array<char, 60> some{};
  ASSERT_EQ(read(pair.fds[1], some.data(), some.size()), 60);
  EXPECT_EQ(sockets.Query(pair.Inode(1)).value().unread, 40u);
}

TEST(UnixSocketsTest, TheEndAServerAcceptedCarriesTheAddressConnectedTo) {
  const UnixSockets sockets;
  // The process id keeps test programs running side by side from binding the same name.
  const std::string name = "parleon-test-" + std::to_string(getpid());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());  // abstract: no file
  // Each byte within the length belongs to an abstract name, so passing the size of the whole
  // struct would add trailing zeros to it.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(listen(server, 1), 0);
  const int client = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), length), 0);
  const int accepted = accept(server, nullptr, nullptr);
  const std::optional<UnixSocketState> client_end = sockets.Query(*SocketInodeOfFd(client));
  ASSERT_TRUE(client_end);
  EXPECT_EQ(client_end->peer, *SocketInodeOfFd(accepted));
  EXPECT_EQ(client_end->name, "");
  // The leading zero byte of the abstract address is shown as "@".
  EXPECT_EQ(sockets.Query(client_end->peer).value().name, "@" + name);
  for (int fd : {accepted, client, server}) close(fd);
}

TEST(UnixSocketsTest, FindsTheSocketsOfAProcessAndNothingOfOnesGone) {
  const UnixSockets sockets;
  std::uint32_t gone = 0;
  {
    const Pair pair;
    const std::vector<std::uint32_t> ours = SocketInodesOf(getpid());
    for (int end : {0, 1}) EXPECT_EQ(std::ranges::count(ours, pair.Inode(end)), 1) << end;
    // Noted while the pair is still open; the end of this block closes both sockets.
    gone = pair.Inode(0);
  }
  EXPECT_EQ(std::ranges::count(SocketInodesOf(getpid()), gone), 0);
  EXPECT_EQ(sockets.Query(gone), std::nullopt);
  int not_sockets[2] = {-1, -1};
  ASSERT_EQ(pipe(not_sockets), 0);
  EXPECT_EQ(SocketInodeOfFd(not_sockets[0]), std::nullopt);
  for (int fd : not_sockets) close(fd);
  EXPECT_TRUE(SocketInodesOf(-5).empty());
}

}  // namespace
}  // namespace parleon::kernel
