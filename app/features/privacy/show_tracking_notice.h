#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "features/privacy/consent_context.h"
#include "features/privacy/tracking_notice.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// Opens the notice page over the window that `context` is in and gives the answer once
// it closes: true, false, or none (later, closed, or the window went). Throws
// std::logic_error when `context` is in no window host.
fw::Task<std::optional<bool>> showTrackingNotice(Gtk::Widget& context, const std::string& language,
                                                 const TrackingNotice& notice);

// The consent steps for a widget: pages over its window, messages in its window's snack
// bar, for as long as `alive` (the widget's token) holds.
ConsentContext consentContextFor(Gtk::Widget& widget, fw::ProviderContainer& container, fw::LifetimeToken alive);

}  // namespace app
