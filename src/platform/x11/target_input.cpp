#include "platform/x11/target_input.h"

// clang-format off
#include <X11/Xlibint.h>  // for a request Xlib has no call for; after Xlib's own headers
#include <X11/extensions/XResproto.h>
// clang-format on

#include <chrono>
#include <cstring>
#include <vector>

namespace parleon::x11 {
namespace {

using kernel::SocketInodeOfFd;
using kernel::SocketInodesOf;
using kernel::UnixSocketState;

// The major opcode of the X-Resource extension, which tells a client's process; nullopt when
// the server lacks it.
std::optional<int> ResourceOpcode(Display* display) {
  int opcode = 0;
  int event_base = 0;
  int error_base = 0;
  if (!XQueryExtension(display, XRES_NAME, &opcode, &event_base, &error_base)) return std::nullopt;
  return opcode;
}

// The process of the local client that owns `resource`, by the X-Resource extension's
// QueryClientIds (1.2), which Xlib has no call for; nullopt when the server does not know it (a
// client over the network, a server older than that).
std::optional<int> ClientProcess(Display* display, int opcode, XID resource) {
  LockDisplay(display);
  // The request with its one spec after it, in one piece.
  auto* request = static_cast<xXResQueryClientIdsReq*>(_XGetRequest(
      display, X_XResQueryClientIds, sz_xXResQueryClientIdsReq + sz_xXResClientIdSpec));
  request->reqType = static_cast<CARD8>(opcode);
  request->XResReqType = X_XResQueryClientIds;
  request->numSpecs = 1;
  const xXResClientIdSpec spec{static_cast<CARD32>(resource), X_XResLocalClientPIDMask};
  std::memcpy(request + 1, &spec, sz_xXResClientIdSpec);
  xXResQueryClientIdsReply reply{};
  std::optional<int> process;
  if (_XReply(display, reinterpret_cast<xReply*>(&reply), 0, xFalse)) {
    std::vector<char> ids(static_cast<std::size_t>(reply.length) * 4);
    _XRead(display, ids.data(), static_cast<long>(ids.size()));
    std::size_t at = 0;
    for (CARD32 i = 0; i < reply.numIds && at + sz_xResClientIdValue <= ids.size(); ++i) {
      xXResClientIdValue id{};
      std::memcpy(&id, ids.data() + at, sz_xResClientIdValue);
      at += sz_xResClientIdValue;
      // The length of the value is in bytes (the protocol header's comment says words).
      if (id.spec.mask == X_XResLocalClientPIDMask && id.length == 4 && at + 4 <= ids.size()) {
        CARD32 pid = 0;
        std::memcpy(&pid, ids.data() + at, 4);
        if (pid > 0 && pid <= 0x7fffffff) process = static_cast<int>(pid);
      }
      at += (static_cast<std::size_t>(id.length) + 3) / 4 * 4;
    }
  }
  UnlockDisplay(display);
  if (display->synchandler != nullptr) display->synchandler(display);  // as Xlib's calls end
  return process;
}

}  // namespace

TargetInput::TargetInput(Display* display)
    : display_(display), resource_opcode_(ResourceOpcode(display)) {}

bool TargetInput::Watch() {
  Window focus = None;
  int revert_to = 0;
  XGetInputFocus(display_, &focus, &revert_to);
  if (focus == focus_ && Unread()) return true;  // its connections are still there
  focus_ = focus;
  watched_.clear();
  const std::optional<std::string> server = ServerAddress();
  const std::optional<int> process = FocusProcess(focus);
  if (!server || !process) return false;
  for (std::uint32_t inode : SocketInodesOf(*process)) {
    const std::optional<UnixSocketState> end = sockets_.Query(inode);
    if (!end || end->peer == 0) continue;
    const std::optional<UnixSocketState> server_end = sockets_.Query(end->peer);
    if (server_end && server_end->name == *server) watched_.push_back(inode);
  }
  if (watched_.empty()) return false;
  if (*process != process_) {
    process_ = *process;
    waiting_for_input_.reset();
  }
  resting_.reset();
  return true;
}

std::optional<std::size_t> TargetInput::Unread() const {
  if (watched_.empty()) return std::nullopt;
  std::size_t unread = 0;
  for (std::uint32_t inode : watched_) {
    const std::optional<UnixSocketState> end = sockets_.Query(inode);
    if (!end) return std::nullopt;
    unread += end->unread;
  }
  return unread;
}

// Until it is known where the client waits for input, a call it stays in for kLearnTime, with
// nothing to read and without once being woken, is taken for it: a round trip of its own made
// while it handles events gets its answer far sooner.
std::optional<bool> TargetInput::Idle() {
  const std::optional<ProcessState> state = StateOf(process_);
  if (!state || watched_.empty()) return std::nullopt;
  if (!state->blocked || Unread() != 0) {
    resting_.reset();
    return false;
  }
  if (waiting_for_input_) return state->blocked == waiting_for_input_;
  const auto now = std::chrono::steady_clock::now();
  if (!resting_ || resting_->call != *state->blocked || resting_->switches != state->switches) {
    resting_ = Rest{*state->blocked, state->switches, now};
    return false;
  }
  if (now - resting_->since < kLearnTime) return false;
  waiting_for_input_ = resting_->call;
  return true;
}

// The address our own connection reached the server at, which its other local clients share;
// nullopt for a connection that is not local.
std::optional<std::string> TargetInput::ServerAddress() const {
  const std::optional<std::uint32_t> ours = SocketInodeOfFd(ConnectionNumber(display_));
  const std::optional<UnixSocketState> our_end = ours ? sockets_.Query(*ours) : std::nullopt;
  if (!our_end || our_end->peer == 0) return std::nullopt;
  const std::optional<UnixSocketState> server_end = sockets_.Query(our_end->peer);
  if (!server_end || server_end->name.empty()) return std::nullopt;
  return server_end->name;
}

// The server's own word on which process made the window: a window's claim of its process
// (_NET_WM_PID) is not taken, nor one from inside a sandbox of its own.
std::optional<int> TargetInput::FocusProcess(Window focus) const {
  if (focus == None || focus == PointerRoot || !resource_opcode_) return std::nullopt;
  return ClientProcess(display_, *resource_opcode_, focus);
}

}  // namespace parleon::x11
