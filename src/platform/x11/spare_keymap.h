#pragma once

#include <X11/XKBlib.h>

#include <memory>
#include <span>
#include <vector>

#include "platform/x11/spare_batches.h"

// Includes Xlib: for .cpp files of this folder only.
namespace parleon::x11 {

struct KeymapFree {
  void operator()(XkbDescPtr keymap) const { XkbFreeKeyboard(keymap, 0, True); }
};
using Keymap = std::unique_ptr<XkbDescRec, KeymapFree>;

// The core keyboard's keymap as the server holds it now (types, symbols, modifier map); null
// when it cannot be read. Changes made to it reach every keyboard attached to the core one (the
// XTEST one too), so that no device switch brings an older mapping back.
Keymap FetchKeymap(Display* display);

// The spare keys recorded on the root window: this run's, or those a killed run left.
std::vector<SpareKey> RecordedSpareKeys(Display* display);

// Empties, in this copy, the keycodes that hold exactly what `ours` put on them.
void ForgetSpareKeys(XkbDescRec& keymap, std::span<const SpareKey> ours);

// Empties the keycodes of `ours`, and those recorded by a run that was killed, where they still
// hold what was put on them, and puts `wanted` on theirs, in one change made from the server's
// current keymap, leaving every other key as the server has it. A keycode with one keysym has it
// on both levels, so that no modifier can change its case. What may be on spare keycodes is
// recorded on the root window all the while. For a caller that holds the server grabbed; false
// when the keymap could not be read or changed.
bool ChangeSpareKeys(Display* display, std::span<const SpareKey> ours,
                     std::span<const SpareKey> wanted);

// Empties the spare keycodes that an earlier run recorded and that still hold what it put
// there: a run killed in the middle of a message leaves them so.
void GiveBackRecordedSpareKeys(Display* display);

}  // namespace parleon::x11
