/*
 * Builds a fixed-size dialog that collects a message, a colour and an effect and hands them to the
 * composer. The constructor lays out the controls from twip rectangles and gives each radio button
 * its option's index as id, so that checkedId can be passed on as the choice. The Add button and
 * Enter in the message box both end in Add, which closes the dialog only when the composer reports
 * success. Escape, and an Enter that reaches the dialog itself, are swallowed, so leaving without
 * a message takes Cancel or the window's close button.
 */
#include "ui/composer_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <limits>
#include <span>
#include <vector>

#include "ui/twips.h"
#include "ui/widget_kit.h"

namespace parleon {
namespace {

constexpr char kTitle[] = "Add Message";
constexpr char kMessageCaption[] = "Message:";
constexpr char kColorCaption[] = "Text Color";
constexpr char kEffectCaption[] = "Text Effect";
constexpr char kAddCaption[] = "Add";
constexpr char kCancelCaption[] = "Cancel";
// The frames' captions keep the dialog's font; the controls get the smaller size.
constexpr double kDialogFontPoints = 9;
constexpr double kControlFontPoints = 8.25;

constexpr TwipsRect kClient = {0, 0, 6780, 2370};
constexpr TwipsRect kMessageLabel = {120, 180, 1215, 255};
constexpr TwipsRect kMessageBox = {1020, 180, 5595, 315};
constexpr TwipsRect kColorFrame = {120, 660, 2535, 1635};
constexpr TwipsRect kEffectFrame = {2760, 660, 2295, 1635};
constexpr TwipsRect kAddButton = {5160, 1440, 1455, 315};
constexpr TwipsRect kCancelButton = {5160, 1860, 1455, 315};

// Where a group's options stand in their frame, by column and row.
struct OptionGrid {
  std::array<double, 2> lefts;
  // Only a view: the row arrays must outlive the grid. A span lets the colours have five rows and
  // the effects three.
  std::span<const double> tops;
  double width, height;
};

constexpr std::array<double, 5> kColorRows = {300, 540, 780, 1020, 1260};
constexpr std::array<double, 3> kEffectRows = {300, 780, 1260};
// The first column ends at 120 + 1095 = 1215 twips, before the second starts at 1320.
constexpr OptionGrid kColorGrid = {{120, 1320}, kColorRows, 1095, 255};
constexpr OptionGrid kEffectGrid = {{120, 1200}, kEffectRows, 975, 255};

// Returns the widget in its own type, so that creating, placing and naming can be nested.
template <typename Widget>
Widget* PlaceWithFont(Widget* widget, const TwipsRect& rect, const QFont& font) {
  Place(widget, rect);
  widget->setFont(font);
  return widget;
}

QButtonGroup* MakeOptions(QGroupBox* frame, std::span<const TagOption> options, const char* name,
                          const OptionGrid& grid, const QFont& font) {
  // The frame is the Qt parent of the group and its buttons, and deletes them with itself.
  auto* group = new QButtonGroup(frame);
  for (int index = 0; index < static_cast<int>(options.size()); ++index) {
    const TagOption& option = options[index];
    auto* button = new QRadioButton(QString::fromUtf8(option.caption), frame);
    button->setObjectName(IndexedName(name, index));
    PlaceWithFont(
        button, {grid.lefts[option.column], grid.tops[option.row], grid.width, grid.height}, font);
    // The id is the index in options; Add and the initial checks rely on it.
    group->addButton(button, index);
  }
  return group;
}

QLineEdit* MakeMessageBox(QWidget* dialog, const QFont& font) {
  auto* box = Named(PlaceWithFont(new QLineEdit(dialog), kMessageBox, font), "TxtMsg");
  // QLineEdit's default limit of 32767 characters would cut a longer message.
  box->setMaxLength(std::numeric_limits<int>::max());
  SetColor(box, QPalette::Base, kAccentColor);
  SetColor(box, QPalette::Text, QApplication::palette("QMenu").color(QPalette::Window));
  return box;
}

bool IsEnter(const QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

}  // namespace

ComposerDialog::ComposerDialog(Composer& composer, MessageList& list, Boxes& boxes,
                               const QIcon& icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      composer_(composer),
      list_(list),
      boxes_(boxes) {
  setWindowTitle(QString::fromUtf8(kTitle));
  setWindowIcon(icon);
  // Set before the frames are made, because they take font() for their captions.
  setFont(Verdana(kDialogFontPoints));
  setFixedSize(TwipsSize(*this, kClient.width, kClient.height));
  const QFont control_font = Verdana(kControlFontPoints);

  MakeLabel(this, kMessageCaption, kMessageLabel)->setFont(control_font);
  message_box_ = MakeMessageBox(this, control_font);
  message_box_->installEventFilter(this);
  auto* color_frame =
      PlaceWithFont(new QGroupBox(QString::fromUtf8(kColorCaption), this), kColorFrame, font());
  auto* effect_frame =
      PlaceWithFont(new QGroupBox(QString::fromUtf8(kEffectCaption), this), kEffectFrame, font());
  colors_ = MakeOptions(color_frame, kColorOptions, "OptColor", kColorGrid, control_font);
  effects_ = MakeOptions(effect_frame, kEffectOptions, "OptEffect", kEffectGrid, control_font);
  // What the user sees checked is what the next message gets.
  colors_->button(composer_.KeptColorOption())->setChecked(true);
  // The effect starts at the first option in each new dialog, unlike the colour, which the
  // composer supplies.
  effects_->button(0)->setChecked(true);
  QPushButton* add = MakeButton(this, "CmdAdd", kAddCaption, kAddButton);
  add->setFont(control_font);
  connect(add, &QPushButton::clicked, this, &ComposerDialog::Add);
  QPushButton* cancel = MakeButton(this, "CmdCancel", kCancelCaption, kCancelButton);
  cancel->setFont(control_font);
  connect(cancel, &QPushButton::clicked, this, &ComposerDialog::reject);

  std::vector<QWidget*> focus_order = {message_box_, add, cancel};
  for (QAbstractButton* option : colors_->buttons()) focus_order.push_back(option);
  for (QAbstractButton* option : effects_->buttons()) focus_order.push_back(option);
  ChainFocus(focus_order);
  message_box_->setFocus();
  CentreOnScreen(this);
}

// Runs before the message box handles the key. Returning true ends the event here, so one Enter
// adds once and goes no further.
bool ComposerDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == message_box_ && event->type() == QEvent::KeyPress &&
      IsEnter(*static_cast<QKeyEvent*>(event))) {
    Add();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void ComposerDialog::keyPressEvent(QKeyEvent* event) {
  // No default and no cancel button: Enter and Escape that reach the dialog do nothing.
  if (IsEnter(*event) || event->key() == Qt::Key_Escape) {
    // QDialog's own handling would reject on Escape and could click a button on Enter.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void ComposerDialog::Add() {
  // One option per group is checked from construction on and the groups are exclusive, so neither
  // id is -1. A false result leaves the dialog open with the text still in place.
  if (composer_.Add(list_, boxes_, colors_->checkedId(), effects_->checkedId(),
                    message_box_->text().toStdString())) {
    accept();
  }
}

}  // namespace parleon
