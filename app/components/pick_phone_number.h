#pragma once

#include <async/task.h>

#include <optional>

#include "components/phone_contacts.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// The import of a phone number: asks for the source in a sheet over the window of
// `context`, then picks a contact or a recent call. None when the sheet is dismissed,
// when `context` went meanwhile, or when the source gives nothing.
fw::Task<std::optional<PickedContact>> pickPhoneNumberFromDevice(Gtk::Widget& context,
                                                                 fw::ProviderContainer& container);

// The call-history branch alone: reads the recent calls and lets the user choose one in
// a sheet. An empty history shows "phoneImportCallHistoryEmpty" in the snack bar.
fw::Task<std::optional<RecentPhoneCall>> pickRecentPhoneFromHistory(Gtk::Widget& context,
                                                                   fw::ProviderContainer& container);

}  // namespace app
