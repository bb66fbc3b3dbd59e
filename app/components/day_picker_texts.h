#pragma once

#include <ui/day_grid.h>

#include <string_view>

namespace app {

// The month, weekday and arrow names of the kit's day grids in the application's
// language, so that a picker never speaks the desktop's language instead. The labels of
// a range picker (start, end, confirm, cancel) are left to its screen.
fw::ui::DateRangeTexts dayPickerTexts(std::string_view language);

}  // namespace app
