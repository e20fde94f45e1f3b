#include "platform/x11/focus_catch_up.h"

#include <chrono>
#include <cstdlib>

#include "platform/x11/target_ping.h"
#include "platform/x11/x_connection.h"

namespace parleon::x11 {
namespace {

// The keys come to Xwayland over the compositor while the ping comes straight: a second ping,
// sent once the first is answered, comes after every key the compositor had passed on by then.
constexpr std::size_t kAnswersInARow = 2;

}  // namespace

std::unique_ptr<FocusCatchUp> FocusCatchUp::Open() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return nullptr;
  return std::unique_ptr<FocusCatchUp>(new FocusCatchUp());
}

FocusCatchUp::FocusCatchUp()
    : connection_(std::make_unique<LazyXConnection>([this](Display* display) {
        display_ = display;
        ping_ = std::make_unique<TargetPing>(display);
      })) {}

FocusCatchUp::~FocusCatchUp() {
  if (display_ != nullptr) Finish();
}

bool FocusCatchUp::Ask() {
  if (connection_->display() == nullptr) return false;
  Finish();
  answers_ = 0;
  asking_ = ping_->Send();
  if (!asking_) Finish();
  return asking_;
}

bool FocusCatchUp::Answered() {
  if (!asking_) return true;
  if (!ping_->Answered(std::chrono::steady_clock::now())) return false;
  if (++answers_ < kAnswersInARow) {
    ping_->SendAgain();
    return false;
  }
  Finish();
  return true;
}

void FocusCatchUp::Finish() {
  if (asking_) ping_->Finish();
  asking_ = false;
  XSync(display_, True);  // drops the root window's events that came with the answers
}

}  // namespace parleon::x11
