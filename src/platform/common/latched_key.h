#pragma once

namespace parleon {

// A key heard as press and release events and read by polling: a press is reported as "down" to
// at least one poll, even one that comes after the release, so no press goes unseen.
class LatchedKey {
 public:
  void Press() { held_ = latched_ = true; }
  void Release() { held_ = false; }
  // Whether the key is down for this poll: held now, or pressed since the poll before.
  bool PollDown() {
    const bool down = held_ || latched_;
    latched_ = false;
    return down;
  }

 private:
  bool held_ = false;
  bool latched_ = false;
};

}  // namespace parleon
