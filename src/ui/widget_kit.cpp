/*
 * Places, colours and creates widgets for the program's windows. Geometry in twips goes through
 * TwipsSize and TwipsPoint, which use the widget's own logical DPI for each axis, and MakeButton
 * and MakeLabel build on Place.
 */
#include "ui/widget_kit.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace parleon {

QFont Verdana(double points) {
  QFont font(QStringLiteral("Verdana"));
  font.setPointSizeF(points);
  return font;
}

QString IndexedName(const char* name, int index) {
  // The second arg() fills the lowest marker left, so the name must not contain one such as %1.
  return QStringLiteral("%1(%2)").arg(QString::fromUtf8(name)).arg(index);
}

void Place(QWidget* widget, const TwipsRect& rect) {
  // At 96 dpi a pixel is 15 twips, so {120, 120, 2235, 255} becomes 149 x 17 pixels at (8, 8).
  widget->setGeometry(
      QRect(TwipsPoint(*widget, rect.left, rect.top), TwipsSize(*widget, rect.width, rect.height)));
}

QSize TwipsSize(const QWidget& widget, double width, double height) {
  return {TwipsToPixels(width, widget.logicalDpiX()), TwipsToPixels(height, widget.logicalDpiY())};
}

QPoint TwipsPoint(const QWidget& widget, double left, double top) {
  return {TwipsToPixels(left, widget.logicalDpiX()), TwipsToPixels(top, widget.logicalDpiY())};
}

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
  // Changes a copy and sets it back, which keeps the palette's other roles.
  QPalette palette = widget->palette();
  palette.setColor(role, color);
  widget->setPalette(palette);
}

double ContrastRatio(const QColor& first, const QColor& second) {
  const auto luminance = [](const QColor& color) {
    const auto linear = [](double channel) {
      // Undoes the sRGB curve, because the weights below apply to linear light.
      return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
  };
  // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
  const double a = luminance(first) + 0.05, b = luminance(second) + 0.05;
  return std::max(a, b) / std::min(a, b);
}

QColor TextOnAccent(const QColor& wanted) {
  // The least contrast of text that most readers read with ease.
  constexpr double kReadable = 4.5;
  const bool darker = wanted.lightnessF() < kAccentColor.lightnessF();
  // Black on the accent reaches about 5.5. White reaches only about 3.8 but stays, because only
  // colours darker than the accent are replaced.
  return darker && ContrastRatio(wanted, kAccentColor) < kReadable ? QColor(Qt::black) : wanted;
}

void CentreOnScreen(QWidget* window) {
  const QWidget* on_screen = window->parentWidget() != nullptr ? window->parentWidget() : window;
  // Without a screen the window stays where it is.
  if (const QScreen* screen = on_screen->screen()) {
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                            screen->availableGeometry()));
  }
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption,
                        const TwipsRect& rect) {
  auto* button = Named(new QPushButton(QString::fromUtf8(caption), parent), name);
  // Otherwise a dialog makes its first button the default one when shown.
  button->setAutoDefault(false);
  Place(button, rect);
  return button;
}

QLabel* MakeLabel(QWidget* parent, const char* text, const TwipsRect& rect) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  Place(label, rect);
  return label;
}

void ChainFocus(std::span<QWidget* const> order) {
  // Links neighbours from front to back, since each call puts the second widget after the first;
  // an empty or single-widget list does nothing.
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace parleon
