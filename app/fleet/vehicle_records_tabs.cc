/*
 * Provides three tabs of the vehicle file, each showing the same "pending" notice in place of
 * records.
 */
#include <gtkmm/label.h>
#include <state/state.h>

#include "core/i18n/locale_provider.h"
#include "core/i18n/tr.h"
#include "fleet/vehicle_file_tabs.h"

namespace app {

namespace {

// A section whose content another part of the fleet registry brings.
Gtk::Widget& pendingRecords(fw::ProviderContainer& container) {
  // The language is read once, not watched, so the label keeps the one it was made in. It is
  // managed: the container it is packed into owns it.
  auto* text = Gtk::make_managed<Gtk::Label>(tr("dfSectionPending", container.read(localeProvider)));
  text->set_name("vf-section-pending");
  text->set_line_wrap(true);
  text->set_valign(Gtk::ALIGN_CENTER);
  return *text;
}

}  // namespace

// The ids go unused, but the signature has to match the function pointer in the vehicle file's
// section table.
Gtk::Widget& vehicleInspectionsTab(fw::ProviderContainer& container, std::string, std::optional<std::string>) {
  return pendingRecords(container);
}
Gtk::Widget& vehicleOdometerTab(fw::ProviderContainer& container, std::string, std::optional<std::string>) {
  return pendingRecords(container);
}
Gtk::Widget& vehicleStatusTab(fw::ProviderContainer& container, std::string, std::optional<std::string>) {
  return pendingRecords(container);
}

}  // namespace app
