#pragma once

namespace parleon {

// The application's name: the title of its boxes and main window, and its place in the
// settings store.
inline constexpr char kProductName[] = "Parleon";

}  // namespace parleon
