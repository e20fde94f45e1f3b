#include "platform/wayland/socket_backlog.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace parleon::wayland {
namespace {

// The inode of a descriptor's target "socket:[12345]"; nullopt for anything else.
std::optional<std::uint32_t> SocketInode(const std::string& target) {
  constexpr std::string_view kPrefix = "socket:[";
  if (target.size() <= kPrefix.size() + 1 || target.compare(0, kPrefix.size(), kPrefix) != 0 ||
      target.back() != ']') {
    return std::nullopt;
  }
  try {
    return static_cast<std::uint32_t>(std::stoul(target.substr(kPrefix.size())));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

SocketBacklog::SocketBacklog()
    : netlink_(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_SOCK_DIAG)) {}

SocketBacklog::~SocketBacklog() {
  if (netlink_ >= 0) close(netlink_);
}

void SocketBacklog::Watch(int pid) {
  inodes_.clear();
  std::error_code error;
  const std::filesystem::path folder = "/proc/" + std::to_string(pid) + "/fd";
  for (std::filesystem::directory_iterator entry(folder, error), end;
       !error && entry != end && inodes_.size() < kMostSockets; entry.increment(error)) {
    const std::filesystem::path target = std::filesystem::read_symlink(entry->path(), error);
    if (error) break;
    if (const std::optional<std::uint32_t> inode = SocketInode(target.string())) {
      inodes_.push_back(*inode);
    }
  }
}

std::optional<std::size_t> SocketBacklog::UnreadBytes() const {
  std::optional<std::size_t> most;
  for (std::uint32_t inode : inodes_) {
    if (const std::optional<std::uint32_t> unread = UnreadOf(inode)) {
      most = std::max<std::size_t>(most.value_or(0), *unread);
    }
  }
  return most;
}

// Asks the kernel's socket diagnostics about one local socket; the answer comes at once.
std::optional<std::uint32_t> SocketBacklog::UnreadOf(std::uint32_t inode) const {
  if (netlink_ < 0) return std::nullopt;
  struct {
    nlmsghdr header;
    unix_diag_req request;
  } question{};
  question.header.nlmsg_len = sizeof(question);
  question.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  question.header.nlmsg_flags = NLM_F_REQUEST;
  question.request.sdiag_family = AF_UNIX;
  question.request.udiag_states = ~0u;
  question.request.udiag_ino = inode;
  question.request.udiag_show = UDIAG_SHOW_RQLEN;
  question.request.udiag_cookie[0] = INET_DIAG_NOCOOKIE;
  question.request.udiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(netlink_, &question, sizeof(question), 0, reinterpret_cast<sockaddr*>(&kernel),
             sizeof(kernel)) != static_cast<ssize_t>(sizeof(question))) {
    return std::nullopt;
  }
  alignas(nlmsghdr) char answer[1024];
  const ssize_t size = recv(netlink_, answer, sizeof(answer), 0);
  if (size <= 0) return std::nullopt;
  const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
  if (!NLMSG_OK(header, static_cast<std::size_t>(size)) ||
      header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
      header->nlmsg_len < NLMSG_LENGTH(sizeof(unix_diag_msg))) {
    return std::nullopt;
  }
  const auto* message = static_cast<const unix_diag_msg*>(NLMSG_DATA(header));
  int left = static_cast<int>(header->nlmsg_len - NLMSG_LENGTH(sizeof(unix_diag_msg)));
  for (auto* attribute = reinterpret_cast<const rtattr*>(message + 1); RTA_OK(attribute, left);
       attribute = RTA_NEXT(attribute, left)) {
    if (attribute->rta_type == UNIX_DIAG_RQLEN &&
        RTA_PAYLOAD(attribute) >= sizeof(unix_diag_rqlen)) {
      return static_cast<const unix_diag_rqlen*>(RTA_DATA(attribute))->udiag_rqueue;
    }
  }
  return std::nullopt;
}

}  // namespace parleon::wayland
