#pragma once

#include <span>
#include <string>
#include <string_view>

namespace parleon {

// The toolkit's modal boxes. Each returns only once the user has closed the box; timers keep
// ticking meanwhile.
class Boxes {
 public:
  virtual ~Boxes() = default;
  // Shows text with the error icon and one OK button, titled "Parleon".
  virtual void ShowError(std::string_view text) = 0;
  // Shows a one-line field holding default_text, with OK and Cancel; an empty title means the
  // application's title. Returns the field's text on OK, the empty text on Cancel or close.
  virtual std::string InputBox(std::string_view prompt, std::string_view title,
                               std::string_view default_text) = 0;
  // Shows text with the question icon and one button per caption, the first the default, titled
  // "Parleon". Returns the index of the button pressed, escape_index when the box was closed
  // otherwise (Escape, the close box).
  virtual int Ask(std::string_view text, std::span<const std::string_view> captions,
                  int escape_index) = 0;
};

}  // namespace parleon
