#pragma once

#include <QListWidget>

#include "messages/message_list.h"

namespace parleon {

// The main window's list control MsgList, which holds the messages: the one copy of the list
// and its selection that every command and the sending engine work on.
class MessageListWidget : public QListWidget, public MessageList {
  Q_OBJECT

 public:
  explicit MessageListWidget(QWidget* parent = nullptr);

  int Count() const override;
  std::string Text(int index) const override;
  int Selected() const override;
  void Select(int index) override;
  void Append(const std::string& text) override;
  void Insert(int index, const std::string& text) override;
  void Replace(int index, const std::string& text) override;
  void Remove(int index) override;
  void Clear() override;

 private:
  bool Has(int index) const;
};

}  // namespace parleon
