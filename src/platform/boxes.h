#pragma once

#include <string>
#include <string_view>

namespace parleon {

// The toolkit's modal boxes. Both return only once the user has closed the box; timers keep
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
};

}  // namespace parleon
