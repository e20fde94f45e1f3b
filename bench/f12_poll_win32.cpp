// The Windows F12 poll of the minimal window: the key-state query a bare Win32 program uses.
#include <windows.h>

#include "f12_poll.h"

namespace parleon::bench {

F12Poll::F12Poll() : connection_(nullptr) {}
F12Poll::~F12Poll() = default;
bool F12Poll::IsDown() const { return GetAsyncKeyState(VK_F12) < 0; }

}  // namespace parleon::bench
