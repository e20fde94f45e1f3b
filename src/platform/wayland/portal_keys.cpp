#include "platform/wayland/portal_keys.h"

#include "text/key_syntax.h"

namespace parleon::wayland {
namespace {

constexpr std::uint32_t kReturnKeysym = 0xff0d;
constexpr std::uint32_t kTabKeysym = 0xff09;
constexpr std::uint32_t kUnicodeKeysymBase = 0x01000000;

constexpr bool IsLatin1Printable(char32_t key) {
  return (key >= 0x20 && key <= 0x7e) || (key >= 0xa0 && key <= 0xff);
}

}  // namespace

std::uint32_t KeysymOf(char32_t key) {
  if (key == kEnterPress) return kReturnKeysym;
  if (key == U'\t') return kTabKeysym;
  if (IsLatin1Printable(key)) return key;
  return kUnicodeKeysymBase + key;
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
