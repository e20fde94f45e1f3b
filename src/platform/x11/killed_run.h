#pragma once

namespace parleon::x11 {

// Releases every key that the X server's synthetic (XTEST) keyboard still holds down, as a
// typing cut short by a crash or a kill leaves them: the server would go on repeating the key
// and keep Shift in effect for every later key. Keys held on a real keyboard stay down, as the
// server takes a release only from the device that pressed the key. Also empties the free
// keycodes such a run left carrying a message's characters, where they still do (it records
// them on the display). Does nothing without a display or XTEST.
void UndoWhatAKilledRunLeft();

}  // namespace parleon::x11
