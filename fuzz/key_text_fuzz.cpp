// Any bytes as a message in key syntax: nothing typed is a control character but Tab and Enter,
// every character is a Unicode scalar value, and Enter comes exactly once per "{ENTER}".

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/key_syntax.h"

namespace {

constexpr std::string_view kEnterToken = "{ENTER}";

void Check(bool holds) {
  if (!holds) std::abort();
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view keys(reinterpret_cast<const char*>(data), size);
  std::size_t enter_tokens = 0;
  for (std::size_t at = keys.find(kEnterToken); at != std::string_view::npos;
       at = keys.find(kEnterToken, at + kEnterToken.size())) {
    ++enter_tokens;
  }
  std::size_t enters = 0;
  for (char32_t c : parleon::ReadKeySyntax(keys)) {
    if (c == parleon::kEnterPress) {
      ++enters;
      continue;
    }
    Check(c == U'\t' || !IsControl(c));
    Check(c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF));
  }
  Check(enters == enter_tokens);
  return 0;
}
