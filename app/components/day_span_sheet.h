#pragma once

#include <async/task.h>
#include <glibmm/ustring.h>
#include <ui/date_range_picker.h>

#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// Opens the date-range picker `key` between `first` and `last`, on `initial`, in a modal
// sheet titled `title` of the window that `context` is in; gives the chosen span, or none
// when the sheet was dismissed or cancelled. The container must outlive the sheet.
fw::Task<std::optional<fw::ui::DaySpan>> pickDaySpan(Gtk::Widget& context, fw::ProviderContainer& container,
                                                     std::string key, Glib::ustring title,
                                                     fw::ui::DateRangeTexts texts, Glib::Date first, Glib::Date last,
                                                     fw::ui::DaySpan initial);

}  // namespace app
