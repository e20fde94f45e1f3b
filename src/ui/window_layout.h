#pragma once

#include "ui/twips.h"

namespace parleon {

// The four controls of the main window that follow its size: the outer frame MFr, the list and
// the control panel Frame1 within it, and the panel Pic1 within Frame1.
struct MainWindowLayout {
  TwipsRect mfr, msg_list, frame1, pic1;
  bool operator==(const MainWindowLayout&) const = default;
};

// The places and sizes the window is designed with, before its first layout.
MainWindowLayout DesignLayout();

// Fits the controls to a client area of width x height twips (0 x 0 while minimised). A size that
// would come out negative is refused: that control keeps its size and the steps after it read it.
void LayoutMainWindow(double width, double height, MainWindowLayout& layout);

}  // namespace parleon
