#pragma once

#include <array>
#include <string>
#include <string_view>

#include "messages/message_list.h"
#include "platform/boxes.h"

namespace parleon {

inline constexpr std::string_view kBlankMessage = "The message box can not be blank!";

// One option of the composer's colour or effect group: its caption, the prefix it puts in front
// of a message, and its place in the group's frame (column 0 left, 1 right; row from 0 at the top).
struct TagOption {
  std::string_view caption;
  std::string_view tag;
  int column;
  int row;
};

inline constexpr std::array<TagOption, 10> kColorOptions = {{
    {"None", "", 0, 0},
    {"Red", "red:", 0, 1},
    {"White", "white:", 0, 2},
    {"Green", "green:", 0, 3},
    {"Glow1", "glow1:", 0, 4},
    {"Glow2", "glow2:", 1, 0},
    {"Glow3", "glow3:", 1, 1},
    {"Flash1", "flash1:", 1, 2},
    {"Flash2", "flash2:", 1, 3},
    {"Flash3", "flash3:", 1, 4},
}};

inline constexpr std::array<TagOption, 6> kEffectOptions = {{
    {"None", "", 0, 0},
    {"Scroll", "scroll:", 0, 1},
    {"Wave", "wave:", 0, 2},
    {"Shake", "shake:", 1, 1},
    {"Slide", "slide:", 1, 2},
    {"Wave2", "wave2:", 1, 0},
}};

// Builds messages with a colour and an effect prefix. Lives as long as the program: the tags
// last taken are kept across dialogs, so an Add with no colour chosen repeats the last colour.
class Composer {
 public:
  // Appends ColorTag() + EffectTag() + text (untrimmed) to the list, after taking the tags of the
  // selected options (index into kColorOptions / kEffectOptions; -1 when none is selected, which
  // keeps that tag). A text of spaces only shows kBlankMessage, touches nothing and returns false.
  bool Add(MessageList& list, Boxes& boxes, int selected_color, int selected_effect,
           const std::string& text);
  const std::string& ColorTag() const { return color_tag_; }
  // The index in kColorOptions of the colour a message gets when no other is chosen: the kept
  // one, None before the first Add.
  int KeptColorOption() const;
  const std::string& EffectTag() const { return effect_tag_; }

 private:
  std::string color_tag_;
  std::string effect_tag_;
};

}  // namespace parleon
