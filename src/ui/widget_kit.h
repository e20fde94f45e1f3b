#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include "ui/twips.h"

class QPushButton;
class QWidget;

// The look and the small helpers that the program's windows share.
namespace parleon {

// The background of the list and of the text boxes.
inline const QColor kAccentColor(77, 127, 230);

// Verdana at that size; the toolkit substitutes its nearest font where Verdana is missing.
QFont Verdana(double points);

// Gives the widget a place and size in twips of its holder.
void Place(QWidget* widget, const TwipsRect& rect);

// Sets one colour of the widget's palette.
void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// Centres the window on the screen that its parent, or else the window itself, is on, clear of
// the taskbar.
void CentreOnScreen(QWidget* window);

// A button that a click, Space or, while it has the focus, Enter presses; never a dialog's
// default button.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption,
                        const TwipsRect& rect);

}  // namespace parleon
