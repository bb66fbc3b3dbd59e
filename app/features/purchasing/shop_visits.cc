/*
 * Draws the shops compared for one request and lets an editor add or remove them. build() redraws
 * the whole section from shopVisitsProvider. A visit is not added or dropped locally: adding() and
 * removing() call the supply API, then invalidate that provider so that the new list comes back
 * through build(). Adding goes in order through the dialog, an optional position and the request.
 * The section can be destroyed during any of these waits, so the coroutines copy the request id
 * and container pointer first and test the lifetime token before touching the section again.
 */
#include "features/purchasing/shop_visits.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/action_button.h>
#include <ui/card.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <any>
#include <charconv>
#include <cmath>
#include <system_error>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_tiles.h"
#include "components/url_opener_provider.h"
#include "data/device/location_service_provider.h"
#include "data/supply/flow_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_providers.h"

namespace app::supply {

namespace {

constexpr const char* kLogPrefix = "shop visits: ";
constexpr const char* kConfirm = "confirm";

// The position where the buyer stands, when the user allows it; none on any refusal or
// failure, which is not reported.
fw::Task<std::optional<GeoPosition>> hereIfAllowed(std::shared_ptr<LocationService> location) {
  try {
    // A null service or a refusal leaves quietly, while a throw from either wait is logged and
    // falls through to the last co_return. The visit then goes on without a position.
    if (!location) co_return std::nullopt;
    fw::Task<UserLocationStatus> asking = location->requestPermission();
    if (co_await std::move(asking) != UserLocationStatus::granted) co_return std::nullopt;
    fw::Task<GeoPosition> fixing = location->getCurrent();
    co_return co_await std::move(fixing);
  } catch (...) {
    fw::logFailure(kLogPrefix, "no position for the visit", std::current_exception());
  }
  co_return std::nullopt;
}

// What the dialog hands back: the name already trimmed, the price as readPrice read it, not
// rounded.
struct NewVisit {
  std::string name;
  double price = 0;
};

// The add dialog: the shop name (2 characters or more once trimmed) and the offered price
// (a number by readPrice); none when cancelled or dismissed.
fw::Task<std::optional<NewVisit>> askVisit(Gtk::Widget* context, std::string language) {
  auto* host = fw::ui::WindowHost::of(*context);
  // Without a host window there is nowhere to open the dialog, which counts as a cancel. The
  // context is not used past this point, so it need not outlive the wait.
  if (!host) co_return std::nullopt;
  fw::ui::AlertDialog& dialog = host->openDialog("shop-add-dialog", tr("shopAdd", language), "");
  auto& fields = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto& nameLabel = *Gtk::make_managed<Gtk::Label>(tr("flowShop", language));
  nameLabel.set_halign(Gtk::ALIGN_START);
  auto& name = *Gtk::make_managed<Gtk::Entry>();
  name.set_name("shop-add-name");
  name.set_activates_default(false);
  auto& priceLabel = *Gtk::make_managed<Gtk::Label>(tr("shopPrice", language));
  priceLabel.set_halign(Gtk::ALIGN_START);
  auto& priceRow = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto& price = *Gtk::make_managed<Gtk::Entry>();
  price.set_name("shop-add-price");
  price.set_direction(Gtk::TEXT_DIR_LTR);
  price.set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  // The row and its entry stay left to right in a right-to-left language too, so the number keeps
  // its currency after it.
  priceRow.set_direction(Gtk::TEXT_DIR_LTR);
  priceRow.pack_start(price, Gtk::PACK_EXPAND_WIDGET);
  priceRow.pack_start(*Gtk::make_managed<Gtk::Label>("DA"), Gtk::PACK_SHRINK);
  fields.pack_start(nameLabel, Gtk::PACK_SHRINK);
  fields.pack_start(name, Gtk::PACK_SHRINK);
  fields.pack_start(priceLabel, Gtk::PACK_SHRINK);
  fields.pack_start(priceRow, Gtk::PACK_SHRINK);
  fields.show_all();
  dialog.setContent(fields);
  dialog.addButton("cancel", tr("cancel", language));
  fw::ui::ActionButton& confirm =
      dialog.addButton(kConfirm, tr("supConfirm", language), fw::ui::ActionButton::Kind::filled);
  // Glib::ustring counts characters, not bytes: "é" takes two bytes in UTF-8 but is one character,
  // so alone it is too short. The price test asks only whether readPrice gave a number, so 0
  // passes.
  const auto refresh = [&confirm, &name, &price] {
    confirm.set_sensitive(Glib::ustring(fw::trimmedText(name.get_text().raw())).size() >= 2 &&
                          readPrice(price.get_text().raw()));
  };
  // Run once by hand, because the empty fields send no change signal when the dialog opens;
  // confirm thus starts disabled.
  refresh();
  name.signal_changed().connect(refresh);
  price.signal_changed().connect(refresh);
  std::optional<NewVisit> answer;
  // The handler writes into this coroutine's frame by reference, which holds because the frame
  // stays alive until the dialog has closed. Both fields are checked again here, so a confirm with
  // a bad field gives no answer, just like a cancel.
  dialog.signalResponse().connect([&answer, &name, &price](const std::string& response) {
    if (response != kConfirm) return;
    const auto read = readPrice(price.get_text().raw());
    const std::string trimmed = fw::trimmedText(name.get_text().raw());
    if (read && Glib::ustring(trimmed).size() >= 2) answer = NewVisit{trimmed, *read};
  });
  dialog.focusPanel();
  // Comes after focusPanel() so that the name field ends up with the focus.
  name.grab_focus();
  fw::Task<std::any> closing = modalClosed(dialog);
  co_await std::move(closing);
  co_return answer;
}

}  // namespace

// Works on a trimmed copy. A comma is taken for a decimal point, not a thousands mark: "1,500.50"
// becomes "1.500.50", the parse stops at the second point, and the result is none.
std::optional<double> readPrice(std::string_view text) {
  std::string value = fw::trimmedText(text);
  for (char& c : value)
    if (c == ',') c = '.';
  // from_chars takes a leading "-" but no "+", so one "+" is dropped first: "+12,5" is read as
  // 12.5.
  if (!value.empty() && value.front() == '+') value.erase(0, 1);
  if (value.empty() || value.front() == '+') return std::nullopt;
  double read = 0;
  const char* end = value.data() + value.size();
  // The fixed format refuses exponents: in "1e3" the parse stops after the 1, short of the end,
  // which gives none. from_chars also reads "inf" and "nan", hence the isfinite test.
  const auto [stop, error] = std::from_chars(value.data(), end, read, std::chars_format::fixed);
  if (error != std::errc() || stop != end || !std::isfinite(read)) return std::nullopt;
  return read;
}

std::string shortestNumber(double value) {
  char buffer[64];
  // to_chars ignores the locale and writes no terminating zero, so the string is cut at the
  // returned end.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::string geoUri(double latitude, double longitude) {
  // The comma can only part the two coordinates, since shortestNumber writes "." for decimals in
  // every locale.
  const std::string place = shortestNumber(latitude) + "," + shortestNumber(longitude);
  return "geo:" + place + "?q=" + place;
}

std::string wholeNumber(double value) {
  // std::round(-0.4) gives -0.0, which equals 0 but would print with its sign, so it is replaced
  // by a plain 0.0. A value of 1234.5 becomes 1235.
  const double rounded = std::round(value);
  return shortestNumber(rounded == 0 ? 0.0 : rounded);
}

std::string wholeDinars(double price) { return wholeNumber(price) + " DA"; }

fw::Json shopVisitBody(std::string_view shopName, double offeredPrice, const std::optional<GeoPosition>& position) {
  fw::Json body = fw::Json::object();
  body["shopName"] = fw::trimmedText(shopName);
  body["offeredPrice"] = offeredPrice;
  if (position) {
    body["latitude"] = position->latitude;
    body["longitude"] = position->longitude;
  }
  return body;
}

// ref_ is the last member declared, so everything build() uses exists before it and is destroyed
// after it. Keep it last when adding members.
ShopVisitsSection::ShopVisitsSection(fw::ProviderContainer& container, std::string requestId, bool editable, Pick pick)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      requestId_(std::move(requestId)),
      editable_(editable),
      pick_(std::move(pick)),
      ref_(container, [this] { build(); }) {
  set_name("shop-visits");
  ref_.rebuild();
}

void ShopVisitsSection::build() {
  // Both watches run before the early return below, so a section hidden for lack of visits still
  // hears of new ones.
  const std::string language = ref_.watch(localeProvider);
  const auto loaded = ref_.watch(shopVisitsProvider(requestId_));
  // A state that is still loading or has no value leaves shown_ as it was, which keeps the earlier
  // cards on screen during a reload.
  if (loaded.hasValue() && !loaded.isLoading()) shown_ = loaded.requireValue();
  // get_children() returns a separate vector, so removing children does not disturb the loop.
  for (Gtk::Widget* child : get_children()) Gtk::Box::remove(*child);
  // Shown by this section alone, so that a parent's show_all cannot bring it back empty.
  set_no_show_all(true);
  if (shown_.empty() && !editable_) {
    hide();
    return;
  }
  pack_start(clippedLabel(tr("shopTitle", language), 1, "font-size: 15pt; font-weight: 800;"), Gtk::PACK_SHRINK);
  // The "cheapest" mark goes by position: no prices are compared here, so it relies on the
  // provider's order. A single visit has nothing to be compared with and gets no mark.
  for (std::size_t i = 0; i < shown_.size(); ++i)
    pack_start(card(shown_[i], i == 0, shown_.size() >= 2, language), Gtk::PACK_SHRINK);
  if (editable_) {
    auto& addButton = *Gtk::make_managed<Gtk::Button>();
    addButton.set_name("shop-add");
    addButton.get_style_context()->add_class(fw::ui::style::outlined);
    auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    // While a visit is being located and sent, the button shows a spinner and takes no clicks.
    if (adding_) {
      auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
      spinner.start();
      content.pack_start(spinner, Gtk::PACK_SHRINK);
    } else {
      content.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::building2), Gtk::PACK_SHRINK);
    }
    content.pack_start(*Gtk::make_managed<Gtk::Label>(tr("shopAdd", language)), Gtk::PACK_SHRINK);
    content.set_halign(Gtk::ALIGN_CENTER);
    addButton.add(content);
    addButton.set_sensitive(!adding_);
    addButton.signal_clicked().connect([this] { add(); });
    pack_start(addButton, Gtk::PACK_SHRINK);
  }
  // With no_show_all set, show_all() on the section itself would do nothing, so each child is
  // shown in turn and then the section.
  for (Gtk::Widget* child : get_children()) child->show_all();
  show();
}

// Builds one card from scratch on each build(). The handlers capture copies of the visit or its
// id, because the reference points into shown_, which a later build() can replace.
Gtk::Widget& ShopVisitsSection::card(const ShopVisit& visit, bool first, bool cheapest, const std::string& language) {
  const std::string base = "shop-visit-" + visit.id;
  auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_HORIZONTAL, 8);
  card.set_name(base);
  auto& tap = *Gtk::make_managed<Gtk::Button>();
  tap.set_name(base + "-pick");
  tap.set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(tap, "button { padding: 0; }");
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& name = clippedLabel(visit.shopName, 1, "font-weight: 700;");
  name.set_name(base + "-name");
  texts.pack_start(name, Gtk::PACK_SHRINK);
  const bool marked = first && cheapest;
  auto& price = clippedLabel(wholeDinars(visit.offeredPrice) + (marked ? " · " + tr("shopCheapest", language) : ""), 1,
                             marked ? "color: #16A34A; font-weight: 700;" : "color: #6B7280;");
  price.set_name(base + "-price");
  texts.pack_start(price, Gtk::PACK_SHRINK);
  tap.add(texts);
  tap.signal_clicked().connect([this, visit] {
    if (pick_) pick_(visit);
  });
  card.pack_start(tap, Gtk::PACK_EXPAND_WIDGET);
  if (visit.latitude && visit.longitude) {
    auto& map = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::mapPin, tr("shopOnMap", language));
    map.set_name(base + "-map");
    map.signal_clicked().connect([this, visit] { openMap(visit); });
    card.pack_start(map, Gtk::PACK_SHRINK);
  }
  if (editable_) {
    auto& drop = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::x, tr("shopRemove", language));
    drop.set_name(base + "-remove");
    drop.signal_clicked().connect([this, id = visit.id] { removeVisit(id); });
    card.pack_start(drop, Gtk::PACK_SHRINK);
  }
  return card;
}

void ShopVisitsSection::openMap(const ShopVisit& visit) {
  if (!visit.latitude || !visit.longitude) return;
  // The coordinates are turned into text now, so the coroutine holds its own address and needs no
  // visit.
  fw::spawn(opening(this, lifetime_.token(), geoUri(*visit.latitude, *visit.longitude)), kLogPrefix);
}

// Static, with the section passed as a pointer, so that the token decides whether self may still
// be used after the wait.
fw::Task<void> ShopVisitsSection::opening(ShopVisitsSection* self, fw::LifetimeToken alive, std::string uri) {
  bool opened = false;
  try {
    fw::Task<bool> launching = self->container_.read(urlOpenerProvider)(uri);
    opened = co_await std::move(launching);
    if (!opened) fw::debugLog(kLogPrefix, "no application took the place");
  } catch (...) {
    fw::logFailure(kLogPrefix, "the map did not open", std::current_exception());
  }
  // A false result and an exception both leave opened false and end in the same message, unless
  // the section is gone.
  if (!alive || opened) co_return;
  showSupplySnack(*self, tr("shopMapFailed", self->container_.read(localeProvider)), true);
}

void ShopVisitsSection::add() {
  // add() is public, so the disabled button alone would not keep out a second call during sending
  // or a call on a read-only section.
  if (adding_ || !editable_) return;
  fw::spawn(adding(this, lifetime_.token()), kLogPrefix);
}

// The language, container and request id are taken before the first wait. The container outlives
// the section, so its pointer stays usable when self is not.
fw::Task<void> ShopVisitsSection::adding(ShopVisitsSection* self, fw::LifetimeToken alive) {
  const std::string language = self->container_.read(localeProvider);
  fw::ProviderContainer* container = &self->container_;
  const std::string requestId = self->requestId_;
  fw::Task<std::optional<NewVisit>> asking = askVisit(self, language);
  const std::optional<NewVisit> visit = co_await std::move(asking);
  if (!visit || !alive) co_return;
  // Set only once the dialog has given a visit, so a cancel leaves the button as it was.
  self->adding_ = true;
  self->ref_.rebuild();
  fw::Task<std::optional<GeoPosition>> locating = hereIfAllowed(container->read(locationServiceProvider));
  const std::optional<GeoPosition> here = co_await std::move(locating);
  if (!alive) co_return;
  // The exception is kept rather than handled in the catch, so that success and failure share the
  // steps below that clear adding_ and redraw.
  std::exception_ptr failure;
  try {
    fw::Task<void> sending =
        container->read(supplyApiProvider)
            ->addShopVisit(requestId, shopVisitBody(visit->name, visit->price, here), alive.cancellable());
    co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  // Comes before the token test: the visit is stored, so the list must be reloaded for other
  // watchers even if this section is gone.
  if (!failure) container->invalidate(shopVisitsProvider(requestId));
  if (!alive) co_return;
  if (failure) {
    fw::logFailure(kLogPrefix, "the visit was not added", failure);
    showSupplySnack(*self, supplyErrorText(language, failure), true);
  }
  self->adding_ = false;
  self->ref_.rebuild();
}

void ShopVisitsSection::removeVisit(const std::string& visitId) {
  fw::spawn(removing(this, lifetime_.token(), visitId), kLogPrefix);
}

// Works like adding() but has no busy state; the card stays in place until the reloaded list
// arrives.
fw::Task<void> ShopVisitsSection::removing(ShopVisitsSection* self, fw::LifetimeToken alive, std::string visitId) {
  const std::string language = self->container_.read(localeProvider);
  fw::ProviderContainer* container = &self->container_;
  const std::string requestId = self->requestId_;
  try {
    fw::Task<void> sending =
        container->read(supplyApiProvider)->removeShopVisit(requestId, visitId, alive.cancellable());
    co_await std::move(sending);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // If the section is gone, the failure is neither logged nor shown. Returning from the catch
    // also skips the reload, since the list has not changed.
    if (!alive) co_return;
    fw::logFailure(kLogPrefix, "the visit was not removed", failure);
    showSupplySnack(*self, supplyErrorText(language, failure), true);
    co_return;
  }
  // Uses only the copied pointer and id, so it needs no token test.
  container->invalidate(shopVisitsProvider(requestId));
}

}  // namespace app::supply
