#pragma once

namespace fw::ui {

// The desktop's text scale factor from GTK's font resolution (the setting gtk-xft-dpi, in
// 1024ths of a dot per inch) over the 96 dots per inch of a scale of 1; 1 when the
// setting names none.
double textScaleOfXftDpi(int xftDpi);

// The text scale factor of the desktop now.
double desktopTextScale();

}  // namespace fw::ui
