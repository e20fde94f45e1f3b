/*
 * Puts keysyms on spare keycodes and takes them off again, with a property on the root window as
 * the memory that outlives the process. ChangeSpareKeys does the work: it widens the record, edits
 * a fresh copy of the keymap, sends the range of keycodes it touched and narrows the record to
 * what is wanted. Giving back is the same change with nothing wanted. A keycode is emptied only
 * after its symbols are compared with what was put there, so one that has been remapped since is
 * not cleared.
 */
#include "platform/x11/spare_keymap.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/x11/keymap_view.h"

namespace parleon::x11 {
namespace {

// The root window's property that lists, three numbers each, the spare keys put on keycodes.
constexpr char kRecordName[] = "_PARLEON_SPARE_KEYS";
// In 32-bit items: three numbers for each of 256 keycodes at two levels, 1536 in all.
constexpr long kMaxRecordLongs = 3 * 256 * 2;

// The symbols `keys` put on the keycode (its first level's twice when it has one only), or
// none when they put nothing on it.
std::vector<KeySym> SymbolsPut(std::span<const SpareKey> keys, int keycode) {
  std::vector<KeySym> symbols;
  for (const SpareKey& key : keys) {
    if (key.keycode != keycode) continue;
    // The keycode's first entry fills both levels, a later one replaces its own: a at level 0
    // gives a a, and b at level 1 after it gives a b.
    symbols.resize(2, key.keysym);
    symbols[static_cast<std::size_t>(key.level)] = key.keysym;
  }
  return symbols;
}

// The key's whole symbol list must match, so a key that has gained a group no longer counts. A
// keycode that `keys` does not mention never matches.
bool HoldsWhatWasPut(const XkbDescRec& keymap, std::span<const SpareKey> keys, int keycode) {
  const std::vector<KeySym> put = SymbolsPut(keys, keycode);
  return !put.empty() && std::ranges::equal(SymbolsOf(keymap, keycode), put);
}

void Empty(XkbDescRec& keymap, int keycode) {
  XkbSymMapRec& map = keymap.map->key_sym_map[keycode];
  map.group_info = XkbSetGroupInfo(0, XkbWrapIntoRange, 0);
  map.width = 0;
}

void Record(Display* display, std::span<const SpareKey> keys) {
  const Window root = DefaultRootWindow(display);
  const Atom record = XInternAtom(display, kRecordName, False);
  if (keys.empty()) {
    XDeleteProperty(display, root, record);
    return;
  }
  // Xlib takes 32-bit property items as longs, even where a long has 64 bits.
  std::vector<long> numbers;
  for (const SpareKey& key : keys) {
    numbers.insert(numbers.end(), {key.keycode, key.level, static_cast<long>(key.keysym)});
  }
  XChangeProperty(display, root, record, XA_INTEGER, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(numbers.data()),
                  static_cast<int>(numbers.size()));
}

}  // namespace

std::vector<SpareKey> RecordedSpareKeys(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  const Atom record = XInternAtom(display, kRecordName, False);
  std::vector<SpareKey> keys;
  if (XGetWindowProperty(display, DefaultRootWindow(display), record, 0, kMaxRecordLongs, False,
                         XA_INTEGER, &type, &format, &count, &left, &data) != Success) {
    return keys;
  }
  const auto* numbers = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as longs
  // Another type or format yields no keys, and an incomplete last entry is dropped: of 7 numbers,
  // those from 0 and 3 are read.
  for (unsigned long i = 0; type == XA_INTEGER && format == 32 && i + 2 < count; i += 3) {
    const long keycode = numbers[i];
    const long level = numbers[i + 1];
    if (keycode < 8 || keycode > 255 || level < 0 || level > 1) continue;
    keys.push_back({static_cast<int>(keycode), static_cast<int>(level),
                    static_cast<std::uint32_t>(numbers[i + 2])});
  }
  if (data != nullptr) XFree(data);
  return keys;
}

Keymap FetchKeymap(Display* display) {
  Keymap keymap(
      XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd));
  // A change is sent to the device named here, so this must be the core keyboard.
  if (keymap) keymap->device_spec = XkbUseCoreKbd;
  return keymap;
}

void ForgetSpareKeys(XkbDescRec& keymap, std::span<const SpareKey> ours) {
  if (!CanCarrySpareKeys(keymap)) return;
  for (const SpareKey& key : ours) {
    if (HoldsWhatWasPut(keymap, ours, key.keycode)) Empty(keymap, key.keycode);
  }
}

bool ChangeSpareKeys(Display* display, std::span<const SpareKey> ours,
                     std::span<const SpareKey> wanted) {
  // What a killed run left goes back along with ours.
  std::vector<SpareKey> mapped = RecordedSpareKeys(display);
  mapped.insert(mapped.end(), ours.begin(), ours.end());
  std::vector<SpareKey> either = mapped;
  either.insert(either.end(), wanted.begin(), wanted.end());
  Record(display, either);  // a kill during the change leaves nothing unrecorded
  const Keymap keymap = FetchKeymap(display);
  // The wider record stays on this way out, so a later call can still find those keycodes.
  if (!keymap || !CanCarrySpareKeys(*keymap)) return false;
  int first = INT_MAX;
  int last = INT_MIN;
  const auto take_in = [&](int keycode) {
    first = std::min(first, keycode);
    last = std::max(last, keycode);
  };
  // Emptying comes before filling, so a keycode in both sets ends up with its new symbols.
  for (const SpareKey& key : mapped) {
    if (!HoldsWhatWasPut(*keymap, mapped, key.keycode)) continue;  // someone else's now
    Empty(*keymap, key.keycode);
    take_in(key.keycode);
  }
  bool resized = true;
  for (const SpareKey& key : wanted) {
    // May move the symbol array, so the pointer is fetched anew for each entry. A keycode's second
    // entry finds its two places there already and keeps what the first wrote.
    KeySym* syms = XkbResizeKeySyms(keymap.get(), key.keycode, 2);
    if (syms == nullptr) {
      resized = false;
      continue;
    }
    // Level 0 fills both places and level 1 then takes the second, so `wanted` must list level 0
    // first; the other order would lose the level 1 keysym.
    if (key.level == 0) syms[1] = key.keysym;
    syms[key.level] = key.keysym;
    XkbSymMapRec& map = keymap->map->key_sym_map[key.keycode];
    map.kt_index[0] = XkbTwoLevelIndex;
    map.group_info = XkbSetGroupInfo(1, XkbWrapIntoRange, 0);
    map.width = 2;
    take_in(key.keycode);
  }
  // With nothing touched, `first` stays above `last` and no change is sent. Otherwise one range
  // spans it all: keycodes 93 and 97 send five keys, the three between as just fetched, which is
  // why nobody else may change them meanwhile.
  if (first <= last) {
    XkbMapChangesRec changes{};
    // The key types go along unchanged: some servers (Xwayland 22) check the widths of new
    // symbols only against types sent in the same request, and refuse every change without them.
    changes.changed = XkbKeyTypesMask | XkbKeySymsMask;
    changes.num_types = keymap->map->num_types;
    changes.first_key_sym = static_cast<KeyCode>(first);
    changes.num_key_syms = static_cast<unsigned char>(last - first + 1);
    XkbChangeMap(display, keymap.get(), &changes);
  }
  // The server takes requests in order, so the record shrinks only after the keymap change has
  // been handled.
  Record(display, wanted);
  XSync(display, False);
  return resized;
}

void GiveBackRecordedSpareKeys(Display* display) {
  // Without a record the server is never grabbed.
  if (RecordedSpareKeys(display).empty()) return;
  XGrabServer(display);
  ChangeSpareKeys(display, {}, {});
  XUngrabServer(display);
  XSync(display, False);
}

}  // namespace parleon::x11
