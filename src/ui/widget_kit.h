#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPoint>
#include <QSize>
#include <QString>
#include <span>

#include "ui/twips.h"

class QLabel;
class QPushButton;
class QWidget;

// The look and the small helpers that the program's windows share.
namespace parleon {

// The background of the list and of the text boxes.
inline const QColor kAccentColor(77, 127, 230);

// Verdana at that size; the toolkit substitutes its nearest font where Verdana is missing.
QFont Verdana(double points);

// Gives the object the name that tests and accessibility tools find it by.
template <typename Object>
Object* Named(Object* object, const char* name) {
  object->setObjectName(QString::fromUtf8(name));
  return object;
}

// The name of the member at that index of a group of like controls: "OptWay(2)".
QString IndexedName(const char* name, int index);

// Gives the widget a place and size in twips of its holder.
void Place(QWidget* widget, const TwipsRect& rect);

// A size and a point in twips, in the widget's pixels.
QSize TwipsSize(const QWidget& widget, double width, double height);
QPoint TwipsPoint(const QWidget& widget, double left, double top);

// The contrast ratio of two colours by their relative luminance, from 1 (the same) to 21.
double ContrastRatio(const QColor& first, const QColor& second);

// The text colour a box gives on the accent colour: wanted, unless it is a dark colour that
// reads too faintly there (as a dark palette's), where black reads better.
QColor TextOnAccent(const QColor& wanted);

// Sets one colour of the widget's palette.
void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// Centres the window on the screen that its parent, or else the window itself, is on, clear of
// the taskbar.
void CentreOnScreen(QWidget* window);

// A button that a click, Space or, while it has the focus, Enter presses; never a dialog's
// default button.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption,
                        const TwipsRect& rect);

// A label with that text at that place in its holder.
QLabel* MakeLabel(QWidget* parent, const char* text, const TwipsRect& rect);

// Tab moves through the widgets in this order.
void ChainFocus(std::span<QWidget* const> order);

}  // namespace parleon
