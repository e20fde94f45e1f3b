/*
 * Maps characters to X keysyms, checks them against a layout and expands them into press and
 * release events; the check and the events both go through KeysymOf, so a key judged typable is
 * sent as the very keysym that was looked up.
 */
#include "platform/wayland/portal_keys.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>

#include "text/key_syntax.h"

namespace parleon::wayland {
namespace {

constexpr std::uint32_t kReturnKeysym = 0xff0d;
constexpr std::uint32_t kTabKeysym = 0xff09;
constexpr std::uint32_t kUnicodeKeysymBase = 0x01000000;

}  // namespace

std::uint32_t KeysymOf(char32_t key) {
  if (key == kEnterPress) return kReturnKeysym;
  if (key == U'\t') return kTabKeysym;
  const xkb_keysym_t named = xkb_utf32_to_keysym(key);
  // Either way U+1F600, which has no named keysym, ends up as 0x0101f600.
  return named != XKB_KEY_NoSymbol ? named : kUnicodeKeysymBase + key;
}

std::vector<char32_t> TypableKeys(const std::vector<char32_t>& keys, const KeysymLayout& layout) {
  std::vector<char32_t> typable;
  std::copy_if(keys.begin(), keys.end(), std::back_inserter(typable),
               [&layout](char32_t key) { return layout.Has(KeysymOf(key)); });
  return typable;
}

std::u32string MissingCharacters(const std::vector<char32_t>& keys, const KeysymLayout& layout) {
  std::u32string missing;
  for (const char32_t key : keys) {
    // The search of what was already found keeps each character once: "ñañ" on a layout with only
    // the "a" gives one "ñ".
    if (!layout.Has(KeysymOf(key)) && missing.find(key) == std::u32string::npos) {
      missing.push_back(key);
    }
  }
  return missing;
}

std::vector<KeysymEvent> PortalKeyEvents(const std::vector<char32_t>& keys) {
  std::vector<KeysymEvent> events;
  events.reserve(keys.size() * 2);
  for (const char32_t key : keys) {
    events.push_back({KeysymOf(key), true});
    events.push_back({KeysymOf(key), false});
  }
  return events;
}

}  // namespace parleon::wayland
