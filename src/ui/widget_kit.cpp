#include "ui/widget_kit.h"

#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace parleon {

QFont Verdana(double points) {
  QFont font(QStringLiteral("Verdana"));
  font.setPointSizeF(points);
  return font;
}

void Place(QWidget* widget, const TwipsRect& rect) {
  const int dpi_x = widget->logicalDpiX(), dpi_y = widget->logicalDpiY();
  widget->setGeometry(TwipsToPixels(rect.left, dpi_x), TwipsToPixels(rect.top, dpi_y),
                      TwipsToPixels(rect.width, dpi_x), TwipsToPixels(rect.height, dpi_y));
}

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(role, color);
  widget->setPalette(palette);
}

void CentreOnScreen(QWidget* window) {
  const QWidget* on_screen = window->parentWidget() != nullptr ? window->parentWidget() : window;
  if (const QScreen* screen = on_screen->screen()) {
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                            screen->availableGeometry()));
  }
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption,
                        const TwipsRect& rect) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromUtf8(name));
  // Otherwise a dialog makes its first button the default one when shown.
  button->setAutoDefault(false);
  Place(button, rect);
  return button;
}

}  // namespace parleon
