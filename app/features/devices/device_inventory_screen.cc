#include "features/devices/device_inventory_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/centred_column.h>
#include <ui/chip.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/load_more_row.h"
#include "components/ops_app_bar.h"
#include "components/pull_list.h"
#include "components/watch_pages.h"
#include "data/devices/device_inventory_providers.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/devices/device_card.h"
#include "features/devices/device_create_sheet.h"
#include "features/devices/device_detail_sheet.h"
#include "features/devices/device_texts.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "devices: ";
constexpr int kContentWidth = 720;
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
  search_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.set_icon_from_icon_name("window-close-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  // The list follows Enter and the clear button, not the typing.
  search_.signal_activate().connect([this] { ref_.rebuild(); });
  search_.signal_icon_release().connect([this](Gtk::EntryIconPosition position, const GdkEventButton*) {
    if (position != Gtk::ENTRY_ICON_SECONDARY) return;
    search_.set_text("");
    ref_.rebuild();
  });
  filters_.set_margin_start(16);
  filters_.set_margin_end(16);
  filters_.set_margin_top(8);
  filters_.pack_start(chipScroller_, Gtk::PACK_SHRINK);
  filters_.pack_start(search_, Gtk::PACK_SHRINK);
  add_.set_name("devices-add");
  add_.set_no_show_all(true);  // only for a manager with an organisation
  add_.set_halign(Gtk::ALIGN_END);
  add_.set_valign(Gtk::ALIGN_END);
  add_.set_margin_end(20);
  add_.set_margin_bottom(20);
  applyFixedStyle(add_, "* { background-color: #F79527; background-image: none; color: #FFFFFF; font-weight: bold; }");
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
  buildList(request());
}

void DeviceInventoryScreen::buildChips(const std::string& language) {
  fw::ui::releaseChildren(chips_);
  for (const char* status : kStatusChips) {
    const std::string value = status;
    auto* chip = Gtk::make_managed<fw::ui::Chip>(value.empty() ? tr("devicesAll", language)
                                                               : deviceStatusLabel(language, value));
    chip->set_name("devices-status-" + (value.empty() ? std::string("all") : value));
    chip->setSelected(value == status_);
    chip->signal_toggled().connect([this, value] {
      status_ = value;  // the selected chip stays selected
      ref_.rebuild();
    });
    chips_.pack_start(*chip, Gtk::PACK_SHRINK);
  }
  chips_.show_all();
}

void DeviceInventoryScreen::buildList(const DeviceRequest& request) {
  const auto found = pages_.find(request);
  const int pages = found == pages_.end() ? 1 : found->second;
  const auto paged = watchPages<GpsDevice>(kPageSize, pages, [&](int n) {
    DeviceRequest page = request;
    page.query.page = n;
    return ref_.watch(devicesProvider(page));
  });
  if (!paged.firstPage.hasValue()) {
    if (paged.firstPage.hasError()) {
      logUnlessCancelled(kLogPrefix, "the trackers did not load", paged.firstPage.exception());
      return list_.display(
          *Gtk::make_managed<LiveError>(container_, [this] { container_.invalidate(devicesProvider); }));
    }
    return list_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  if (paged.rows.empty()) {
    const bool filtered = request.query.status || request.query.search;
    return list_.display(*Gtk::make_managed<LiveEmpty>(container_, filtered ? "devicesNoResults" : "devicesEmpty"));
  }
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(kContentWidth, 12);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(4);
  column.set_margin_bottom(96);  // room for the add button over the last card
  for (const GpsDevice& device : paged.rows) {
    const std::string id = device.id;
    column.pack_start(*Gtk::make_managed<DeviceCard>(container_, router_, device, [this, id] { openDevice(id); }),
                      Gtk::PACK_SHRINK);
  }
  if (paged.hasMore || paged.loadingMore)
    column.pack_start(*Gtk::make_managed<LoadMoreRow>(container_, paged,
                                                      [this, request, pages] {
                                                        pages_[request] = pages + 1;
                                                        ref_.rebuild();
                                                      }),
                      Gtk::PACK_SHRINK);
  list_.display(pullList("devices-list", column, [this, request] { fw::spawn(refresh(this, request), kLogPrefix); }));
}

void DeviceInventoryScreen::openCreate() {
  if (!orgId_ || orgId_->empty()) return;
  showDeviceCreateSheet(*this, container_, *orgId_);
}

void DeviceInventoryScreen::openDevice(const std::string& id) {
  showDeviceSheet(*this, container_, id, manage_, orgId_.value_or(""));
}

fw::Task<void> DeviceInventoryScreen::refresh(DeviceInventoryScreen* self, DeviceRequest request) {
  fw::ProviderContainer* container = &self->container_;
  self->pages_.erase(request);
  container->invalidate(devicesProvider);
  self->ref_.rebuild();
  try {
    fw::Task<std::vector<GpsDevice>> settled =
        awaitSettled(*container, devicesProvider(request), self->lifetime_.cancellable());
    co_await std::move(settled);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the trackers were not refreshed", std::current_exception());
  }
}

}  // namespace app
