/*
 * Checks how typing is shared between the portal and XTest. ChooseTypingWay is tested as a plain
 * table; the routing tests then run a PortalOrXTestKeySender over two fake senders that stay busy
 * until FinishTyping is called. A message waits until the one before it is done, and its way is
 * chosen from the layout and the front window at that moment. A stop or a change of focus is
 * followed through the fakes' stop counters.
 */
#include "platform/wayland/portal_or_xtest_key_sender.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/fakes.h"

namespace parleon::wayland {
namespace {

TEST(PortalOrXTestKeySenderTest, OnlyAnX11WindowInFrontGetsXTestAndOnlyForWhatThePortalLacks) {
  // XTest needs both conditions at once: a character the layout lacks and an X11 window in front.
  // An unknown focus is treated like a native window.
  const struct {
    bool layout_types_all;
    FocusKind focus;
    TypingWay way;
  } cases[] = {
      {true, FocusKind::kX11, TypingWay::kPortal},
      {true, FocusKind::kNative, TypingWay::kPortal},
      {true, FocusKind::kUnknown, TypingWay::kPortal},
      {false, FocusKind::kX11, TypingWay::kXTest},
      {false, FocusKind::kNative, TypingWay::kPortal},
      {false, FocusKind::kUnknown, TypingWay::kPortal},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseTypingWay(c.layout_types_all, c.focus), c.way)
        << c.layout_types_all << static_cast<int>(c.focus);
  }
}

// A US-like layout: ASCII only.
class AsciiLayout : public KeysymLayout {
 public:
  void Refresh() override { ++refreshes; }
  // Accepts keysyms up to 0x7e, the tilde, and Return. The accented e is 0xe9, so a text with it
  // counts as not fully typable.
  bool Has(std::uint32_t keysym) const override { return keysym < 0x7f || keysym == 0xff0d; }
  int refreshes = 0;
};

class ToldFocus : public FrontKindWatch {
 public:
  FocusKind Focused() const override { return focus; }
  void SetChangeHandler(std::function<void()> handler) override { changed = std::move(handler); }
  void Change(FocusKind to) {
    // The focus is set before the handler runs, so a handler that asks Focused() gets the new
    // kind. Tests that assign focus directly change it without telling the sender.
    focus = to;
    if (changed) changed();
  }
  FocusKind focus = FocusKind::kUnknown;
  std::function<void()> changed;
};

class PortalOrXTestKeySenderRouting : public testing::Test {
 protected:
  PortalOrXTestKeySenderRouting() {
    auto layout = std::make_unique<AsciiLayout>();
    layout_ = layout.get();
    auto xtest = std::make_unique<fakes::FakeKeySender>();
    xtest_ = xtest.get();
    auto focus = std::make_unique<ToldFocus>();
    focus_ = focus.get();
    sender_ = std::make_unique<PortalOrXTestKeySender>(
        std::move(layout),
        [this](KeysymLayout& layout) -> std::unique_ptr<KeySender> {
          // The portal sender must share the layout the routing decides by, or the two could
          // disagree about what is typable.
          EXPECT_EQ(&layout, layout_);
          auto portal = std::make_unique<fakes::FakeKeySender>();
          portal_ = portal.get();
          return portal;
        },
        std::move(xtest), std::move(focus));
    // Relies on the factory having run inside the constructor above, as portal_ is null until
    // then. Being asynchronous keeps a message in progress until FinishTyping, which lets the
    // tests queue others behind it.
    portal_->asynchronous = xtest_->asynchronous = true;
  }

  AsciiLayout* layout_;
  fakes::FakeKeySender* portal_ = nullptr;
  fakes::FakeKeySender* xtest_;
  ToldFocus* focus_;
  std::unique_ptr<PortalOrXTestKeySender> sender_;
};

TEST_F(PortalOrXTestKeySenderRouting, EachMessageGoesTheWayChosenWhenItStarts) {
  focus_->focus = FocusKind::kX11;
  sender_->Send("plain{ENTER}");
  sender_->Send("caf\u00e9{ENTER}");  // waits its turn
  EXPECT_EQ(portal_->sent, std::vector<std::string>{"plain{ENTER}"});
  EXPECT_TRUE(xtest_->sent.empty());
  EXPECT_TRUE(sender_->Typing());
  portal_->FinishTyping();
  // The accented text starts only now that the portal is done; the layout lacks a character of it
  // and an X11 window is in front, so it goes to XTest.
  EXPECT_EQ(xtest_->sent, std::vector<std::string>{"caf\u00e9{ENTER}"});
  sender_->Send("caf\u00e9 again{ENTER}");
  focus_->focus = FocusKind::kNative;  // by the time it starts, a native window is in front
  xtest_->FinishTyping();
  EXPECT_EQ(portal_->sent.back(), "caf\u00e9 again{ENTER}");
  EXPECT_EQ(xtest_->sent.size(), 1u);
  // At least one refresh for each of the three messages, so a layout switched between messages is
  // noticed.
  EXPECT_GE(layout_->refreshes, 3);
}

TEST_F(PortalOrXTestKeySenderRouting, TellsIdleOnceAllIsTypedAndAStopReachesBothWays) {
  int idles = 0;
  sender_->SetIdleHandler([&idles] { ++idles; });
  focus_->focus = FocusKind::kX11;
  sender_->Send("\u00e9{ENTER}");
  sender_->Send("e{ENTER}");
  xtest_->FinishTyping();
  // XTest is done, but the plain message has just started on the portal, so the sender as a whole
  // is not idle yet.
  EXPECT_EQ(idles, 0);
  EXPECT_TRUE(sender_->Typing());
  portal_->FinishTyping();
  EXPECT_EQ(idles, 1);
  EXPECT_FALSE(sender_->Typing());
  sender_->Send("\u00e9{ENTER}");
  sender_->Send("e{ENTER}");
  sender_->Stop();
  // The portal was not typing at this point, yet the stop reaches it as well.
  EXPECT_EQ(portal_->stops, 1);
  EXPECT_EQ(xtest_->stops, 1);
  xtest_->FinishTyping();
  // The one entry is the plain message typed before the stop.
  EXPECT_EQ(portal_->sent.size(), 1u);  // the waiting message went with the stop
  EXPECT_FALSE(sender_->Typing());
}

TEST_F(PortalOrXTestKeySenderRouting, XTestTypingStopsWhenAnotherWindowComesToTheFront) {
  const struct {
    FocusKind to;
    bool stops;
  } cases[] = {{FocusKind::kX11, false}, {FocusKind::kNative, true}, {FocusKind::kUnknown, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.to));
    // Puts an X11 window in front again, as the pass before may have left another kind there;
    // without it the message would go to the portal.
    focus_->Change(FocusKind::kX11);
    sender_->Send("\u00e9{ENTER}");
    ASSERT_TRUE(xtest_->typing);
    const int stops = xtest_->stops;
    focus_->Change(c.to);
    // The counter adds up over the passes, so the difference is compared. A change that reports
    // X11 again lets the typing go on.
    EXPECT_EQ(xtest_->stops - stops, c.stops ? 1 : 0);
    EXPECT_EQ(portal_->stops, 0);
    xtest_->FinishTyping();
  }
}

}  // namespace
}  // namespace parleon::wayland
