#include "features/devices/device_inventory_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/chip.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/ops_app_bar.h"
#include "components/watch_pages.h"
#include "data/devices/device_inventory_providers.h"
#include "data/orgs/org_providers.h"
#include "features/devices/device_card.h"
#include "features/devices/device_create_sheet.h"
#include "features/devices/device_detail_sheet.h"
#include "features/devices/device_texts.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "devices: ";
const char* const kStatusChips[] = {"", "active", "inactive", "retired"};

std::optional<std::string> unlessEmpty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

DeviceInventoryScreen::DeviceInventoryScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_(opsAppBar("devices-bar", tr("devicesTitle", container.read(localeProvider)))),
      add_(tr("devicesAdd", container.read(localeProvider)), fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("devices-screen");
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  chipScroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  chipScroller_.add(chips_);
  chipScroller_.set_size_request(-1, 48);
  search_.set_name("devices-search");
  search_.set_icon_from_icon_name("window-close-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  followSubmittedSearch(search_, [this] { ref_.rebuild(); });
  filters_.set_margin_start(16);
  filters_.set_margin_end(16);
  filters_.set_margin_top(8);
  filters_.pack_start(chipScroller_, Gtk::PACK_SHRINK);
  filters_.pack_start(search_, Gtk::PACK_SHRINK);
  styleListAddButton(add_, "devices-add");  // only for a manager with an organisation
  add_.signal_clicked().connect([this] { openCreate(); });
  overlay_.add(list_);
  overlay_.add_overlay(add_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(filters_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

DeviceRequest DeviceInventoryScreen::request() const {
  DeviceRequest request;
  request.orgId = orgId_;
  request.query.status = unlessEmpty(status_);
  request.query.search = unlessEmpty(fw::trimmedText(search_.get_text().raw()));
  return request;
}

void DeviceInventoryScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("devicesTitle", language));
  add_.setLabel(tr("devicesAdd", language));
  search_.set_placeholder_text(tr("devicesSearch", language));
  buildChips(language);
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  manage_ = ref_.watch(hasOrgPermissionProvider(std::string("gps.devices.manage")));
  const bool hasOrg = orgId_ && !orgId_->empty();
  add_.set_visible(hasOrg && manage_);
  if (!hasOrg) return list_.display(*Gtk::make_managed<LiveEmpty>(container_, "emptyOrgs"));
  buildList(request(), language);
}

void DeviceInventoryScreen::buildChips(const std::string& language) {
  fillFilterChips(
      chips_, {std::begin(kStatusChips), std::end(kStatusChips)},
      [&](const std::string& value) {
        return value.empty() ? tr("devicesAll", language) : deviceStatusLabel(language, value);
      },
      "devices-status-", status_, [this](const std::string& value) {
        status_ = value;  // the selected chip stays selected
        ref_.rebuild();
      });
}

void DeviceInventoryScreen::buildList(const DeviceRequest& request, const std::string& language) {
  const auto paged = watchPages<GpsDevice>(kPageSize, pages_.of(request), [&](int n) {
    DeviceRequest page = request;
    page.query.page = n;
    return ref_.watch(devicesProvider(page));
  });
  static constexpr PagedListLook kLook{"devices-list", 12,         "devicesEmpty", "devicesNoResults",
                                       nullptr,        kLogPrefix, "the trackers did not load"};
  const bool filtered = request.query.status || request.query.search;
  showPagedList<GpsDevice>(
      list_, container_, paged, filtered, language, kLook,
      {.retry = [this] { container_.invalidate(devicesProvider); },
       .showAll = {},
       .more = pages_.oneMore(request, [this] { ref_.rebuild(); }),
       .pull = [this, request] { fw::spawn(refresh(this, request), kLogPrefix); }},
      [this](const GpsDevice& device) -> Gtk::Widget* {
        const std::string id = device.id;
        return Gtk::make_managed<DeviceCard>(container_, router_, device, [this, id] { openDevice(id); });
      });
}

void DeviceInventoryScreen::openCreate() {
  if (!orgId_ || orgId_->empty()) return;
  showDeviceCreateSheet(*this, container_, *orgId_);
}

void DeviceInventoryScreen::openDevice(const std::string& id) {
  showDeviceSheet(*this, container_, id, manage_, orgId_.value_or(""));
}

fw::Task<void> DeviceInventoryScreen::refresh(DeviceInventoryScreen* self, DeviceRequest request) {
  return refreshPagedList(&self->container_, &devicesProvider, &self->pages_, std::move(request),
                          [self] { self->ref_.rebuild(); }, self->lifetime_.cancellable(), kLogPrefix,
                          "the trackers were not refreshed");
}

}  // namespace app
