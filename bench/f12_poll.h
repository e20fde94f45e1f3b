#pragma once

namespace parleon::bench {

// Tells whether F12 is down, through XQueryKeymap on a connection of its own, as a bare X11
// program would poll it.
class F12Poll {
 public:
  F12Poll();
  ~F12Poll();
  F12Poll(const F12Poll&) = delete;
  F12Poll& operator=(const F12Poll&) = delete;

  // False when the display cannot be reached.
  bool IsDown() const;

 private:
  struct Connection;
  Connection* connection_;
};

}  // namespace parleon::bench
