#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "app/desktop_notice.h"
#include "app/make_platform.h"
#include "app/xwayland_focus.h"
#include "platform/common/utf8_code_page.h"
#include "platform/qt/gnome_shortcut.h"
#include "platform/qt/qt_shell.h"
#include "platform/wayland/kglobalaccel_key_state.h"
#include "platform/wayland/kwin_focus.h"
#include "platform/wayland/portal_key_sender.h"
#include "platform/wayland/portal_keyboard.h"
#include "platform/wayland/portal_or_xtest_key_sender.h"
#include "platform/wayland/seat_keymap.h"
#include "platform/wayland/sway_front_window.h"
#include "platform/wayland/sway_key_state.h"
#include "platform/wayland/virtual_keyboard.h"
#include "platform/wayland/wayland_key_sender.h"
#include "platform/x11/focus_catch_up.h"
#include "platform/x11/killed_run.h"
#include "platform/x11/x11_focus_watch.h"
#include "platform/x11/x11_key_sender.h"
#include "platform/x11/x11_key_state.h"
#include "settings/settings_store.h"

namespace parleon {
namespace {

// The command a keyboard shortcut of the desktop's runs to start or stop sending.
std::vector<std::string> ToggleCommand() {
  return {QCoreApplication::applicationFilePath().toStdString(), "--toggle"};
}

bool OnGnome() {
  return QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP"))
      .split(':')
      .contains(QStringLiteral("GNOME"));
}

// Which kind of window is in front, where the desktop tells: KWin through a script of its own,
// GNOME through the active window it keeps on Xwayland.
std::unique_ptr<wayland::FrontKindWatch> StartFrontKindWatch() {
  if (!qEnvironmentVariableIsSet("DISPLAY")) return nullptr;
  if (std::unique_ptr<wayland::FrontKindWatch> kwin = wayland::KWinFocus::Start()) return kwin;
  if (OnGnome()) return XwaylandFocus::Start();
  return nullptr;
}

// The key in a Wayland session: through sway's IPC or KDE's shortcut service, in every window;
// else through Xwayland's key map, while an X11 window has the focus, and "parleon --toggle"
// bound to a shortcut of the desktop's for every window. sway's IPC names the focused window too.
std::unique_ptr<KeyState> WaylandKeyState(DesktopFacts& facts, Boxes& boxes,
                                          std::unique_ptr<FocusWatch>& focus_watch) {
  // sway's IPC can also be lost while running; the key is then what it is without sway.
  DesktopFacts without_sway = facts;
  without_sway.key_heard = KeyHeard::kNowhere;
  if (std::unique_ptr<wayland::SwayKeyState> sway =
          wayland::SwayKeyState::Connect(facts.hotkey, [&boxes, without_sway] {
            ShowDesktopNoticeOnce(boxes, DesktopNoticeText(without_sway));
          })) {
    focus_watch = sway->WatchFocus();
    return sway;
  }
  if (std::unique_ptr<KeyState> kde = wayland::KGlobalAccelKeyState::Connect(facts.hotkey)) {
    return kde;
  }
  const bool xwayland = qEnvironmentVariableIsSet("DISPLAY");
  facts.key_heard = xwayland ? KeyHeard::kX11WindowsOnly : KeyHeard::kNowhere;
  if (!xwayland) return nullptr;
  return std::make_unique<x11::X11KeyState>();
}

// On GNOME, the notice offers to add the shortcut for the start/stop key itself.
AddShortcut ShortcutOffer(const DesktopFacts& facts) {
  // GNOME keeps custom shortcuts where Parleon can add one for the user, with a yes.
  if (facts.key_heard == KeyHeard::kEveryWindow || !OnGnome() || !GnomeShortcut::Available()) {
    return {};
  }
  return [hotkey = facts.hotkey] { return GnomeShortcut::Write(hotkey, ToggleCommand()); };
}

// Through the portal, and through XTest into an X11 window in front (where the desktop says which
// window is) for the characters the layout lacks.
std::unique_ptr<KeySender> PortalTyping(Platform& platform, uint version, Typing& typing) {
  std::unique_ptr<wayland::FrontKindWatch> focus = StartFrontKindWatch();
  std::unique_ptr<KeySender> xtest;
  typing = focus ? Typing::kPortalAndXTest : Typing::kPortal;
  if (focus) xtest = std::make_unique<x11::X11KeySender>(*platform.timers, *platform.boxes);
  // Beside the recovery file, in the per-user state folder.
  const QString token_path = QFileInfo(QString::fromStdString(platform.files->RecoveryPath()))
                                 .dir()
                                 .filePath(QStringLiteral("portal-restore-token"));
  auto portal = [&platform, version,
                 &token_path](wayland::KeysymLayout& layout) -> std::unique_ptr<KeySender> {
    return std::make_unique<wayland::PortalKeySender>(
        std::make_unique<wayland::PortalKeyboard>(version, token_path), layout, *platform.timers,
        *platform.boxes);
  };
  return std::make_unique<wayland::PortalOrXTestKeySender>(wayland::SeatKeymap::Open(), portal,
                                                           std::move(xtest), std::move(focus));
}

// The typing of a Wayland session: through a virtual keyboard, else through the desktop's
// remote-desktop portal (GNOME, KDE Plasma), else into X11 windows through Xwayland only.
std::unique_ptr<KeySender> WaylandTyping(Platform& platform, Typing& typing) {
  if (std::unique_ptr<wayland::VirtualKeyboard> keyboard = wayland::VirtualKeyboard::Open()) {
    return std::make_unique<wayland::WaylandKeySender>(
        std::move(keyboard), wayland::SwayFrontWindow::ForSession(), *platform.timers,
        *platform.boxes, wayland::InputMethod::Open(), x11::FocusCatchUp::Open());
  }
  if (const uint version = wayland::PortalKeyboard::OfferedVersion()) {
    return PortalTyping(platform, version, typing);
  }
  typing = Typing::kX11WindowsOnly;
  return std::make_unique<x11::X11KeySender>(*platform.timers, *platform.boxes);
}

// The session in front picks the backend: a Wayland one where Qt talks to a Wayland compositor
// (see WaylandTyping), the X11 one in an X11 session (or with QT_QPA_PLATFORM=xcb).
// The key comes from the X server in an X11 session (see WaylandKeyState for Wayland).
void ChooseBackend(Platform& platform) {
  DesktopFacts facts;
  // The stored key from the start, not F12 first: the desktop would take F12 from whatever else
  // has it.
  facts.hotkey = SettingsStore(*platform.settings).ReadStartStopKey();
  facts.toggle_command = ToggleCommand().front() + " --toggle";
  if (QGuiApplication::platformName() != "wayland") {
    platform.key_sender = std::make_unique<x11::X11KeySender>(*platform.timers, *platform.boxes);
    platform.key_state = std::make_unique<x11::X11KeyState>();
    // Run through Xwayland (QT_QPA_PLATFORM=xcb), the X server holds only the X11 windows.
    platform.focus_watch =
        std::make_unique<x11::X11FocusWatch>(!qEnvironmentVariableIsSet("WAYLAND_DISPLAY"));
    return;
  }
  platform.key_sender = WaylandTyping(platform, facts.typing);
  // main() adds the toggle command's presses
  platform.key_state = WaylandKeyState(facts, *platform.boxes, platform.focus_watch);
  // Elsewhere Xwayland names its own windows only; without it no window is named.
  if (!platform.focus_watch) platform.focus_watch = std::make_unique<x11::X11FocusWatch>(false);
  ShowDesktopNoticeOnce(*platform.boxes, DesktopNoticeText(facts), ShortcutOffer(facts));
}

}  // namespace

Platform MakePlatform() {
  Platform platform = MakeSharedServices();
  ChooseBackend(platform);
  // Keys held and keycodes remapped by a run killed while typing: undone once the window shows,
  // and before anything is typed.
  platform.key_sender =
      std::make_unique<x11::UndoKilledRunFirst>(std::move(platform.key_sender), *platform.timers);
  platform.code_page = std::make_unique<Utf8CodePage>();
  platform.shell = std::make_unique<QtShell>();
  return platform;
}

}  // namespace parleon
