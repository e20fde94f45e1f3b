// Any text as the stored Way and Delay, as an edit outside the program can leave them: the send
// order is always 0..3, the random delay always 0..kMaxRandomDelay, and the Settings dialog
// always selects one of its four options.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fakes/fakes.h"
#include "settings/settings_dialog_logic.h"
#include "settings/settings_store.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  parleon::fakes::FakeSettingsBackend backend;
  for (std::string_view entry : {parleon::kWayEntry, parleon::kDelayEntry}) {
    backend.entries[parleon::fakes::FakeSettingsBackend::At(entry)] = text;
  }
  parleon::SettingsStore store(backend);
  store.EnsureDefaults();
  parleon::SendSettings settings;
  settings.send_order = store.ReadCurrentWay();
  settings.random_delay_s = store.ReadRandomDelay();
  Check(settings.send_order >= 0 && settings.send_order <= 3);
  Check(settings.random_delay_s >= 0 && settings.random_delay_s <= parleon::kMaxRandomDelay);
  const parleon::SettingsDialogView view = parleon::LoadSettingsDialog(settings, store);
  Check(view.selected_order >= 0 && view.selected_order <= 3);
  Check(view.delay_text == text || text.empty());
  return 0;
}
