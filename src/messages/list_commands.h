#pragma once

#include <string_view>

#include "messages/message_list.h"
#include "platform/boxes.h"

namespace parleon {

// What each entry point shows when no item is selected.
inline constexpr std::string_view kEditButtonNoSelection =
    "Please select an item you want to edit!";
inline constexpr std::string_view kEditMenuNoSelection = "Please select the item you want to edit!";
inline constexpr std::string_view kDeleteNoSelection = "Please select the item you want to delete!";

// Replaces the selected item's text with the answer of an input box that shows it. An empty
// answer (also Cancel) changes nothing. The answer goes to the item selected when the box
// closes, since a send tick may move the selection meanwhile; `message` is shown when no item is
// selected, before or after the box, and on any failure.
void EditSelected(MessageList& list, Boxes& boxes, std::string_view message);

// Removes the selected item, leaving none selected; shows kDeleteNoSelection when none is.
void DeleteSelected(MessageList& list, Boxes& boxes);

// Removes every item, without asking.
void ClearMessages(MessageList& list);

}  // namespace parleon
