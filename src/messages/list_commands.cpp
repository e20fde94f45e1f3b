#include "messages/list_commands.h"

#include <exception>
#include <string>

namespace parleon {
namespace {

constexpr std::string_view kEditPrompt = "Edit Message";

// False when there was nothing to edit, or the edit failed.
bool TryEdit(MessageList& list, Boxes& boxes) {
  try {
    if (list.Selected() < 0) return false;
    const std::string answer = boxes.InputBox(kEditPrompt, "", list.Text(list.Selected()));
    if (answer.empty()) return true;
    // A send tick may have moved the selection, or the list been cleared, while the box was open.
    const int selected = list.Selected();
    if (selected < 0) return false;
    list.Replace(selected, answer);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TryDelete(MessageList& list) {
  try {
    if (list.Selected() < 0) return false;
    list.Remove(list.Selected());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void EditSelected(MessageList& list, Boxes& boxes, std::string_view message) {
  if (!TryEdit(list, boxes)) boxes.ShowError(message);
}

void DeleteSelected(MessageList& list, Boxes& boxes) {
  if (!TryDelete(list)) boxes.ShowError(kDeleteNoSelection);
}

void ClearMessages(MessageList& list) { list.Clear(); }

}  // namespace parleon
