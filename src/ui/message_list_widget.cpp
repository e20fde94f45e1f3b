#include "ui/message_list_widget.h"

#include "platform/qt/qt_text.h"

namespace parleon {
namespace {

// The view lays out the whole text of an item it paints, which for a message of megabytes takes
// minutes; it is shown cut to what the widest screen can hold. The whole text, which is typed and
// saved, stays in kWholeTextRole.
constexpr qsizetype kShownLength = 1000;
constexpr int kWholeTextRole = Qt::UserRole;

QString Shortened(const QString& text) {
  qsizetype length = kShownLength;
  if (text[length].isLowSurrogate()) --length;  // keep each character whole
  return text.first(length) + QChar(0x2026);    // an ellipsis
}

void SetText(QListWidgetItem& item, const QString& text) {
  const bool is_long = text.size() > kShownLength;
  item.setText(is_long ? Shortened(text) : text);
  item.setData(kWholeTextRole, is_long ? QVariant(text) : QVariant());
}

}  // namespace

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
  if (!Has(index)) return {};
  const QVariant whole = item(index)->data(kWholeTextRole);
  return (whole.isValid() ? whole.toString() : item(index)->text()).toStdString();
}

int MessageListWidget::Selected() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.front());
}

void MessageListWidget::Select(int index) {
  if (Has(index)) setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void MessageListWidget::Append(const std::string& text) {
  auto* appended = new QListWidgetItem;
  SetText(*appended, ToQString(text));
  addItem(appended);
}

void MessageListWidget::Insert(int index, const std::string& text) {
  if (index < 0 || index > count()) return;
  auto* inserted = new QListWidgetItem;
  SetText(*inserted, ToQString(text));
  insertItem(index, inserted);
}

void MessageListWidget::Replace(int index, const std::string& text) {
  if (Has(index)) SetText(*item(index), ToQString(text));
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
