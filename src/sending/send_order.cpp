/*
 * Looks up the fixed texts that name and describe a send order, checking the number before it is
 * used as an index.
 */
#include "sending/send_order.h"

#include <array>

namespace parleon {
namespace {

struct SendOrderTexts {
  std::string_view caption;
  std::string_view description;
};

// The order's number is the index, so the rows must keep the enum's sequence: 1 gives "Bottom to
// top".
constexpr std::array<SendOrderTexts, kSendOrderCount> kTexts{{
    {"Top to bottom", "Messages will be sent from top to bottom"},
    {"Bottom to top", "Messages will be sent from bottom to top"},
    {"Random", "Messages will be sent in random"},
    {"Selected Only", "Send seleted message only"},
}};

}  // namespace

std::string_view SendOrderCaption(std::int32_t order) {
  return IsSendOrder(order) ? kTexts[order].caption : std::string_view();
}

std::string_view SendOrderDescription(std::int32_t order) {
  return IsSendOrder(order) ? kTexts[order].description : std::string_view();
}

}  // namespace parleon
