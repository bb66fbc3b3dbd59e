/*
 * Draws the organisation's tracker list on top of FilteredListScreen. A build watches the language
 * and the manage permission, redraws the chips and goes through showOrganisationList to list the
 * trackers for request(). A chip fetches nothing itself: it changes status_ and asks for a
 * rebuild, whose request then differs. manage_ is kept from the latest build, since opening a card
 * hands it to the tracker's sheet.
 */
#include "features/devices/device_inventory_screen.h"

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/devices/device_inventory_providers.h"
#include "data/orgs/org_providers.h"
#include "features/devices/device_card.h"
#include "features/devices/device_create_sheet.h"
#include "features/devices/device_detail_sheet.h"
#include "features/devices/device_texts.h"

namespace app {

namespace {

// The empty value is the chip for all trackers; status_ starts empty, so that chip is the one
// first selected.
const char* const kStatusChips[] = {"", "active", "inactive", "retired"};

constexpr FilteredListLook kLook{
    "devices-screen",
    "devices-bar",
    "devicesTitle",
    "devices-add",
    "devicesAdd",
    {"devices-list", 12, "devicesEmpty", "devicesNoResults", nullptr, "devices: ", "the trackers did not load"},
    "the trackers were not refreshed"};

}  // namespace

DeviceInventoryScreen::DeviceInventoryScreen(fw::ProviderContainer& container, fw::Router& router)
    : FilteredListScreen(container, router, kLook) {
  search_.set_name("devices-search");
  search_.set_icon_from_icon_name("window-close-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  start({&filterColumn({&search_})});
}

// An empty status_ becomes no status at all, not a filter on ""; with "active" the query carries
// that word.
DeviceRequest DeviceInventoryScreen::request() const {
  DeviceRequest request;
  request.orgId = orgId_;
  request.query.status = unlessEmpty(status_);
  request.query.search = searchText();
  return request;
}

void DeviceInventoryScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  showTexts(language);
  search_.set_placeholder_text(tr("devicesSearch", language));
  buildChips(language);
  // Set before showOrganisationList, whose callback returns manage_, so that it sees the
  // permission of this build and not of the previous one.
  manage_ = ref_.watch(hasOrgPermissionProvider(std::string("gps.devices.manage")));
  if (showOrganisationList([this] { return manage_; })) buildList(request(), language);
}

void DeviceInventoryScreen::buildChips(const std::string& language) {
  fillFilterChips(
      chips_, {std::begin(kStatusChips), std::end(kStatusChips)},
      [&](const std::string& value) {
        return value.empty() ? tr("devicesAll", language) : deviceStatusLabel(language, value);
      },
      "devices-status-", status_,
      [this](const std::string& value) {
        status_ = value;  // the selected chip stays selected
        ref_.rebuild();
      });
}

void DeviceInventoryScreen::buildList(const DeviceRequest& request, const std::string& language) {
  showPages<GpsDevice>(
      devicesProvider, pages_, request, kPageSize, [](DeviceRequest& page, int n) { page.query.page = n; },
      request.query.status || request.query.search, language, {},
      [this](const GpsDevice& device) -> Gtk::Widget* {
        // The id is copied into the click handler, which may outlive the device passed here by
        // reference.
        const std::string id = device.id;
        return Gtk::make_managed<DeviceCard>(container_, router_, device, [this, id] { openDevice(id); });
      });
}

void DeviceInventoryScreen::openCreate() {
  // The adding sheet needs an organisation, so with none, or an empty id, nothing opens.
  if (!orgId_ || orgId_->empty()) return;
  showDeviceCreateSheet(*this, container_, *orgId_);
}

void DeviceInventoryScreen::openDevice(const std::string& id) {
  showDeviceSheet(*this, container_, id, manage_, orgId_.value_or(""));
}

fw::Task<void> DeviceInventoryScreen::refresh(DeviceInventoryScreen* self, DeviceRequest request) {
  return self->refreshPages(devicesProvider, self->pages_, std::move(request));
}

}  // namespace app
