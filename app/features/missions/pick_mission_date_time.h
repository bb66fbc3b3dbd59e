#pragma once

#include <async/task.h>
#include <glibmm/datetime.h>

#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// Asks for a day and then a time of day, each dialog titled `title`, on the organisation's
// clock (`orgTimezoneProvider`), and gives that instant in UTC with seconds zero. Days run from 365 days before now to
// 730 days after; the day dialog opens on `initial` when it lies strictly inside them, else on today, and the time
// dialog on `initial`'s hour and minute (now's without one). None when either dialog is cancelled, or when `context`
// left its window while the day was asked.
fw::Task<std::optional<Glib::DateTime>> pickMissionDateTime(Gtk::Widget& context, fw::ProviderContainer& container,
                                                            std::string title, std::optional<Glib::DateTime> initial);

}  // namespace app
