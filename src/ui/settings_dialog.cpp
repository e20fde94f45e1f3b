/*
 * Shows the send order and the random delay in a fixed-size modal window and writes the choice
 * back on OK. The constructor sets the font and size, builds the controls, loads their values and
 * centres the window, in that order, because Load needs the button group and delay box that
 * BuildControls makes. Ok passes what the controls hold to ApplySettingsDialog and closes the
 * window only when that returns true. Enter and Escape are handled in keyPressEvent instead of by
 * QDialog.
 */
#include "ui/settings_dialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <utility>
#include <vector>

#include "sending/send_order.h"
#include "settings/settings_dialog_logic.h"
#include "ui/twips.h"
#include "ui/typing_limit.h"
#include "ui/widget_kit.h"

namespace parleon {
namespace {

constexpr char kTitle[] = "Settings";
constexpr char kHeading[] = "Typing Setting";
constexpr char kFrameCaption[] = "Random Delay";
constexpr char kDelayLabel[] = "Random delay message by";
constexpr char kSecLabel[] = "sec";
constexpr char kOkText[] = "OK";
constexpr char kCancelText[] = "Cancel";
constexpr double kFontPoints = 8.25;
// One character by hand; a longer stored delay still appears whole, because Load sets it through
// TypingLimit::SetText.
constexpr int kDelayTypedLength = 1;

// Positions and sizes in twips.
constexpr int kClientWidth = 4080, kClientHeight = 2715;
constexpr TwipsRect kHeadingRect{120, 120, 2235, 255};
constexpr int kLineLeft = 120, kLineRight = 1620, kLineTop = 360;
// Option i has its top at 420 + i * 300, so option 2 sits at 1020; with a height of 255 that
// leaves 45 twips between neighbours.
constexpr double kOptionLeft = 180, kOptionTop = 420, kOptionStep = 300;
constexpr double kOptionWidth = 1935, kOptionHeight = 255;
constexpr TwipsRect kOkRect{2520, 960, 1395, 315};
constexpr TwipsRect kCancelRect{2520, 1380, 1395, 315};
constexpr TwipsRect kFrameRect{120, 1800, 3795, 735};
// From here on the places are relative to the frame, not the dialog: the delay box at 2520 lies
// 120 + 2520 = 2640 twips from the dialog's left edge.
constexpr TwipsRect kDelayLabelRect{120, 300, 2415, 255};
constexpr TwipsRect kDelayBoxRect{2520, 240, 375, 315};
constexpr TwipsRect kSecLabelRect{3000, 300, 555, 315};

}  // namespace

SettingsDialog::SettingsDialog(SendSettings& settings, SettingsStore& store, Boxes& boxes,
                               std::function<void()> show_send_order, const QIcon& icon,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings),
      store_(store),
      boxes_(boxes),
      show_send_order_(std::move(show_send_order)) {
  setWindowTitle(QString::fromUtf8(kTitle));
  setWindowIcon(icon);
  setWindowModality(Qt::ApplicationModal);
  // Must come before BuildControls, which copies this font to make the bold one for the heading.
  setFont(Verdana(kFontPoints));
  // At 96 dpi this is 272 x 181 pixels.
  setFixedSize(TwipsSize(*this, kClientWidth, kClientHeight));
  BuildControls();
  Load();
  // Centring reads the window's size, so the size must be final by now.
  CentreOnScreen(this);
}

void SettingsDialog::BuildControls() {
  QLabel* heading = MakeLabel(this, kHeading, kHeadingRect);
  QFont bold = font();
  bold.setBold(true);
  heading->setFont(bold);

  orders_ = new QButtonGroup(this);
  std::array<QRadioButton*, kSendOrderCount> options{};
  for (int i = 0; i < kSendOrderCount; ++i) {
    options[i] = new QRadioButton(QString::fromUtf8(SendOrderCaption(i)), this);
    options[i]->setObjectName(IndexedName("OptWay", i));
    Place(options[i], {kOptionLeft, kOptionTop + i * kOptionStep, kOptionWidth, kOptionHeight});
    // The button's id is its send order index, so Load's button() and Ok's checkedId() use the
    // same numbers.
    orders_->addButton(options[i], i);
  }

  QPushButton* ok = MakeButton(this, "CmdStart", kOkText, kOkRect);
  connect(ok, &QPushButton::clicked, this, &SettingsDialog::Ok);
  QPushButton* cancel = MakeButton(this, "CmdCancel", kCancelText, kCancelRect);
  connect(cancel, &QPushButton::clicked, this, &SettingsDialog::reject);

  auto* frame = new QGroupBox(QString::fromUtf8(kFrameCaption), this);
  Place(frame, kFrameRect);
  MakeLabel(frame, kDelayLabel, kDelayLabelRect);
  delay_box_ = Named(new QLineEdit(frame), "Text1");
  Place(delay_box_, kDelayBoxRect);
  delay_limit_ = new TypingLimit(delay_box_, kDelayTypedLength);
  MakeLabel(frame, kSecLabel, kSecLabelRect);

  std::vector<QWidget*> focus_order = {ok, cancel, delay_box_};
  // The reversed range puts the options into the focus chain from the last one up to option 0,
  // after the delay box.
  focus_order.insert(focus_order.end(), options.rbegin(), options.rend());
  ChainFocus(focus_order);
  ok->setFocus();
}

void SettingsDialog::Load() {
  const SettingsDialogView view = LoadSettingsDialog(settings_, store_);
  // button() returns null for an unknown id, so selected_order must be from 0 to kSendOrderCount -
  // 1.
  orders_->button(view.selected_order)->setChecked(true);
  // The text takes the old background colour, so this must run before the next line replaces that
  // colour; the other way round, the text would be accent on accent.
  SetColor(delay_box_, QPalette::Text, delay_box_->palette().color(QPalette::Base));
  SetColor(delay_box_, QPalette::Base, kAccentColor);
  delay_limit_->SetText(QString::fromStdString(view.delay_text));
}

void SettingsDialog::Ok() {
  // Load checked one option and the group is exclusive, so checkedId() gives an option's index,
  // not the -1 that means none.
  if (ApplySettingsDialog(orders_->checkedId(), delay_box_->text().toStdString(), settings_, store_,
                          boxes_, show_send_order_)) {
    accept();
  }
}

void SettingsDialog::keyPressEvent(QKeyEvent* event) {
  // No default or escape button: Enter presses only a focused button, and Esc closes nothing.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // MakeButton turns autoDefault off, so a focused button leaves Enter to the dialog, which
      // clicks it here. In an option or the delay box the cast gives null and Enter does nothing.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
      return;
    case Qt::Key_Escape:
      // Passed on, Escape would make QDialog call reject().
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void SettingsDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // The line under the heading.
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawLine(TwipsPoint(*this, kLineLeft, kLineTop), TwipsPoint(*this, kLineRight, kLineTop));
}

}  // namespace parleon
