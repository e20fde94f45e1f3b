/*
 * Reads the state of Unix domain sockets through Linux's sock_diag netlink interface, keyed by
 * inode number. SocketInodeOfFd and SocketInodesOf find the inodes, and Query turns one into its
 * state, whose peer can be queried in turn. Query sends one request and blocks until an answer
 * comes, which ReadAnswer takes apart. Queries on one object share its netlink socket with no lock
 * or sequence number, so they must take turns.
 */
#include "platform/kernel/unix_sockets.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace parleon::kernel {
namespace {

// A socket's link under /proc reads like "socket:[12345]", the digits being its inode.
constexpr std::string_view kSocketLinkPrefix = "socket:[";

struct DiagRequest {
  nlmsghdr header;
  unix_diag_req request;
};

// The attributes of one answer that tell the state; nullopt for an error answer.
std::optional<UnixSocketState> ReadAnswer(const char* data, std::size_t size) {
  const auto* header = reinterpret_cast<const nlmsghdr*>(data);
  // A refusal, as for an inode that is gone, comes as an NLMSG_ERROR message and so fails the type
  // check.
  if (!NLMSG_OK(header, size) || header->nlmsg_type != SOCK_DIAG_BY_FAMILY) return std::nullopt;
  const auto* message = static_cast<const unix_diag_msg*>(NLMSG_DATA(header));
  // Signed, because RTA_NEXT takes off aligned lengths and can go below zero, which RTA_OK then
  // treats as the end.
  auto length = static_cast<int>(header->nlmsg_len - NLMSG_LENGTH(sizeof(*message)));
  UnixSocketState state;
  for (auto* attribute = reinterpret_cast<const rtattr*>(message + 1); RTA_OK(attribute, length);
       attribute = RTA_NEXT(attribute, length)) {
    const auto* value = static_cast<const char*>(RTA_DATA(attribute));
    const auto value_size = RTA_PAYLOAD(attribute);
    if (attribute->rta_type == UNIX_DIAG_PEER && value_size >= sizeof(std::uint32_t)) {
      std::memcpy(&state.peer, value, sizeof(state.peer));
    } else if (attribute->rta_type == UNIX_DIAG_RQLEN && value_size >= sizeof(unix_diag_rqlen)) {
      unix_diag_rqlen queues{};
      std::memcpy(&queues, value, sizeof(queues));
      state.unread = queues.udiag_rqueue;
    } else if (attribute->rta_type == UNIX_DIAG_NAME && value_size > 0) {
      state.name.assign(value, value_size);
      // An abstract address starts with a zero byte: "\0bus" becomes "@bus".
      if (state.name.front() == '\0') state.name.front() = '@';
    }
  }
  return state;
}

}  // namespace

UnixSockets::UnixSockets()
    : netlink_(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {}

UnixSockets::~UnixSockets() {
  if (netlink_ >= 0) close(netlink_);
}

std::optional<UnixSocketState> UnixSockets::Query(std::uint32_t inode) const {
  if (netlink_ < 0) return std::nullopt;
  DiagRequest ask{};
  ask.header.nlmsg_len = sizeof(ask);
  ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  ask.header.nlmsg_flags = NLM_F_REQUEST;
  ask.request.sdiag_family = AF_UNIX;
  ask.request.udiag_ino = inode;
  // The kernel sends only the attributes asked for here, so a new one in ReadAnswer needs its flag
  // too.
  ask.request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_PEER | UDIAG_SHOW_RQLEN;
  ask.request.udiag_cookie[0] = ask.request.udiag_cookie[1] = ~0U;  // any socket of the inode
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(netlink_, &ask, sizeof(ask), 0, reinterpret_cast<sockaddr*>(&kernel),
             sizeof(kernel)) != static_cast<ssize_t>(sizeof(ask))) {
    return std::nullopt;
  }
  // Aligned because ReadAnswer reads the bytes in place as an nlmsghdr.
  alignas(nlmsghdr) std::array<char, 8192> answer;
  const ssize_t size = recv(netlink_, answer.data(), answer.size(), 0);
  if (size <= 0) return std::nullopt;
  return ReadAnswer(answer.data(), static_cast<std::size_t>(size));
}

std::optional<std::uint32_t> SocketInodeOfFd(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return std::nullopt;
  return static_cast<std::uint32_t>(status.st_ino);
}

std::vector<std::uint32_t> SocketInodesOf(int pid) {
  std::vector<std::uint32_t> inodes;
  std::error_code error;
  const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  // Error codes throughout: the descriptors come and go while they are listed.
  for (std::filesystem::directory_iterator entry(fds, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string link = std::filesystem::read_symlink(entry->path(), error).string();
    // A descriptor closed since it was listed fails to read and is passed over, like one that is
    // no socket.
    if (error || !link.starts_with(kSocketLinkPrefix)) {
      error.clear();
      continue;
    }
    std::uint32_t inode = 0;
    const char* digits = link.data() + kSocketLinkPrefix.size();
    // Parsing stops at the "]"; a number too large for 32 bits gives an error and is left out.
    if (std::from_chars(digits, link.data() + link.size(), inode).ec == std::errc()) {
      inodes.push_back(inode);
    }
  }
  return inodes;
}

}  // namespace parleon::kernel
