#include "settings/settings_store.h"

#include <algorithm>

#include "sending/send_order.h"
#include "text/decimal.h"

namespace parleon {

std::int32_t SendOrderFromText(std::string_view text) {
  if (!IsNumeric(text)) return kDefaultSendOrder;
  const std::int32_t order = DecimalToInt32(text);
  return IsSendOrder(order) ? order : kDefaultSendOrder;
}

std::int32_t RandomDelayFromText(std::string_view text) {
  const std::string_view number = IsNumeric(text) ? text : kFirstRunValue;
  return std::clamp(DecimalToInt32(number), std::int32_t{0}, kMaxRandomDelay);
}

SettingsStore::SettingsStore(SettingsBackend& backend) : backend_(backend) {}

std::string SettingsStore::Read(std::string_view entry) {
  return backend_.Read(entry, entry, entry);
}

void SettingsStore::Write(std::string_view entry, std::string_view value) {
  backend_.Write(entry, entry, entry, value);
}

void SettingsStore::EnsureDefaults() {
  for (std::string_view entry : {kWayEntry, kDelayEntry}) {
    if (Read(entry).empty()) Write(entry, kFirstRunValue);
  }
}

std::int32_t SettingsStore::ReadCurrentWay() { return SendOrderFromText(Read(kWayEntry)); }

std::int32_t SettingsStore::ReadRandomDelay() { return RandomDelayFromText(Read(kDelayEntry)); }

std::string SettingsStore::ReadIntervalText() {
  std::string text = Read(kTxtTimeEntry);
  return text.empty() ? std::string(kDefaultIntervalText) : text;
}

void SettingsStore::WriteIntervalText(std::string_view text) { Write(kTxtTimeEntry, text); }

}  // namespace parleon
