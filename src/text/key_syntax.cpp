/*
 * Turns a message into the keys to type by cutting it at each Enter token and decoding the text
 * between.
 */
#include "text/key_syntax.h"

#include <cstddef>

#include "text/text_encoding.h"

namespace parleon {
namespace {

void AppendTyped(std::vector<char32_t>& keys, std::string_view text) {
  for (char32_t character : DecodeUtf8(text)) {
    if (!IsLeftOutControl(character)) keys.push_back(character);
  }
}

}  // namespace

std::vector<char32_t> ReadKeySyntax(std::string_view keys) {
  std::vector<char32_t> typed;
  for (std::size_t at = keys.find(kEnterToken); at != std::string_view::npos;
       at = keys.find(kEnterToken)) {
    // Text before the token goes first, so "a{ENTER}b" gives a, kEnterPress, b.
    AppendTyped(typed, keys.substr(0, at));
    typed.push_back(kEnterPress);
    keys.remove_prefix(at + kEnterToken.size());
  }
  AppendTyped(typed, keys);
  return typed;
}

}  // namespace parleon
