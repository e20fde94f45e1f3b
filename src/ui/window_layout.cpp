/*
 * Computes the rectangles of the main window's controls in twips, without touching a widget.
 * DesignLayout gives the starting values, and LayoutMainWindow changes them in place, so its steps
 * depend on their order.
 */
#include "ui/window_layout.h"

namespace parleon {
namespace {

// The toolkit refuses a negative width or height; the control keeps the one it had.
void SetSize(double& size, double value) {
  if (value >= 0) size = value;
}

}  // namespace

MainWindowLayout DesignLayout() {
  return {
      .mfr = {60, 0, 7695, 5295},
      .msg_list = {120, 240, 6735, 2970},
      .frame1 = {180, 3600, 7455, 1455},
      .pic1 = {60, 180, 7095, 1035},
  };
}

void LayoutMainWindow(double width, double height, MainWindowLayout& layout) {
  TwipsRect& mfr = layout.mfr;
  TwipsRect& list = layout.msg_list;
  TwipsRect& frame1 = layout.frame1;
  TwipsRect& pic1 = layout.pic1;
  mfr.left = 100;
  mfr.top = 10;
  SetSize(mfr.height, height - 100);
  SetSize(mfr.width, width - 200);
  SetSize(frame1.width, width - 400);
  // Reads the frame's new height: a window height of 6000 gives 5900, a list of 5900 - 1455 - 400
  // = 4045, and a panel top of 240 + 4045 + 100 = 4385.
  SetSize(list.height, mfr.height - frame1.height - 400);
  SetSize(list.width, mfr.width - 300);
  frame1.top = list.top + list.height + 100;
  frame1.left = 100;
  pic1.left = frame1.width / 2 - pic1.width / 2;
}

}  // namespace parleon
