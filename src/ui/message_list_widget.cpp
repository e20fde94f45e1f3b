#include "ui/message_list_widget.h"

#include "platform/qt/qt_text.h"

namespace parleon {

MessageListWidget::MessageListWidget(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Every item is one line in the list's font: the view need not measure each one, so a large
  // quick-save file loads at once. The view then knows only the first item's width, so a long
  // message is cut with an ellipsis rather than scrolled to, whichever place it has.
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int MessageListWidget::Count() const { return count(); }

std::string MessageListWidget::Text(int index) const {
  return Has(index) ? item(index)->text().toStdString() : std::string();
}

int MessageListWidget::Selected() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.front());
}

void MessageListWidget::Select(int index) {
  if (Has(index)) setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void MessageListWidget::Append(const std::string& text) { addItem(ToQString(text)); }

void MessageListWidget::Replace(int index, const std::string& text) {
  if (Has(index)) item(index)->setText(ToQString(text));
}

void MessageListWidget::Remove(int index) {
  if (!Has(index)) return;
  const bool was_selected = index == Selected();
  delete takeItem(index);
  // The view would otherwise select the item that moves into the removed one's place.
  if (was_selected) clearSelection();
}

void MessageListWidget::Clear() { clear(); }

bool MessageListWidget::Has(int index) const { return index >= 0 && index < count(); }

}  // namespace parleon
