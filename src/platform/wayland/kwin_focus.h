#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/wayland/portal_or_xtest_key_sender.h"

namespace parleon::wayland {

// What kind of window KWin has made active, told by a small KWin script that the program loads
// (from its private runtime folder) and that calls this object over the session bus at each
// activation. Calls from anyone but that KWin are ignored.
class KWinFocus : public QObject, protected QDBusContext, public FrontKindWatch {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "io.github.parleon.Focus")

 public:
  // The watch, or nullptr where KWin's scripting is not on the session bus, or the script cannot
  // be written or run; asked within a second.
  static std::unique_ptr<KWinFocus> Start();
  ~KWinFocus() override;  // unloads the script

  FocusKind Focused() const override { return focused_; }
  void SetChangeHandler(std::function<void()> handler) override {
    change_handler_ = std::move(handler);
  }

 public slots:
  // "x11" or "native" for the window made active, anything else when none is.
  Q_SCRIPTABLE void Activated(const QString& kind);

 private:
  explicit KWinFocus(QString kwin) : kwin_(std::move(kwin)) {}

  QString kwin_;  // the unique bus name of the KWin that runs the script
  FocusKind focused_ = FocusKind::kUnknown;
  std::function<void()> change_handler_;
};

}  // namespace parleon::wayland
