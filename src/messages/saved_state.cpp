/*
 * Reduces a list to one 64-bit number and compares such numbers, so no copy of the saved messages
 * is kept.
 */
#include "messages/saved_state.h"

#include <string>

namespace parleon {
namespace {

// FNV-1a over each message's length and bytes: the length keeps "ab" + "c" apart from "a" + "bc".
constexpr std::uint64_t kOffsetBasis = 14695981039346656037u;
constexpr std::uint64_t kPrime = 1099511628211u;

void Mix(std::uint64_t& hash, unsigned char byte) {
  hash ^= byte;
  hash *= kPrime;
}

std::uint64_t Fingerprint(const MessageList& list, int first) {
  std::uint64_t hash = kOffsetBasis;
  for (int index = first; index < list.Count(); ++index) {
    const std::string text = list.Text(index);
    for (std::uint64_t length = text.size(), i = 0; i < sizeof length; ++i) {
      // Mixes the length lowest byte first as eight bytes: a 3-byte message gives 3, then seven
      // zeros.
      Mix(hash, static_cast<unsigned char>(length >> (8 * i)));
    }
    for (char byte : text) Mix(hash, static_cast<unsigned char>(byte));
  }
  return hash;
}

}  // namespace

// An empty list mixes nothing in, so its fingerprint is the bare basis.
SavedState::SavedState() : saved_(kOffsetBasis) {}

void SavedState::MarkSaved(const MessageList& list) { saved_ = Fingerprint(list, 0); }

void SavedState::MarkLoaded(const MessageList& list, int first) {
  // Messages that stood before first are left out here but counted by Differs, which then reports
  // a difference.
  saved_ = Fingerprint(list, first);
}

bool SavedState::Differs(const MessageList& list) const { return Fingerprint(list, 0) != saved_; }

}  // namespace parleon
