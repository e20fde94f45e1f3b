/*
 * Puts the chosen colour and effect tags in front of a message and keeps them for the next one.
 */
#include "messages/composer.h"

#include "messages/blank_text.h"

namespace parleon {
namespace {

template <std::size_t N>
void TakeTag(const std::array<TagOption, N>& options, int selected, std::string& tag) {
  // Option 0 has an empty tag, so choosing it clears the kept tag, whereas -1 fails the range
  // check and leaves it.
  if (selected >= 0 && selected < static_cast<int>(N)) tag = options[selected].tag;
}

}  // namespace

int Composer::KeptColorOption() const {
  for (int index = 0; index < static_cast<int>(kColorOptions.size()); ++index) {
    if (kColorOptions[index].tag == color_tag_) return index;
  }
  return 0;
}

bool Composer::Add(MessageList& list, Boxes& boxes, int selected_color, int selected_effect,
                   const std::string& text) {
  if (IsBlank(text)) {
    boxes.ShowError(kBlankMessage);
    return false;
  }
  TakeTag(kColorOptions, selected_color, color_tag_);
  TakeTag(kEffectOptions, selected_effect, effect_tag_);
  list.Append(color_tag_ + effect_tag_ + text);
  return true;
}

}  // namespace parleon
