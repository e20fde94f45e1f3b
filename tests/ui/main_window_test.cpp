/*
 * Runs the whole main window over fake services: settings, clock, key sender, focus, boxes and
 * files. A test first puts values into the fakes, then touches the window, which is built at that
 * first use and reads its settings then, and at last looks at the widgets and at what the fakes
 * recorded. Time passes only when a test advances the fake clock, so sending is stepped through
 * exactly. Modal dialogs block their caller, so a test queues a zero timer beforehand and works on
 * the dialog from inside its event loop.
 */
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <map>

#include "fakes/fake_clock.h"
#include "fakes/fakes.h"
#include "platform/common/utf8_code_page.h"
#include "ui/home_page.h"
#include "ui/settings_dialog.h"
#include "ui/twips.h"
#include "ui/widget_kit.h"

namespace parleon {
namespace {

using fakes::FakeSettingsBackend;

constexpr char kBottomToTop[] = "Messages will be sent from bottom to top";
constexpr char kRandomOrder[] = "Messages will be sent in random";
const QColor kAccent(77, 127, 230);

constexpr auto At = &FakeSettingsBackend::At;

// The answers of the close's question, by the index of their button.
constexpr int kSave = 0, kDiscard = 1, kCancel = 2;
// And of the start's offer of the list an earlier run kept.
constexpr int kPutBack = 0, kThrowAway = 1;

// The screen's dots per inch in this run: the build runs the tests named "AtEveryDpi" at 96, the
// default, and again at 144.
int ExpectedDpi() {
  const QByteArray dpi = qgetenv("PARLEON_TEST_DPI");
  // An unset variable and an empty one both give an empty array, and so the default.
  return dpi.isEmpty() ? 96 : dpi.toInt();
}

// The lowest row of the widget's area in the picture where some pixels, but not all as in a
// border's line, stand out from the area's most common grey. The sides are left out, where a
// border runs across every row.
int LowestTextRow(const QImage& picture, const QWidget& widget) {
  // A widget's geometry is relative to its parent, so the picture has to be a grab of that parent.
  // The scale turns the widget's logical units into the pixels of the picture.
  const qreal scale = picture.devicePixelRatio();
  const QRect area =
      QRect(widget.geometry().topLeft() * scale, widget.size() * scale).adjusted(2, 0, -2, 0);
  std::map<int, int> greys;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++greys[qGray(picture.pixel(x, y))];
  }
  // When two greys are equally frequent the darker one wins, since the map is ordered by grey and
  // max_element keeps the first of equals.
  const int background = std::max_element(greys.begin(), greys.end(), [](auto a, auto b) {
                           return a.second < b.second;
                         })->first;
  // Stays -1 when no row qualifies, which lets a caller notice an area without text.
  int lowest = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    int standing_out = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
      // A grey within 80 of the background counts as background, which leaves out the faint edges
      // of smoothed letters.
      if (std::abs(qGray(picture.pixel(x, y)) - background) > 80) ++standing_out;
    }
    // A row that stands out over its full width is a border's line, not text, and is passed over.
    if (standing_out > 0 && standing_out < area.width()) lowest = y;
  }
  return lowest;
}

// Puts a new T into the slot and gives back a reference of its concrete type, through which a test
// reaches the fake's own members. Moving the pointer does not move the object, so the reference
// holds for as long as the slot keeps it.
template <typename T, typename Interface>
T& Install(std::unique_ptr<Interface>& slot) {
  auto service = std::make_unique<T>();
  T& installed = *service;
  slot = std::move(service);
  return installed;
}

// Clicks a button of the next modal dialog once it is open, and tells whether one opened.
class ModalCloser {
 public:
  explicit ModalCloser(const char* button) {
    // The timer is queued now but fires only when events next run, which is inside the dialog's
    // own loop. The closer must therefore be made before the call that opens the dialog, and it
    // must outlive that call because the lambda writes to it.
    QTimer::singleShot(0, [this, button] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      // Set only for a settings dialog, while the button is clicked in whatever modal dialog is
      // open.
      seen_ = qobject_cast<SettingsDialog*>(modal) != nullptr;
      if (auto* target = modal->findChild<QPushButton*>(QString::fromLatin1(button))) {
        target->click();
      }
    });
  }
  bool SawSettingsDialog() const { return seen_; }

 private:
  bool seen_ = false;
};

class MainWindowTest : public testing::Test {
 protected:
  // The window is built on first use, so what a test stores before that is what the window loads.
  // After window_.reset() the next call builds another one over the same fakes, as a new start of
  // the program would. The callback counts how often the window reports its end.
  MainWindow& Window() {
    if (!window_) window_ = std::make_unique<MainWindow>(platform_, [this] { ++ends_; });
    return *window_;
  }
  void Show() {
    Window().show();
    Window().activateWindow();
    // Focus and shortcuts work only in an active window, and activation arrives through events,
    // hence the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  }

  template <typename T>
  T* Find(const char* name) {
    T* found = Window().findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QListWidget* List() { return Find<QListWidget>("MsgList"); }
  QLineEdit* Interval() { return Find<QLineEdit>("TxtTime"); }
  QLabel* OrderLabel() { return Find<QLabel>("Label3"); }
  QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
  QAction* Action(const char* name) { return Find<QAction>(name); }

  // Goes straight to the list widget, past the window's own actions, so these items are messages
  // the quick-save file lacks and are no step of the undo history.
  void AddItems(std::initializer_list<const char*> items) {
    for (const char* item : items) List()->addItem(QString::fromUtf8(item));
  }
  std::vector<std::string> Items() {
    std::vector<std::string> items;
    for (int i = 0; i < List()->count(); ++i)
      items.push_back(List()->item(i)->text().toStdString());
    return items;
  }
  void Store(std::string_view entry, const char* value) { backend_.entries[At(entry)] = value; }
  // Reading an absent entry this way creates an empty one, so tests that care about absence ask
  // entries.count instead.
  std::string Stored(std::string_view entry) { return backend_.entries[At(entry)]; }

  // The expected places are given in twips and converted with the window's own dots per inch, so
  // the same numbers hold at every screen setting.
  int Px(double twips) { return TwipsToPixels(twips, Window().logicalDpiX()); }
  QRect PxRect(double left, double top, double width, double height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
  }

  // Stands before the references because their initializers fill its slots.
  Platform platform_;
  fakes::FakeKeySender& sender_ = Install<fakes::FakeKeySender>(platform_.key_sender);
  fakes::FakeKeyState& key_state_ = Install<fakes::FakeKeyState>(platform_.key_state);
  fakes::FakeFocusWatch& focus_ = Install<fakes::FakeFocusWatch>(platform_.focus_watch);
  fakes::FakeClock& clock_ = Install<fakes::FakeClock>(platform_.timers);
  FakeSettingsBackend& backend_ = Install<FakeSettingsBackend>(platform_.settings);
  fakes::FakeBoxes& boxes_ = Install<fakes::FakeBoxes>(platform_.boxes);
  fakes::FakeShell& shell_ = Install<fakes::FakeShell>(platform_.shell);
  fakes::FakeRandom& random_ = Install<fakes::FakeRandom>(platform_.random);
  fakes::FakeFiles& files_ = Install<fakes::FakeFiles>(platform_.files);
  Utf8CodePage& code_page_ = Install<Utf8CodePage>(platform_.code_page);
  int ends_ = 0;
  // Declared last so that it is destroyed first, while the platform and the services it uses still
  // exist.
  std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowTest, FirstRunShowsTheDefaultsOnTheAccentColour) {
  Show();
  EXPECT_EQ(Window().objectName(), "FrmMain");
  EXPECT_EQ(Window().windowTitle(), "Parleon");
  EXPECT_FALSE(Window().windowIcon().isNull());
  EXPECT_EQ(OrderLabel()->text(), kBottomToTop);
  EXPECT_EQ(Interval()->text(), "5");
  EXPECT_EQ(List()->count(), 0);
  EXPECT_EQ(List()->palette().color(QPalette::Base), kAccent);
  EXPECT_EQ(List()->palette().color(QPalette::Text), QColor(Qt::white));
  EXPECT_EQ(Interval()->palette().color(QPalette::Base), kAccent);
  // The interval's text takes the colour that the palette normally uses as a text box's
  // background, so that it reads on the accent.
  EXPECT_EQ(Interval()->palette().color(QPalette::Text),
            QLineEdit().palette().color(QPalette::Base));
  EXPECT_EQ(QApplication::focusWidget(), List());
  EXPECT_EQ(Stored("Way"), "1");
  EXPECT_EQ(Stored("Delay"), "1");
  // The "5" shown is a default of the reading; nothing is stored for it until the window closes.
  EXPECT_EQ(backend_.entries.count(At("TxtTime")), 0u);
  EXPECT_EQ(List()->selectionMode(), QAbstractItemView::SingleSelection);
}

TEST_F(MainWindowTest, LoadsTheStoredValues) {
  Store("Way", "2");
  Store("Delay", "3");
  Store("TxtTime", "123456");
  Show();
  EXPECT_EQ(OrderLabel()->text(), kRandomOrder);
  // Longer than can be typed, shown in full.
  EXPECT_EQ(Interval()->text(), "123456");
  // Way and Delay are both present, so there is no default to fill in.
  EXPECT_TRUE(backend_.writes.empty());
}

TEST_F(MainWindowTest, TheStoredStartStopKeyIsWatchedAndNamedAtLoad) {
  const struct {
    const char* stored;
    Hotkey watched;
    const char* caption;
  } cases[] = {
      {"Ctrl+F9", {HotkeyKey::kF9, true}, "Start (Ctrl+F9)"},
      {"", Hotkey{}, "Start (F12)"},
      {"F99", Hotkey{}, "Start (F12)"},
  };
  for (const auto& c : cases) {
    Store("StartStopKey", c.stored);
    // Put back to the default before each load, so a key left over from the previous row cannot
    // pass for one that was loaded.
    key_state_.hotkey = Hotkey{};
    Show();
    EXPECT_EQ(key_state_.hotkey, c.watched) << c.stored;
    EXPECT_EQ(Button("CmdStart")->text().toStdString(), c.caption);
    // A damaged or empty entry falls back to F12 for watching and for the caption, yet the stored
    // text is left as it was.
    EXPECT_EQ(Stored("StartStopKey"), c.stored) << "the load writes no key";
    window_.reset();
  }
}

// Opens Tools -> Start/Stop Key..., presses the key in it, then OK; Cancel when OK was refused.
// Tells the key the dialog showed.
std::string ChooseStartStopKey(QAction* entry, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  std::string shown;
  // The references stay valid because trigger() below returns only after the dialog has closed,
  // and the timer runs before that.
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    QTest::keyClick(modal, key, modifiers);
    shown = modal->findChild<QLabel*>(QStringLiteral("KeyName"))->text().toStdString();
    modal->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
    // A refused key leaves the dialog open after OK. Without this Cancel its loop would never
    // return, and neither would trigger().
    if (modal->isVisible()) modal->findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
  });
  entry->trigger();
  return shown;
}

TEST_F(MainWindowTest, TheStartStopKeyDialogStoresTheKeyPressedOrSaysWhyNot) {
  // Plays a desktop on which every key except Pause can be heard, for the row that expects that
  // refusal.
  key_state_.hears = [](const Hotkey& key) { return key.key != HotkeyKey::kPause; };
  Show();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* shown;
    const char* error;  // empty: taken
  } cases[] = {
      {Qt::Key_F9, Qt::ControlModifier, "Ctrl+F9", ""},
      {Qt::Key_F4, Qt::NoModifier, "F4",
       "F4 is one of Parleon's own shortcuts. Choose another key."},
      {Qt::Key_Pause, Qt::NoModifier, "Pause",
       "This desktop does not let Parleon hear Pause. Choose another key."},
      {Qt::Key_5, Qt::KeypadModifier | Qt::ShiftModifier, "Shift+Num 5", ""},
  };
  std::string stored;
  // The rows build on each other: stored holds the last key that was taken. After Ctrl+F9 the
  // refused F4 and Pause must leave the entry, the watched key and the button's caption at
  // Ctrl+F9, until Shift+Num 5 replaces them.
  for (const auto& c : cases) {
    boxes_.errors.clear();
    EXPECT_EQ(ChooseStartStopKey(Action("MStartStopKey"), c.key, c.modifiers), c.shown);
    if (*c.error == 0) {
      stored = c.shown;
      EXPECT_TRUE(boxes_.errors.empty()) << c.shown;
    } else {
      EXPECT_EQ(boxes_.errors, std::vector<std::string>{c.error});
    }
    EXPECT_EQ(Stored("StartStopKey"), stored) << c.shown;
    EXPECT_EQ(HotkeyName(key_state_.hotkey), stored.empty() ? "F12" : stored);
    EXPECT_EQ(Button("CmdStart")->text().toStdString(), "Start (" + stored + ")");
  }
}

TEST_F(MainWindowTest, EscapeInTheStartStopKeyDialogKeepsTheOldKey) {
  Show();
  QTimer::singleShot(0, [] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    // F9 is pressed first, so there is a choice that Escape has to throw away.
    QTest::keyClick(modal, Qt::Key_F9);
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  Action("MStartStopKey")->trigger();
  EXPECT_EQ(backend_.entries.count(At("StartStopKey")), 0u);
  EXPECT_EQ(key_state_.hotkey, Hotkey{});
  EXPECT_EQ(Button("CmdStart")->text(), "Start (F12)");
}

// The limit holds for typing only; the stored "123456" of the load test is shown in full.
TEST_F(MainWindowTest, IntervalBoxTakesFourTypedCharacters) {
  Show();
  Interval()->setFocus();
  Interval()->selectAll();
  QTest::keyClicks(Interval(), "123456");
  EXPECT_EQ(Interval()->text(), "1234");
}

// A paste keeps its first characters up to the limit; a longer stored text may not grow.
TEST_F(MainWindowTest, IntervalBoxKeepsAPasteUpToFourCharacters) {
  struct Case {
    const char* stored;
    bool select_all;
    const char* pasted;
    const char* shown;
  };
  // With "12" in the box there is room for two characters, so of "3456" only "34" goes in. A full
  // box takes nothing, and the six stored characters are neither cut nor extended.
  const Case cases[] = {
      {"5", true, "123456", "1234"},
      {"12", false, "3456", "1234"},
      {"1234", false, "5", "1234"},
      {"123456", false, "7", "123456"},
  };
  for (const Case& c : cases) {
    Store("TxtTime", c.stored);
    // The old window has to go before Show, which then builds one that reads the entry stored
    // above.
    window_.reset();
    Show();
    QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
    Interval()->setFocus();
    if (c.select_all) Interval()->selectAll();
    QTest::keyClick(Interval(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Interval()->text(), c.shown) << c.stored << " + " << c.pasted;
  }
}

// Text wider than the box scrolls to keep the cursor in view: the pictures with the cursor at the
// end and at the start would differ.
TEST_F(MainWindowTest, IntervalBoxShowsFourDigitsWholeAtEveryDpi) {
  Show();
  // Makes sure that this run really has the screen setting it was started for; otherwise the check
  // would pass without testing it.
  ASSERT_EQ(Interval()->logicalDpiY(), ExpectedDpi());
  Interval()->clear();
  const QImage empty = Interval()->grab().toImage();
  for (const char* digits : {"1234", "8888", "0000"}) {
    Interval()->setText(QString::fromLatin1(digits));
    const QImage at_end = Interval()->grab().toImage();
    Interval()->setCursorPosition(0);
    // Shows that the digits leave a mark in the picture at all, so the comparison below is not
    // between two blank ones.
    EXPECT_FALSE(at_end == empty) << digits;
    EXPECT_TRUE(Interval()->grab().toImage() == at_end) << digits;
  }
}

// Letters that end on the baseline stand in for texts with descenders.
TEST_F(MainWindowTest, IntervalRowSharesOneBaselineAtEveryDpi) {
  Show();
  ASSERT_EQ(Window().logicalDpiY(), ExpectedDpi());
  const char* const row[] = {"Label1", "TxtTime", "Label2", "Label3"};
  for (const char* name : {"Label1", "Label2", "Label3"}) {
    Find<QLabel>(name)->setText(QStringLiteral("H"));
  }
  Interval()->setText(QStringLiteral("H"));
  // The second pass has the pointer on the order label, which then gets its box frame; the frame
  // must not shift the text off the common line.
  for (const bool highlighted : {false, true}) {
    if (highlighted) QTest::mouseMove(OrderLabel());
    const QImage panel = Find<QWidget>("Pic1")->grab().toImage();
    std::vector<int> baselines;
    for (const char* name : row) baselines.push_back(LowestTextRow(panel, *Find<QWidget>(name)));
    // Without this, four areas in which no text was found would agree on -1 and pass.
    EXPECT_NE(baselines[0], -1);
    EXPECT_EQ(baselines, std::vector<int>(std::size(row), baselines[0])) << highlighted;
  }
}

TEST_F(MainWindowTest, ControlsCarryTheirCaptionsAndFonts) {
  const std::pair<const char*, const char*> buttons[] = {{"CmdDelete", "Delete"},
                                                         {"CmdEdit", "Edit"},
                                                         {"CmdAddMsg", "Add"},
                                                         {"CmdStart", "Start (F12)"}};
  for (const auto& [name, caption] : buttons) EXPECT_EQ(Button(name)->text(), caption) << name;
  EXPECT_EQ(Find<QLabel>("Label1")->text(), "Message Interval:");
  EXPECT_EQ(Find<QLabel>("Label2")->text(), "sec");
  EXPECT_EQ(Find<QGroupBox>("Frame1")->title(), "Control Panel");
  EXPECT_EQ(Find<QGroupBox>("MFr")->title(), "");
  EXPECT_EQ(OrderLabel()->alignment(), Qt::AlignCenter);
  EXPECT_EQ(Window().font().family(), "Verdana");
  // The window itself uses a smaller size than the controls, which carry their own 9 points.
  EXPECT_EQ(Window().font().pointSizeF(), 8.25);
  for (const char* name : {"MFr", "MsgList", "Frame1", "Pic1", "CmdStart", "TxtTime", "Label3"}) {
    EXPECT_EQ(Find<QWidget>(name)->font().family(), "Verdana") << name;
    EXPECT_EQ(Find<QWidget>(name)->font().pointSizeF(), 9) << name;
  }
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndShortcuts) {
  struct Entry {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
  };
  const Entry entries[] = {
      {"MSave", "Quick Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"MLoad", "Load Quick Save", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"MAddMsg", "Add Message", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {"MEditMsg", "Edit Message", QKeySequence(Qt::CTRL | Qt::Key_E)},
      {"MDelete", "Delete Message", QKeySequence(Qt::CTRL | Qt::Key_D)},
      {"MClear", "Clear all messages", QKeySequence(Qt::CTRL | Qt::Key_C)},
      {"MUndo", "Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {"MRedo", "Redo", QKeySequence(Qt::CTRL | Qt::Key_Y)},
      {"MSettings", "Settings", QKeySequence(Qt::Key_F4)},
  };
  for (const Entry& entry : entries) {
    EXPECT_EQ(Action(entry.name)->text(), entry.caption) << entry.name;
    EXPECT_EQ(Action(entry.name)->shortcut(), entry.shortcut) << entry.name;
  }
  QList<QAction*> bar = Window().menuBar()->actions();
  // Stops the test here if the count differs, as the lines below index the entries directly. The
  // same holds for the Edit menu further down.
  ASSERT_EQ(bar.size(), 4);
  EXPECT_EQ(bar[0]->menu()->objectName(), "MFile");
  EXPECT_EQ(bar[0]->text(), "File (&F)");
  EXPECT_EQ(bar[1]->menu()->objectName(), "MEdit");
  EXPECT_EQ(bar[1]->text(), "Edit (&E)");
  EXPECT_EQ(bar[2]->menu()->objectName(), "MTools");
  EXPECT_EQ(bar[2]->text(), "Tools (&T)");
  EXPECT_EQ(bar[3], Action("MHomePage"));
  EXPECT_EQ(bar[3]->menu(), nullptr);
  EXPECT_EQ(bar[3]->text(), kHomePageCaption);
  QList<QAction*> edit = bar[1]->menu()->actions();
  ASSERT_EQ(edit.size(), 8);
  EXPECT_EQ(edit[3], Action("Mline"));
  EXPECT_TRUE(edit[3]->isSeparator());
  EXPECT_TRUE(edit[5]->isSeparator());
  EXPECT_EQ(edit[6], Action("MUndo"));
  EXPECT_EQ(edit[7], Action("MRedo"));
  // Redo has two key sequences. The first is the one shortcut() reports, which is why the table
  // above lists only Ctrl+Y.
  EXPECT_EQ(Action("MRedo")->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
}

TEST_F(MainWindowTest, HomePageEntryOpensTheBuiltInAddress) {
  Action("MHomePage")->trigger();
  // Resolved from the running test program's own folder, as the window does it, so the comparison
  // holds wherever the build lies.
  const QString address = OpenableAddress(kHomePageAddress, QCoreApplication::applicationDirPath());
  EXPECT_EQ(shell_.opened, std::vector<std::string>{address.toStdString()});
}

// A run from the build folder finds the page as the installed program does, from its own folder.
TEST(HomePageTest, TheBuiltInAddressIsAPageFoundFromTheBuiltProgram) {
  const QString program_folder = QStringLiteral(PARLEON_PROGRAM_DIR);
  const QFileInfo page(OpenableAddress(kHomePageAddress, program_folder));
  EXPECT_TRUE(page.isFile()) << page.filePath().toStdString();
  // Comparing as file infos instead of as texts lets two spellings of one path count as equal.
  EXPECT_EQ(page, QFileInfo(QDir(program_folder), QString::fromUtf8(kHomePageAddress)));
}

// "../share/p/home.html" taken from /opt/p/bin climbs one level and becomes
// /opt/p/share/p/home.html. An address with a scheme and an absolute path come back unchanged.
TEST(HomePageTest, OnlyARelativePathIsTakenFromTheProgramsFolder) {
  const std::pair<const char*, QString> cases[] = {
      {"../share/p/home.html",
       QDir::toNativeSeparators(QStringLiteral("/opt/p/share/p/home.html"))},
      {"home.html", QDir::toNativeSeparators(QStringLiteral("/opt/p/bin/home.html"))},
      {"https://example.org/parleon", QStringLiteral("https://example.org/parleon")},
      {"file:///srv/home.html", QStringLiteral("file:///srv/home.html")},
      {"/srv/home.html", QStringLiteral("/srv/home.html")},
  };
  for (const auto& [address, opened] : cases) {
    EXPECT_EQ(OpenableAddress(address, QStringLiteral("/opt/p/bin")), opened) << address;
  }
}

TEST_F(MainWindowTest, TabOrderRunsFromTheListToTheIntervalBox) {
  Show();
  QWidget* focus = QApplication::focusWidget();
  ASSERT_EQ(focus, List());
  // Each Tab goes to the control that has the focus by then, and the sixth one closes the ring at
  // the list.
  for (const char* name : {"CmdStart", "CmdAddMsg", "CmdEdit", "CmdDelete", "TxtTime", "MsgList"}) {
    QTest::keyClick(focus, Qt::Key_Tab);
    focus = QApplication::focusWidget();
    EXPECT_EQ(focus, Find<QWidget>(name));
  }
}

TEST_F(MainWindowTest, OpensWithTheDesignedClientAreaLaidOut) {
  Show();
  // A twip is 1/1440 inch, so at 96 dots per inch 15 of them make a pixel and the client area is
  // 525 by 383 pixels.
  EXPECT_EQ(Window().centralWidget()->size(), QSize(Px(7875), Px(5745)));
  EXPECT_EQ(Find<QWidget>("MFr")->geometry(), PxRect(100, 10, 7675, 5645));
  EXPECT_EQ(List()->geometry(), PxRect(120, 240, 7375, 3790));
  EXPECT_EQ(Find<QWidget>("Frame1")->geometry(), PxRect(100, 4130, 7475, 1455));
  EXPECT_EQ(Find<QWidget>("Pic1")->geometry(), PxRect(190, 180, 7095, 1035));
  EXPECT_EQ(Button("CmdStart")->geometry(), PxRect(5580, 240, 1335, 315));
}

// A client area of 10005 x 7995 twips, whole pixels at the usual 96 dots per inch.
TEST_F(MainWindowTest, FollowsAResize) {
  Show();
  const QSize client(Px(10005), Px(7995));
  // The window's size minus that of its central widget is what the menu bar takes up; adding the
  // wanted client size to it gives the size to ask for.
  Window().resize(Window().size() - Window().centralWidget()->size() + client);
  ASSERT_EQ(Window().centralWidget()->size(), client);
  // The client area grows by 2130 by 2250 twips over the designed 7875 by 5745. The outer frame
  // and the list take up both amounts: the list goes from 7375 by 3790 to 9505 by 6040.
  EXPECT_EQ(Find<QWidget>("MFr")->geometry(), PxRect(100, 10, 9805, 7895));
  EXPECT_EQ(List()->geometry(), PxRect(120, 240, 9505, 6040));
  // The control panel only gets wider and moves down, from 4130 to 6380; its height stays.
  EXPECT_EQ(Find<QWidget>("Frame1")->geometry(), PxRect(100, 6380, 9605, 1455));
  // The inner panel keeps its size and is centred: (9605 - 7095) / 2 gives 1255, just as (7475 -
  // 7095) / 2 gives the 190 of the designed layout.
  EXPECT_EQ(Find<QWidget>("Pic1")->geometry(), PxRect(1255, 180, 7095, 1035));
}

// The two edit entry points differ in their message; both delete entry points share theirs.
TEST_F(MainWindowTest, EditAndDeleteWithoutSelectionShowTheirEntryPointsMessage) {
  struct Case {
    const char* entry;
    bool is_button;
    const char* message;
  };
  const Case cases[] = {
      {"CmdEdit", true, "Please select an item you want to edit!"},
      {"MEditMsg", false, "Please select the item you want to edit!"},
      {"CmdDelete", true, "Please select the item you want to delete!"},
      {"MDelete", false, "Please select the item you want to delete!"},
  };
  AddItems({"one", "two"});
  for (const Case& c : cases) {
    // Cleared for every row, so the comparison shows exactly one message from this entry point.
    boxes_.errors.clear();
    if (c.is_button) {
      Button(c.entry)->click();
    } else {
      Action(c.entry)->trigger();
    }
    EXPECT_EQ(boxes_.errors, std::vector<std::string>{c.message}) << c.entry;
    // Without a selection the edit stops at the message and never asks for a new text.
    EXPECT_TRUE(boxes_.inputs.empty()) << c.entry;
    EXPECT_EQ(Items(), (std::vector<std::string>{"one", "two"})) << c.entry;
  }
}

TEST_F(MainWindowTest, EditAndDeleteWorkOnTheSelectedItem) {
  AddItems({"one", "two", "three"});
  List()->setCurrentRow(1);
  // Queued before the click, because the fake input box answers at once from this list.
  boxes_.answers = {"red:2"};
  Button("CmdEdit")->click();
  ASSERT_EQ(boxes_.inputs.size(), 1u);
  EXPECT_EQ(boxes_.inputs[0].prompt, "Edit Message");
  EXPECT_EQ(boxes_.inputs[0].default_text, "two");
  EXPECT_EQ(Items(), (std::vector<std::string>{"one", "red:2", "three"}));
  Action("MDelete")->trigger();
  EXPECT_EQ(Items(), (std::vector<std::string>{"one", "three"}));
  // The removal leaves nothing selected, so a second Delete has nothing to remove.
  Button("CmdDelete")->click();
  EXPECT_EQ(boxes_.errors, std::vector<std::string>{"Please select the item you want to delete!"});
  EXPECT_EQ(Items(), (std::vector<std::string>{"one", "three"}));
}

// Ctrl+C on the list or the Start button has to clear the messages and not copy anything. The
// clipboard's "kept" and the selected interval text are there to show a copy if one happened.
TEST_F(MainWindowTest, MenuShortcutsComeBeforeTheFocusedControl) {
  Show();
  const char* focused[] = {"MsgList", "CmdStart"};
  for (const char* name : focused) {
    // Ctrl+C empties the list in every pass, so it is filled again for the next control.
    AddItems({"one", "two"});
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    Interval()->selectAll();
    QWidget* control = Find<QWidget>(name);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(List()->count(), 0) << name;
    EXPECT_EQ(QApplication::clipboard()->text(), "kept") << name;
    EXPECT_EQ(Interval()->text(), "5") << name;

    boxes_.errors.clear();
    QTest::keyClick(control, Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(control, Qt::Key_D, Qt::ControlModifier);
    // Both texts are those of the menu entries, which shows that the keys took the menu's path:
    // the Edit button would say "an item".
    EXPECT_EQ(boxes_.errors,
              (std::vector<std::string>{"Please select the item you want to edit!",
                                        "Please select the item you want to delete!"}))
        << name;
  }
}

TEST_F(MainWindowTest, QuickSaveAndLoadFromTheFileMenu) {
  AddItems({"one", "two"});
  Action("MSave")->trigger();
  // Every item ends in CR LF, the last one too.
  EXPECT_EQ(files_.files[files_.quick_save_path], "one\r\ntwo\r\n");
  Action("MLoad")->trigger();
  // Loading appends to the list and does not replace it, hence the doubled items.
  EXPECT_EQ(Items(), (std::vector<std::string>{"one", "two", "one", "two"}));
}

TEST_F(MainWindowTest, StartAndStopSwitchCaptionsButtonsAndTheIntervalBox) {
  Show();
  AddItems({"one"});
  Button("CmdStart")->click();
  // The captions set by a start and a stop have an ampersand, which marks the access key; the one
  // set at load has none.
  EXPECT_EQ(Button("CmdStart")->text(), "&Stop (F12)");
  EXPECT_EQ(Window().windowTitle(), "Parleon - Started");
  // Starting minimizes the window, and the stop below leaves it that way.
  EXPECT_TRUE(Window().isMinimized());
  EXPECT_TRUE(Interval()->isReadOnly());
  for (const char* name : {"CmdDelete", "CmdEdit", "CmdAddMsg"})
    EXPECT_TRUE(Button(name)->isHidden());
  EXPECT_FALSE(Button("CmdStart")->isHidden());

  Button("CmdStart")->click();
  EXPECT_EQ(Button("CmdStart")->text(), "&Start (F12)");
  EXPECT_EQ(Window().windowTitle(), "Parleon - Stopped");
  EXPECT_TRUE(Window().isMinimized());
  EXPECT_FALSE(Interval()->isReadOnly());
  for (const char* name : {"CmdDelete", "CmdEdit", "CmdAddMsg"})
    EXPECT_FALSE(Button(name)->isHidden());
}

// With an empty list the start is refused before anything is switched, so even the caption is
// still the one from the load.
TEST_F(MainWindowTest, FailedStartChangesNothing) {
  Show();
  Button("CmdStart")->click();
  EXPECT_EQ(boxes_.errors, std::vector<std::string>{"There is no message to talk!"});
  EXPECT_EQ(Button("CmdStart")->text(), "Start (F12)");
  EXPECT_EQ(Window().windowTitle(), "Parleon");
  EXPECT_FALSE(Window().isMinimized());
}

TEST_F(MainWindowTest, F12ReleaseStartsSending) {
  Store("TxtTime", "2");
  Show();
  AddItems({"one"});
  // The key is seen down in one step of the clock and up in the next; it is the release that
  // starts the sending.
  key_state_.f12_down = true;
  clock_.Advance(100);
  key_state_.f12_down = false;
  clock_.Advance(100);
  EXPECT_EQ(Window().windowTitle(), "Parleon - Started");
  // With an interval of 2 the first message goes out after two seconds and not at the start
  // itself.
  clock_.Advance(2000);
  EXPECT_EQ(sender_.sent, std::vector<std::string>{"one{ENTER}"});
}

TEST_F(MainWindowTest, TheStartWindowEntryIsOffByDefaultAndStoredWhenChosen) {
  QAction* entry = Action("MStartWindowOnly");
  EXPECT_EQ(entry->text(), "Type Only Into the Start Window");
  EXPECT_TRUE(Find<QMenu>("MTools")->actions().contains(entry));
  EXPECT_TRUE(entry->isCheckable());
  EXPECT_FALSE(entry->isChecked());
  // Asked before the first trigger, when no value has been chosen yet.
  EXPECT_EQ(backend_.entries.count(At("StartWindowOnly")), 0u) << "the load writes nothing";
  entry->trigger();
  EXPECT_TRUE(entry->isChecked());
  EXPECT_EQ(Stored("StartWindowOnly"), "1");
  entry->trigger();
  EXPECT_EQ(Stored("StartWindowOnly"), "0");
}

TEST_F(MainWindowTest, TheStoredStartWindowEntryIsReadAtLoad) {
  struct Case {
    const char* stored;
    bool checked;
  };
  // Only the exact "1" checks the entry; other text leaves it off.
  for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"yes", false}, Case{"", false}}) {
    window_.reset();
    Store("StartWindowOnly", c.stored);
    EXPECT_EQ(Action("MStartWindowOnly")->isChecked(), c.checked) << c.stored;
  }
}

TEST_F(MainWindowTest, TheStartWindowEntrySaysWhereOnlyX11WindowsCanBeTold) {
  // Has to be set before Action builds the window, since the caption is settled there.
  focus_.names_every_window = false;
  EXPECT_EQ(Action("MStartWindowOnly")->text(),
            "Type Only Into the Start Window (X11 windows only)");
}

TEST_F(MainWindowTest, SendingKeepsToTheStartWindowAndTheStatusLineSaysItWaits) {
  Store("TxtTime", "1");
  Store("StartWindowOnly", "1");
  AddItems({"one"});
  // The window that has the focus at the click is the one the sending will keep to, so it is set
  // first.
  focus_.focused = FocusedWindow{7};
  Button("CmdStart")->click();
  // Asks findChild directly because Find would report the expected null as a failure.
  EXPECT_EQ(Window().findChild<QStatusBar*>(), nullptr) << "no status line before a wait";
  focus_.focused = FocusedWindow{8};
  // Three intervals pass with another window focused, and not one of them may type.
  clock_.Advance(3000);
  EXPECT_TRUE(sender_.sent.empty());
  auto* status = Find<QStatusBar>("WaitStatus");
  EXPECT_EQ(status->currentMessage(),
            "Sending waits until the window it started in has the keyboard focus again.");
  EXPECT_FALSE(status->isHidden());
  EXPECT_EQ(Window().windowTitle(), "Parleon - Started");
  focus_.focused = FocusedWindow{7};
  // One more interval after the focus is back sends a single message, so the three that were held
  // back are not made up for. The status line is emptied and hidden again.
  clock_.Advance(1000);
  EXPECT_EQ(sender_.sent, std::vector<std::string>{"one{ENTER}"});
  EXPECT_TRUE(status->isHidden());
  EXPECT_TRUE(status->currentMessage().isEmpty());
}

// The box opens with "three" from row 2. While it is open, a tick in top-to-bottom order types
// "one" and selects row 0, so the answer goes there and "three" stays.
TEST_F(MainWindowTest, EditWritesToTheItemSelectedWhenItsBoxCloses) {
  Store("Way", "0");
  Store("TxtTime", "1");
  AddItems({"one", "two", "three"});
  Button("CmdStart")->click();
  List()->setCurrentRow(2);
  // A tick while the input box is open types the first item and selects it.
  boxes_.while_open = [this] { clock_.Advance(1000); };
  boxes_.answers = {"edited"};
  Action("MEditMsg")->trigger();
  EXPECT_EQ(boxes_.inputs.at(0).default_text, "three");
  EXPECT_EQ(sender_.sent, std::vector<std::string>{"one{ENTER}"});
  EXPECT_EQ(Items(), (std::vector<std::string>{"edited", "two", "three"}));
}

TEST_F(MainWindowTest, OrderLabelHighlightFollowsTheMouse) {
  Show();
  // The box frame is the highlight's only sign, so the frame's shape is what the test reads.
  const auto highlighted = [this] { return OrderLabel()->frameShape() == QFrame::Box; };
  const QPoint free_corner(2, 2);  // no control covers it in any of the three holders
  struct Move {
    const char* over;
    QPoint at;  // within the control; the centre when null
    bool highlighted_after;
  };
  // It starts from a free corner: a move to where the pointer already is (a test before may
  // have left it on the label) is no move.
  const Move moves[] = {
      {"MFr", free_corner, false},  {"Label3", {}, true},        {"Label1", {}, true},
      {"TxtTime", {}, true},        {"CmdStart", {}, true},      {"MsgList", {}, true},
      {"Pic1", free_corner, false}, {"Label3", {}, true},        {"Frame1", free_corner, false},
      {"Label3", {}, true},         {"MFr", free_corner, false}, {"MFr", free_corner, false},
  };
  EXPECT_FALSE(highlighted());
  for (const Move& move : moves) {
    QWidget* widget = Find<QWidget>(move.over);
    QTest::mouseMove(widget, move.at.isNull() ? widget->rect().center() : move.at);
    EXPECT_EQ(highlighted(), move.highlighted_after) << move.over;
  }
}

// Any button opens the dialog, and however it closes, Way is read back from the store, here
// changed behind the dialog's back.
TEST_F(MainWindowTest, OrderLabelPressOpensSettingsThenReadsTheStoredOrder) {
  struct Case {
    Qt::MouseButton button;
    const char* stored_way;
    const char* shown;
  };
  const Case cases[] = {
      {Qt::RightButton, "2", kRandomOrder},
      {Qt::LeftButton, "0", "Messages will be sent from top to bottom"},
      {Qt::MiddleButton, "3", "Send seleted message only"},
  };
  Show();
  for (const Case& c : cases) {
    // The dialog is cancelled and writes nothing itself, so the new caption can only come from
    // reading the store after it has closed.
    Store("Way", c.stored_way);
    // Made before the press because the press does not return until the dialog has closed.
    ModalCloser closer("CmdCancel");
    QTest::mousePress(OrderLabel(), c.button);
    QTest::mouseRelease(OrderLabel(), c.button);
    EXPECT_TRUE(closer.SawSettingsDialog()) << c.button;
    EXPECT_EQ(OrderLabel()->text(), c.shown) << c.button;
  }
}

// Unlike a press on the order label, this way does not read the order back after a cancel: the
// store says 2, but the label keeps what was loaded.
TEST_F(MainWindowTest, SettingsShortcutOpensTheDialogAndReadsNothingAfter) {
  Show();
  Store("Way", "2");
  ModalCloser closer("CmdCancel");
  QTest::keyClick(List(), Qt::Key_F4);
  EXPECT_TRUE(closer.SawSettingsDialog());
  EXPECT_EQ(OrderLabel()->text(), kBottomToTop);
}

TEST_F(MainWindowTest, SettingsOkShowsTheNewOrder) {
  Show();
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    // Looked up inside the dialog, whose OK button has the same object name as the main window's
    // start button.
    dialog->findChild<QAbstractButton*>(QStringLiteral("OptWay(3)"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("CmdStart"))->click();
  });
  Action("MSettings")->trigger();
  EXPECT_EQ(OrderLabel()->text(), "Send seleted message only");
  EXPECT_EQ(Stored("Way"), "3");
}

// Wherever the main window stands; owned by it, a dialog gets no taskbar entry of its own.
TEST_F(MainWindowTest, DialogsOpenCentredOnTheScreenAndOwnedByTheMainWindow) {
  Show();
  const QRect screen = Window().screen()->availableGeometry();
  // Three places, two of them in opposite corners, so a dialog centred on its window would end up
  // away from the screen's centre.
  const QPoint places[] = {Window().pos(), screen.topLeft(),
                           screen.bottomRight() - QPoint(Window().width(), Window().height())};
  for (const QPoint& place : places) {
    Window().move(place);
    for (const char* entry : {"MAddMsg", "MSettings"}) {
      QPoint centre;
      QWindow* owner = nullptr;
      QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        centre = dialog->geometry().center();
        owner = dialog->windowHandle()->transientParent();
        // Closed from inside its own loop, which lets the trigger below return with the centre and
        // the owner filled in.
        dialog->close();
      });
      Action(entry)->trigger();
      // One pixel of difference is allowed because halving an odd width or height has to round.
      EXPECT_LE((centre - screen.center()).manhattanLength(), 1) << entry << " " << place.x();
      EXPECT_EQ(owner, Window().windowHandle()) << entry;
    }
  }
}

TEST_F(MainWindowTest, ClosingWhileSendingStoresTheIntervalAndTypesNoMore) {
  Store("TxtTime", "2");
  Show();
  AddItems({"one", "two"});
  Button("CmdStart")->click();
  clock_.Advance(2000);
  ASSERT_EQ(sender_.sent.size(), 1u);
  // The list was never saved, so the close asks; without an answer that lets it go on there would
  // be no end to check.
  boxes_.choices = {kDiscard};
  Window().close();
  EXPECT_EQ(ends_, 1);
  EXPECT_EQ(Stored("TxtTime"), "2");
  // A full minute without another message shows that no sending timer outlived the close.
  clock_.Advance(60'000);
  EXPECT_EQ(sender_.sent.size(), 1u);
  // Later closes run no second close step.
  Window().close();
  EXPECT_EQ(ends_, 1);
}

TEST_F(MainWindowTest, ClosingStoresTheIntervalTextAsItStands) {
  Show();
  // The text goes into the store unchecked; the empty list means that no question comes in
  // between.
  Interval()->setText(QStringLiteral("abc"));
  Window().close();
  EXPECT_EQ(Stored("TxtTime"), "abc");
}

TEST_F(MainWindowTest, ClosingWhileABoxIsOpenStopsTheTimersAtOnce) {
  Store("TxtTime", "1");
  AddItems({"one", "two"});
  List()->setCurrentRow(0);
  Button("CmdStart")->click();
  boxes_.choices = {kDiscard};
  // The window is closed and the time passes before the edit box has returned. The timers
  // therefore have to stop in the close itself and cannot wait for the action to unwind. The hook
  // removes itself first because the close's question is a box too and would run it again.
  boxes_.while_open = [this] {
    boxes_.while_open = nullptr;  // the close's question is answered at once
    Window().close();
    clock_.Advance(5000);
  };
  Action("MEditMsg")->trigger();
  EXPECT_EQ(ends_, 1);
  EXPECT_TRUE(sender_.sent.empty());
  clock_.Advance(5000);
  EXPECT_TRUE(sender_.sent.empty());
}

TEST_F(MainWindowTest, CtrlCThenCtrlZGivesTheListBackAndRedoClearsAgain) {
  Show();
  AddItems({"one", "two"});
  List()->setFocus();
  QTest::keyClick(List(), Qt::Key_C, Qt::ControlModifier);
  ASSERT_EQ(List()->count(), 0);
  QTest::keyClick(List(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Items(), (std::vector<std::string>{"one", "two"}));
  // Covers both redo keys, Ctrl+Y and Ctrl+Shift+Z. The undo at the end of each pass brings the
  // items back for the next one.
  for (Qt::KeyboardModifiers redo :
       {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
    const Qt::Key key = redo & Qt::ShiftModifier ? Qt::Key_Z : Qt::Key_Y;
    QTest::keyClick(List(), key, redo);
    EXPECT_EQ(List()->count(), 0) << key;
    QTest::keyClick(List(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Items(), (std::vector<std::string>{"one", "two"})) << key;
  }
}

TEST_F(MainWindowTest, DeleteEditAndLoadAreUndoneInTurn) {
  files_.files[files_.quick_save_path] = "x\r\ny\r\n";
  AddItems({"one", "two"});
  List()->setCurrentRow(0);
  Action("MDelete")->trigger();
  // The delete has left nothing selected, so the edit needs a new selection; row 0 is now "two".
  List()->setCurrentRow(0);
  boxes_.answers = {"TWO"};
  Button("CmdEdit")->click();
  Action("MLoad")->trigger();
  ASSERT_EQ(Items(), (std::vector<std::string>{"TWO", "x", "y"}));
  // From {"TWO", "x", "y"} the undos take back the load as a whole, then the edit, then the
  // delete.
  const std::vector<std::vector<std::string>> back = {{"TWO"}, {"two"}, {"one", "two"}};
  for (const auto& items : back) {
    Action("MUndo")->trigger();
    EXPECT_EQ(Items(), items);
  }
  Action("MUndo")->trigger();  // the items added before are no step of the history
  EXPECT_EQ(Items(), back.back());
  // With all steps undone, the first redo repeats the oldest one, the delete of "one".
  Action("MRedo")->trigger();
  EXPECT_EQ(Items(), (std::vector<std::string>{"two"}));
}

TEST_F(MainWindowTest, UndoWhileSendingChangesTheListTheNextTickReads) {
  Store("Way", "0");
  Store("TxtTime", "1");
  AddItems({"one", "two"});
  Button("CmdStart")->click();
  // Cleared and restored between two ticks. The tick reads the list as it finds it then, so the
  // sending goes on as if nothing had happened.
  Action("MClear")->trigger();
  Action("MUndo")->trigger();
  clock_.Advance(1000);
  EXPECT_EQ(sender_.sent, std::vector<std::string>{"one{ENTER}"});
}

// In this box the keys keep their text meaning, against the rule for the list and the buttons. The
// item still in the list at the end shows that Ctrl+C did not clear it and Ctrl+Z did not reach
// the window's history.
TEST_F(MainWindowTest, InTheIntervalBoxCtrlCCopiesAndCtrlZUndoesTheTyping) {
  Show();
  AddItems({"one"});
  Interval()->setFocus();
  Interval()->selectAll();
  QTest::keyClicks(Interval(), "7");
  Interval()->selectAll();
  QTest::keyClick(Interval(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "7");
  QTest::keyClick(Interval(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Interval()->text(), "5");
  EXPECT_EQ(Items(), std::vector<std::string>{"one"});
}

TEST_F(MainWindowTest, ClosingWithMessagesTheQuickSaveFileLacksAsksFirst) {
  struct Case {
    int answer;
    bool fail_save;
    bool ends;
    const char* file;  // after the answer; nullptr: none written
  };
  // The second row is a save that fails: the user wanted the messages kept, so the window must
  // stay open, just as after Cancel.
  const Case cases[] = {
      {kSave, false, true, "one\r\n"},
      {kSave, true, false, nullptr},
      {kDiscard, false, true, nullptr},
      {kCancel, false, false, nullptr},
  };
  for (const Case& c : cases) {
    window_.reset();
    files_.files.clear();
    files_.fail_writes = c.fail_save;
    boxes_.questions.clear();
    // The counter runs on over all windows of the fixture, so only its change within this pass
    // counts.
    const int ends = ends_;
    Store("TxtTime", "3");
    // Called for its side effect only: it builds the window while TxtTime already holds this
    // pass's value.
    Interval();  // the window, made afresh
    AddItems({"one"});
    boxes_.choices = {c.answer};
    Window().close();
    ASSERT_EQ(boxes_.questions.size(), 1u) << c.answer;
    EXPECT_EQ(boxes_.questions[0].text,
              "The list has messages that the quick-save file does not have. Save the list there "
              "before closing?");
    EXPECT_EQ(boxes_.questions[0].captions,
              (std::vector<std::string>{"Save", "Discard", "Cancel"}));
    EXPECT_EQ(ends_ - ends, c.ends ? 1 : 0) << c.answer;
    if (c.file != nullptr) {
      EXPECT_EQ(files_.files[files_.quick_save_path], c.file);
    } else {
      EXPECT_FALSE(files_.files.contains(files_.quick_save_path)) << c.answer;
    }
    // An attended close leaves the recovery file alone, whatever the answer; that file is for the
    // unattended one.
    EXPECT_FALSE(files_.files.contains(files_.recovery_path));
  }
}

TEST_F(MainWindowTest, CancelledCloseKeepsSendingAsItWas) {
  Store("Way", "0");
  Store("TxtTime", "1");
  AddItems({"one"});
  Button("CmdStart")->click();
  boxes_.choices = {kCancel};
  // One interval passes while the question is open and another after it was cancelled, which makes
  // the two messages expected below.
  boxes_.while_open = [this] { clock_.Advance(1000); };  // a tick while the question is open
  Window().close();
  boxes_.while_open = nullptr;
  clock_.Advance(1000);
  EXPECT_EQ(sender_.sent.size(), 2u);
  EXPECT_EQ(Window().windowTitle(), "Parleon - Started");
  EXPECT_EQ(ends_, 0);
  EXPECT_EQ(Stored("TxtTime"), "1");
}

TEST_F(MainWindowTest, ClosingAsksNothingWhenTheListIsWhatTheFileHolds) {
  // The list matches the file in four ways: empty with no file, just saved, loaded into an empty
  // list, and saved, cleared and brought back by undo. The last shows that the contents decide and
  // not whether there were changes since the save.
  const std::function<void()> ways[] = {
      [] {},
      [this] {
        AddItems({"one"});
        Action("MSave")->trigger();
      },
      [this] {
        files_.files[files_.quick_save_path] = "a\r\nb\r\n";
        Action("MLoad")->trigger();
      },
      [this] {
        AddItems({"one"});
        Action("MSave")->trigger();
        Action("MClear")->trigger();
        Action("MUndo")->trigger();
      },
  };
  for (const auto& way : ways) {
    window_.reset();
    const int ends = ends_;
    way();
    Window().close();
    EXPECT_TRUE(boxes_.questions.empty());
    EXPECT_EQ(ends_ - ends, 1);
  }
}

// The load puts "a" behind "typed", and the file still lacks "typed", so a load must not count as
// having saved the list.
TEST_F(MainWindowTest, ALoadOntoUnsavedMessagesStillAsks) {
  files_.files[files_.quick_save_path] = "a\r\n";
  AddItems({"typed"});
  Action("MLoad")->trigger();
  boxes_.choices = {kCancel};
  Window().close();
  EXPECT_EQ(boxes_.questions.size(), 1u);
}

TEST_F(MainWindowTest, AnUnattendedCloseKeepsTheListForTheNextStart) {
  Store("TxtTime", "4");
  AddItems({"one", "two"});
  // Nobody is there to answer, so no question is shown. The interval is stored as in any close,
  // and the messages go to the recovery file while the quick-save file is not touched.
  Window().CloseUnattended();
  EXPECT_TRUE(boxes_.questions.empty());
  EXPECT_EQ(ends_, 1);
  EXPECT_EQ(Stored("TxtTime"), "4");
  EXPECT_FALSE(files_.files.contains(files_.quick_save_path));

  // Destroying the window and showing a new one stands for the next start, with the same fake
  // files.
  window_.reset();
  Show();
  boxes_.choices = {kPutBack};
  // The offer may come only once events have run, so the test waits for it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return boxes_.questions.size() == 1u; }));
  EXPECT_EQ(boxes_.questions[0].text,
            "Parleon ended last time with messages that were not saved. Put them back into the "
            "list?");
  EXPECT_EQ(boxes_.questions[0].captions, (std::vector<std::string>{"Put Back", "Discard"}));
  EXPECT_EQ(Items(), (std::vector<std::string>{"one", "two"}));
  // The file is emptied and not removed; empty means that there is nothing to offer at the next
  // start.
  EXPECT_EQ(files_.files[files_.recovery_path], "") << "offered once";
  // The list that was put back is a single step of the history, so one undo takes out both items.
  Action("MUndo")->trigger();
  EXPECT_EQ(List()->count(), 0);
}

TEST_F(MainWindowTest, AThrownAwayRecoveryIsOfferedNoMore) {
  // Written by hand in the form that an unattended close leaves, so no earlier window is needed.
  files_.files[files_.recovery_path] = "3:one\n";
  boxes_.choices = {kThrowAway};
  Show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return boxes_.questions.size() == 1u; }));
  EXPECT_EQ(List()->count(), 0);
  EXPECT_EQ(files_.files[files_.recovery_path], "");
}

// The quick-save file already has everything, so there is nothing to recover and no recovery file
// appears.
TEST_F(MainWindowTest, AnUnattendedCloseOfASavedListKeepsNothing) {
  AddItems({"one"});
  Action("MSave")->trigger();
  Window().CloseUnattended();
  EXPECT_FALSE(files_.files.contains(files_.recovery_path));
  EXPECT_EQ(ends_, 1);
}

TEST_F(MainWindowTest, AnUnattendedCloseWhileTheQuestionIsOpenEndsAndKeepsTheList) {
  AddItems({"one"});
  // The unattended close arrives while the first close is still waiting for its answer. It must
  // end the window once, and the outer close must not end it again when its question returns.
  boxes_.while_open = [this] {
    boxes_.while_open = nullptr;
    Window().CloseUnattended();
  };
  Window().close();
  EXPECT_EQ(ends_, 1);
  // An item is kept as its length, a colon, its text and a line feed.
  EXPECT_EQ(files_.files[files_.recovery_path], "3:one\n");
  EXPECT_FALSE(Window().isVisible());
}

TEST_F(MainWindowTest, AComposerOpenedWhileSendingHoldsExactlyWhatTheUserTyped) {
  Store("Way", "0");
  Store("TxtTime", "1");
  Show();
  AddItems({"one"});
  // The sender types where the keyboard focus is, as the real ones do.
  sender_.while_sending = [] {
    QWidget* focused = QApplication::activeWindow();
    // Without an active window the keys would go nowhere, so the fake types only if some widget
    // has the focus.
    if (focused != nullptr && focused->focusWidget() != nullptr) {
      QTest::keyClicks(focused->focusWidget(), "one");
    }
  };
  Button("CmdStart")->click();
  // The start has minimized the window, and it has to be active again before the composer opens
  // over it.
  Window().showNormal();
  Window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  std::string held;
  QTimer::singleShot(0, [&] {
    auto* composer = QApplication::activeModalWidget();
    ASSERT_NE(composer, nullptr);
    composer->activateWindow();
    // Typing begins only when the composer is the active window; from then on a wrongly sent
    // message would land in its text box.
    ASSERT_TRUE(QTest::qWaitFor([composer] { return QApplication::activeWindow() == composer; }));
    auto* text = composer->findChild<QLineEdit*>(QStringLiteral("TxtMsg"));
    QTest::keyClicks(text, "my new msg");
    // Three intervals of one second fall between the two bits of typing. If any of them sent,
    // "one" would stand before the "!".
    clock_.Advance(3500);  // ticks come while the user types
    QTest::keyClicks(text, "!");
    held = text->text().toStdString();
    composer->findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
  });
  Action("MAddMsg")->trigger();
  EXPECT_EQ(held, "my new msg!");
  EXPECT_TRUE(sender_.sent.empty());
  // Back on the main window the message waits on; once the focus has gone elsewhere it is typed
  // once.
  Window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
  // Waits longer than the settling time by a whole interval, so what holds the message back is the
  // focus on the main window and not a pause still running.
  clock_.Advance(kFocusSettleMs + 1000);
  EXPECT_TRUE(sender_.sent.empty());
  Window().showMinimized();
  clock_.Advance(kFocusSettleMs);
  // Only one message comes out, although many intervals have passed: they were not saved up.
  EXPECT_EQ(sender_.sent, std::vector<std::string>{"one{ENTER}"});
}

TEST_F(MainWindowTest, RemembersItsPlaceAndSizeOntoAVisibleScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Moved and enlarged from the default, so a window that ignored the stored place could not match
  // it by chance.
  const QRect place(screen.left() + 40, screen.top() + 50, Window().width() + 30,
                    Window().height() + 20);
  Window().setGeometry(place);
  boxes_.choices = {kDiscard};
  Window().close();
  EXPECT_EQ(Stored("WindowPlace"), QStringLiteral("%1 %2 %3 %4")
                                       .arg(place.x())
                                       .arg(place.y())
                                       .arg(place.width())
                                       .arg(place.height())
                                       .toStdString());
  window_.reset();
  EXPECT_EQ(Window().geometry(), place);

  // Off every screen, or too small: back in the middle, at least the smallest size.
  window_.reset();
  // Far outside any screen, so the position is dropped and the window has to lie within the
  // primary one.
  Store("WindowPlace", "-30000 -30000 900 700");
  const QSize size = Window().size();
  EXPECT_TRUE(screen.contains(Window().geometry())) << "centred";
  window_.reset();
  Store("WindowPlace", "10 10 20 20");
  // A stored 20 by 20 is raised to the smallest size that the window allows.
  EXPECT_EQ(Window().size(), Window().minimumSize());
  EXPECT_GT(size.width(), 0);
}

TEST_F(MainWindowTest, AtItsSmallestSizeTheButtonsAndTheIntervalRowShowWhole) {
  Show();
  Window().resize(Window().minimumSize());
  // The window system may apply the new size later, so the layout is looked at only after it has
  // arrived.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Window().size() == Window().minimumSize(); }));
  EXPECT_LT(Window().minimumWidth(), Window().width() + 1);
  const QRect client = Window().centralWidget()->rect();
  for (const char* name : {"CmdDelete", "CmdEdit", "CmdAddMsg", "CmdStart", "TxtTime", "Label3"}) {
    QWidget* control = Find<QWidget>(name);
    // The controls sit in nested holders, so their place is mapped to the central widget before it
    // is compared with the client area.
    const QRect in_client(control->mapTo(Window().centralWidget(), QPoint(0, 0)), control->size());
    EXPECT_TRUE(client.contains(in_client)) << name;
    // A control can lie within the client area and still be cut off by its own holder; its visible
    // part must be the whole of it.
    EXPECT_TRUE(control->visibleRegion().boundingRect() == control->rect()) << name;
  }
  EXPECT_GT(List()->height(), 0);
}

TEST_F(MainWindowTest, WithADarkPaletteTheIntervalTextStillReadsOnTheAccent) {
  const QPalette light = QApplication::palette();
  QPalette dark = light;
  dark.setColor(QPalette::Base, QColor(0x2D, 0x2D, 0x2D));
  dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
  // Set before the first call of Interval, which builds the window and takes over the colours.
  QApplication::setPalette(dark);
  const QColor text = Interval()->palette().color(QPalette::Text);
  // Put back as soon as the colour is read, because the palette belongs to the whole application
  // and later tests share it.
  QApplication::setPalette(light);
  // White reaches only 3.83 on the accent and the dark palette's own background also stays under
  // 4.5, while black has 5.49. The text therefore needs a colour that the palette's Base does not
  // give.
  EXPECT_GE(ContrastRatio(text, kAccent), 4.5);
  EXPECT_LT(ContrastRatio(QColor(0x2D, 0x2D, 0x2D), kAccent), 4.5) << "the palette's own fails";
}

TEST(ContrastRatioTest, FollowsTheRelativeLuminance) {
  // The ratio is (1 + 0.05) / (0 + 0.05) = 21 for white and black, and the order of the two does
  // not matter. Against one colour, the ratios for white and black multiply to 21, as 3.83 and
  // 5.49 nearly do.
  EXPECT_DOUBLE_EQ(ContrastRatio(Qt::black, Qt::white), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::black), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(kAccent, kAccent), 1.0);
  EXPECT_NEAR(ContrastRatio(Qt::white, kAccent), 3.83, 0.01);
  EXPECT_NEAR(ContrastRatio(Qt::black, kAccent), 5.49, 0.01);
}

TEST_F(MainWindowTest, TheListAndTheIntervalBoxHaveAccessibleNames) {
  EXPECT_EQ(List()->accessibleName(), "Messages");
  EXPECT_EQ(Interval()->accessibleName(), "Message interval in seconds");
}

// The program's own end: every event loop, the dialog's nested one included, returns.
TEST(MainWindowEndTest, ClosingEndsTheProgramFromInsideADialog) {
  Platform platform;
  auto& clock = Install<fakes::FakeClock>(platform.timers);
  auto& backend = Install<FakeSettingsBackend>(platform.settings);
  auto& sender = Install<fakes::FakeKeySender>(platform.key_sender);
  Install<fakes::FakeKeyState>(platform.key_state);
  Install<fakes::FakeFocusWatch>(platform.focus_watch);
  Install<fakes::FakeBoxes>(platform.boxes).choices = {1};  // Discard the unsaved message
  Install<fakes::FakeShell>(platform.shell);
  Install<fakes::FakeRandom>(platform.random);
  Install<fakes::FakeFiles>(platform.files);
  Install<Utf8CodePage>(platform.code_page);
  backend.entries[At("TxtTime")] = "1";
  // Made without an end callback, unlike in the fixture, so that closing takes the program's real
  // way out.
  MainWindow window(platform);
  window.show();
  window.findChild<QListWidget*>(QStringLiteral("MsgList"))->addItem(QStringLiteral("one"));
  bool dialog_returned = false;
  QTimer::singleShot(0, [&] {
    window.findChild<QPushButton*>(QStringLiteral("CmdStart"))->click();
    // Queued before the settings open, because the trigger below blocks; it fires in the dialog's
    // nested loop and closes the main window from there.
    QTimer::singleShot(0, [&] {
      ASSERT_NE(qobject_cast<SettingsDialog*>(QApplication::activeModalWidget()), nullptr);
      window.close();
    });
    window.findChild<QAction*>(QStringLiteral("MSettings"))->trigger();
    // Reached only when the dialog's loop has returned.
    dialog_returned = true;
  });
  // Comes back only if the close has ended the outer loop as well; otherwise the test would hang
  // here.
  QApplication::exec();
  EXPECT_TRUE(dialog_returned);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(backend.entries[At("TxtTime")], "1");
  // Sending had been started and would have typed every second, so ten seconds of silence show
  // that its timers are gone.
  clock.Advance(10'000);
  EXPECT_TRUE(sender.sent.empty());
}

}  // namespace
}  // namespace parleon
