#include "platform/x11/spare_batches.h"

#include <algorithm>

#include "platform/x11/key_events.h"

namespace parleon::x11 {
namespace {

// The `count` keycodes, out of the ascending spares, that span the fewest keycodes.
std::span<const int> ClosestSpares(std::span<const int> sorted, std::size_t count) {
  std::size_t best = 0;
  for (std::size_t first = 1; first + count <= sorted.size(); ++first) {
    if (sorted[first + count - 1] - sorted[first] < sorted[best + count - 1] - sorted[best]) {
      best = first;
    }
  }
  return sorted.subspan(best, count);
}

// The `count` spare keycodes a batch uses: the closest together of the main block's when there
// are enough of them, otherwise the main block's and the lowest of the others.
std::span<const int> SparesFor(std::span<const int> sorted, std::size_t count) {
  const auto main_block = static_cast<std::size_t>(
      std::ranges::lower_bound(sorted, kFirstExtraKeycode) - sorted.begin());
  if (count <= main_block) return ClosestSpares(sorted.first(main_block), count);
  return sorted.first(count);
}

SpareBatch MakeBatch(std::size_t end, const std::vector<std::uint32_t>& keysyms,
                     std::span<const int> sorted_spares, std::size_t levels) {
  SpareBatch batch{end, {}};
  if (keysyms.empty()) return batch;
  const std::span<const int> keycodes =
      SparesFor(sorted_spares, (keysyms.size() + levels - 1) / levels);
  for (std::size_t i = 0; i < keysyms.size(); ++i) {
    batch.keys.push_back({keycodes[i / levels], static_cast<int>(i % levels), keysyms[i]});
  }
  return batch;
}

}  // namespace

std::vector<SpareBatch> PlanSpareBatches(std::span<const std::optional<std::uint32_t>> missing,
                                         std::span<const int> spare_keycodes, int levels) {
  const auto per_key = static_cast<std::size_t>(levels);
  std::vector<int> sorted(spare_keycodes.begin(), spare_keycodes.end());
  std::sort(sorted.begin(), sorted.end());
  if (sorted.empty()) return {SpareBatch{missing.size(), {}}};
  std::vector<SpareBatch> batches;
  std::vector<std::uint32_t> keysyms;  // of the open batch, in order of first use
  for (std::size_t i = 0; i < missing.size(); ++i) {
    if (!missing[i] || std::find(keysyms.begin(), keysyms.end(), *missing[i]) != keysyms.end()) {
      continue;
    }
    if (keysyms.size() == sorted.size() * per_key) {
      batches.push_back(MakeBatch(i, keysyms, sorted, per_key));
      keysyms.clear();
    }
    keysyms.push_back(*missing[i]);
  }
  batches.push_back(MakeBatch(missing.size(), keysyms, sorted, per_key));
  return batches;
}

}  // namespace parleon::x11
