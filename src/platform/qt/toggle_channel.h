#pragma once

#include <QLocalServer>
#include <memory>
#include <string>

#include "platform/common/latched_key.h"
#include "platform/key_state.h"

namespace parleon {

// The running program's end of "parleon --toggle", the command a desktop without global keys
// for programs (GNOME, KDE) runs from a keyboard shortcut: a local socket in $XDG_RUNTIME_DIR,
// held by the first instance that starts. Each toggle reads as one press and release of F12, so
// it starts and stops sending as the key does. The key itself is asked of the state it wraps,
// if any.
class ToggleChannel : public KeyState {
 public:
  explicit ToggleChannel(std::unique_ptr<KeyState> f12);
  bool IsF12Down() override;
  // Whether this instance holds the socket (false: none could be made, or another instance has it).
  bool Listening() const { return server_.isListening(); }

 private:
  void Accept();

  std::unique_ptr<KeyState> f12_;
  QLocalServer server_;
  LatchedKey toggle_;
};

// The socket the channel listens on; empty when $XDG_RUNTIME_DIR is not set.
QString ToggleSocketPath();

// Toggles sending in the running instance, waiting at most a second for it. The empty text on
// success, otherwise what went wrong, as a line for the terminal.
std::string SendToggle();

}  // namespace parleon
