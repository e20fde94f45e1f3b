#include "ui/window_layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace parleon {

void PrintTo(const TwipsRect& rect, std::ostream* os) {
  *os << rect.left << ", " << rect.top << ", " << rect.width << " x " << rect.height;
}

namespace {

MainWindowLayout LaidOut(double width, double height, MainWindowLayout layout = DesignLayout()) {
  LayoutMainWindow(width, height, layout);
  return layout;
}

// The window as it first opens, with a client area of 7875 x 5745 twips.
MainWindowLayout Opening() { return LaidOut(7875, 5745); }

TEST(WindowLayoutTest, OpeningGeometry) {
  const MainWindowLayout layout = Opening();
  EXPECT_EQ(layout.mfr, (TwipsRect{100, 10, 7675, 5645}));
  EXPECT_EQ(layout.msg_list, (TwipsRect{120, 240, 7375, 3790}));
  EXPECT_EQ(layout.frame1, (TwipsRect{100, 4130, 7475, 1455}));
  EXPECT_EQ(layout.pic1, (TwipsRect{190, 180, 7095, 1035}));
  // The list ends 180 twips short of the frame's right edge, the panel 100 short, and the panel
  // 60 twips above the frame's bottom edge.
  EXPECT_EQ(layout.mfr.width - (layout.msg_list.left + layout.msg_list.width), 180);
  EXPECT_EQ(layout.mfr.width - (layout.frame1.left + layout.frame1.width), 100);
  EXPECT_EQ(layout.mfr.height - (layout.frame1.top + layout.frame1.height), 60);
}

TEST(WindowLayoutTest, LargerClientArea) {
  const MainWindowLayout layout = LaidOut(10000, 8000, Opening());
  EXPECT_EQ(layout.mfr, (TwipsRect{100, 10, 9800, 7900}));
  EXPECT_EQ(layout.msg_list, (TwipsRect{120, 240, 9500, 6045}));
  EXPECT_EQ(layout.frame1, (TwipsRect{100, 6385, 9600, 1455}));
  EXPECT_EQ(layout.pic1, (TwipsRect{1252.5, 180, 7095, 1035}));
}

TEST(WindowLayoutTest, MinimisedKeepsTheLayout) {
  EXPECT_EQ(LaidOut(0, 0, Opening()), Opening());
  // Restoring lays it out afresh.
  EXPECT_EQ(LaidOut(7875, 5745, LaidOut(0, 0, Opening())), Opening());
}

TEST(WindowLayoutTest, TooLowForTheListKeepsItsHeightAndThePanelsPlace) {
  const MainWindowLayout layout = LaidOut(7875, 1900, Opening());
  EXPECT_EQ(layout.mfr, (TwipsRect{100, 10, 7675, 1800}));
  EXPECT_EQ(layout.msg_list, Opening().msg_list);
  EXPECT_EQ(layout.frame1, Opening().frame1);
}

TEST(WindowLayoutTest, ExactlyTallEnoughGivesAnEmptyList) {
  const MainWindowLayout layout = LaidOut(7875, 1955, Opening());
  EXPECT_EQ(layout.msg_list.height, 0);
  EXPECT_EQ(layout.frame1.top, 340);
}

TEST(WindowLayoutTest, NarrowerThanThePanelCentresItWithANegativeLeft) {
  const MainWindowLayout layout = LaidOut(7000, 5745, Opening());
  EXPECT_EQ(layout.frame1.width, 6600);
  EXPECT_EQ(layout.pic1.left, -247.5);
  EXPECT_EQ(layout.pic1.left + layout.pic1.width / 2, layout.frame1.width / 2);
  EXPECT_EQ(layout.msg_list.width, 6500);
}

TEST(WindowLayoutTest, EachRefusedSizeIsSkippedAlone) {
  // Wide enough for MFr but not for Frame1 or the list: those keep their widths, and Pic1 is
  // centred across the width Frame1 kept.
  const MainWindowLayout layout = LaidOut(350, 5745, Opening());
  EXPECT_EQ(layout.mfr.width, 150);
  EXPECT_EQ(layout.frame1.width, Opening().frame1.width);
  EXPECT_EQ(layout.msg_list.width, Opening().msg_list.width);
  EXPECT_EQ(layout.pic1.left, 190);
  EXPECT_EQ(layout.msg_list.height, 3790);
}

}  // namespace
}  // namespace parleon
