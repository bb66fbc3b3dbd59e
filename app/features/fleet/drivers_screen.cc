/*
 * Shows the organisation's drivers as a searchable list and lets the user open, add, edit and
 * delete them as far as the rights allow. The constructor sets up the fixed frame once; build()
 * then fills the slot with one of loading, error, an empty text or the cards, and it runs again
 * for each change of the search text. Clicks start dialogFlow() or deleteFlow(), coroutines that
 * wait for the user or the server and check after each wait that the screen still exists. After a
 * successful change they invalidate the driver list, which build() watches.
 */
#include "features/fleet/drivers_screen.h"

#include <async/spawn.h>
#include <gtkmm/scrolledwindow.h>
#include <http/url_encoding.h>
#include <router/router.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/app_bar.h>
#include <ui/card.h>
#include <ui/centred_column.h>
#include <ui/color.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <any>
#include <chrono>

#include "base/api/api_failure.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/confirm_fleet_action.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/modal_closed.h"
#include "components/ops_app_bar.h"
#include "components/theme/ops_dark.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/fleet_writes.h"
#include "data/fleet/truck_label.h"
#include "data/orgs/org_providers.h"
#include "features/fleet/driver_dialog.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr fw::ui::Color kDeleteRed = fw::ui::Color::rgb(0xEF4444);
constexpr fw::ui::Color kSubtitleGrey = fw::ui::Color::rgb(0x94A3B8);
constexpr auto kSavedFor = std::chrono::seconds(4);
// Twice as long as the plain notice, because the invitation text is appended to the "saved" text.
constexpr auto kInvitedFor = std::chrono::seconds(8);

// Goes through Glib::ustring so that letters outside ASCII are lowered too. The query and the
// texts it is compared with must both pass through here, or they would not match.
std::string lowered(const std::string& text) { return Glib::ustring(text).lowercase().raw(); }

// Falls back to the id, so a driver without a name can still be told apart in the list and in the
// delete question.
std::string titleOf(const Driver& driver) { return driver.name.empty() ? driver.id : driver.name; }

// The account e-mail and the vehicles, a line each when there is one.
std::string subtitleOf(const Driver& driver) {
  std::vector<std::string> lines;
  if (driver.accountEmail && !driver.accountEmail->empty()) lines.push_back(*driver.accountEmail);
  std::string vehicles;
  // The separator is added only once there is text before it: labels "A" and "B" give "A / B", and
  // a single vehicle gives just its label.
  for (const DriverVehicle& v : driver.vehicles)
    vehicles += (vehicles.empty() ? "" : " / ") + truckLabel(v.name, v.plate, v.id);
  if (!vehicles.empty()) lines.push_back(vehicles);
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// `what` must not be empty, because an empty text is found at every position and the loop would
// not end.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  // The search goes on behind the inserted text, so a replacement that itself contains `what` is
  // not replaced again.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// May be null. dialogFlow() then opens nothing, while deleteFlow() still deletes but shows no
// message.
fw::ui::WindowHost* hostOf(Gtk::Widget& widget) { return fw::ui::WindowHost::of(widget); }

}  // namespace

DriversScreen::DriversScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_(opsAppBar("drivers-bar", tr("driversTitle", container.read(localeProvider)),
                     OpsAppBarParts{{}, nullptr, &search_, tr("routeBack", container.read(localeProvider))})),
      add_("", fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("drivers-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  search_.set_name("drivers-search");
  search_.set_hexpand(true);
  search_.set_margin_start(12);
  search_.set_margin_end(12);
  search_.set_margin_bottom(8);
  search_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.signal_changed().connect([this] {
    // The query is stored trimmed and lowered, as matching() expects: "  Ali " becomes "ali".
    // Spaces alone give an empty query and so the whole list.
    query_ = lowered(fw::trimmedText(search_.get_text().raw()));
    ref_.rebuild();
  });
  add_.set_name("drivers-add");
  add_.set_halign(Gtk::ALIGN_END);
  add_.set_valign(Gtk::ALIGN_END);
  add_.set_margin_end(20);
  add_.set_margin_bottom(20);
  add_.signal_clicked().connect([this] { openDialog(std::nullopt); });
  // Keeps show_all_children() below from revealing the button to someone without the right;
  // build() alone decides whether it is visible.
  add_.set_no_show_all(true);
  slot_.set_vexpand(true);
  overlay_.add(slot_);
  overlay_.add_overlay(add_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  opsDark(*this);
  show_all_children();
  // Comes last, since build() works on the bar, the button and the slot set up above.
  ref_.rebuild();
}

DriversScreen::~DriversScreen() = default;

// Expects a query already lowered and looks for it anywhere in the name or the id, so "ali" also
// finds "Khalil". The order of the drivers is kept.
std::vector<Driver> DriversScreen::matching(const std::vector<Driver>& drivers, const std::string& query) {
  if (query.empty()) return drivers;
  std::vector<Driver> found;
  for (const Driver& d : drivers)
    if (lowered(d.name).find(query) != std::string::npos || lowered(d.id).find(query) != std::string::npos)
      found.push_back(d);
  return found;
}

// The old content is released first, so the slot holds one child at a time. New GTK 3 widgets
// start hidden, hence the show_all().
void DriversScreen::display(Gtk::Widget& content) {
  fw::ui::releaseChildren(slot_);
  slot_.pack_start(content, Gtk::PACK_EXPAND_WIDGET);
  content.show_all();
}

// The watches all come before the first return, so the screen depends on the same values whether
// it ends in an error, an empty text or the list.
void DriversScreen::build() {
  language_ = ref_.watch(localeProvider);
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  const bool canCreate = ref_.watch(driverPermissionProvider("drivers.create"));
  const bool canUpdate = ref_.watch(driverPermissionProvider("drivers.update"));
  const bool canDelete = ref_.watch(driverPermissionProvider("drivers.delete"));
  const bool canRead = ref_.watch(hasOrgPermissionProvider("drivers.read"));
  bar_.setTitle(tr("driversTitle", language_));
  search_.set_placeholder_text(tr("driversSearch", language_));
  add_.set_tooltip_text(tr("driversAdd", language_));
  add_.set_visible(canCreate);
  // The right makes the button visible, but without an organisation it cannot be pressed.
  add_.set_sensitive(orgId_ && !orgId_->empty());

  const fw::AsyncValue<std::vector<Driver>> drivers = ref_.watch(driversProvider(orgId_));
  // An error replaces the list only when there is nothing to show; with earlier drivers at hand
  // the list stays.
  if (drivers.hasError() && !drivers.hasValue()) {
    // Copied for the retry button, which asks again for the organisation whose list failed even if
    // the current one has changed since.
    const std::optional<std::string> orgId = orgId_;
    return display(
        *Gtk::make_managed<LiveError>(container_, [this, orgId] { container_.invalidate(driversProvider(orgId)); }));
  }
  if (!drivers.hasValue()) return display(*Gtk::make_managed<LiveLoading>(container_));
  const std::vector<Driver>& all = drivers.requireValue();
  // Tested before the search, so an organisation without drivers is not reported as a search
  // without a match. The text depends on whether the user may add one.
  if (all.empty())
    return display(*Gtk::make_managed<LiveEmpty>(container_, canCreate ? "driversEmpty" : "driversEmptyReadOnly"));
  const std::vector<Driver> shown = matching(all, query_);
  if (shown.empty()) return display(*Gtk::make_managed<LiveEmpty>(container_, "driversEmptySearch"));

  auto* column = Gtk::make_managed<fw::ui::CentredColumn>(kMaxWidth, 10);
  column->set_name("drivers-list");
  column->set_margin_top(12);
  column->set_margin_bottom(88);  // the add button never hides the last card
  for (const Driver& driver : shown)
    column->pack_start(cardOf(driver, canUpdate, canDelete, canRead), Gtk::PACK_SHRINK);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*column);
  display(*scroller);
}

// The whole card is one button that opens the driver's file, with the edit and delete buttons
// packed inside it. The names of its parts build on the driver's id: "driver-7" has
// "driver-7-title" and "driver-7-edit".
Gtk::Widget& DriversScreen::cardOf(const Driver& driver, bool canUpdate, bool canDelete, bool canRead) {
  const std::string key = "driver-" + driver.id;
  auto* press = Gtk::make_managed<Gtk::Button>();
  press->set_name(key);
  press->set_relief(Gtk::RELIEF_NONE);
  press->set_margin_start(12);
  press->set_margin_end(12);
  auto* card = Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* badge = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::badge);
  badge->set_valign(Gtk::ALIGN_CENTER);
  card->pack_start(*badge, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* title = Gtk::make_managed<Gtk::Label>(titleOf(driver));
  title->set_name(key + "-title");
  title->set_xalign(0.0f);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(*title, "* { font-weight: 700; }");
  texts->pack_start(*title, Gtk::PACK_SHRINK);
  const std::string subtitle = subtitleOf(driver);
  if (!subtitle.empty()) {
    auto* lines = Gtk::make_managed<Gtk::Label>(subtitle);
    lines->set_name(key + "-subtitle");
    lines->set_xalign(0.0f);
    lines->set_lines(2);
    lines->set_ellipsize(Pango::ELLIPSIZE_END);
    applyFixedStyle(*lines, "* { color: " + kSubtitleGrey.css() + "; font-size: 13px; }");
    texts->pack_start(*lines, Gtk::PACK_SHRINK);
  }
  texts->set_valign(Gtk::ALIGN_CENTER);
  card->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  if (canUpdate) {
    auto* edit = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::pencil, tr("driversRename", language_));
    edit->set_name(key + "-edit");
    edit->set_valign(Gtk::ALIGN_CENTER);
    // The handler keeps its own copy of the driver, because the list is local to build() and is
    // gone by the time of a click.
    edit->signal_clicked().connect([this, driver] { openDialog(driver); });
    card->pack_start(*edit, Gtk::PACK_SHRINK);
  }
  if (canDelete) {
    auto* remove = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::trash2, tr("gfDelete", language_));
    remove->set_name(key + "-delete");
    remove->set_valign(Gtk::ALIGN_CENTER);
    applyFixedStyle(remove->icon(), "* { color: " + kDeleteRed.css() + "; }");
    remove->signal_clicked().connect([this, driver] { askToDelete(driver); });
    card->pack_start(*remove, Gtk::PACK_SHRINK);
  }
  // The eye marks a card without any action of its own; having just one of the two rights is
  // enough to leave it out.
  if (!canUpdate && !canDelete) {
    auto* readOnly = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::eye);
    readOnly->set_name(key + "-readonly");
    readOnly->set_valign(Gtk::ALIGN_CENTER);
    card->pack_start(*readOnly, Gtk::PACK_SHRINK);
  }
  press->add(*card);
  press->signal_clicked().connect([this, canRead, id = driver.id] {
    // The ids "." and ".." have a meaning of their own in a path: "/more/drivers/.." would lead to
    // "/more/" and not to a driver. The card still looks the same without the read right, but
    // pressing it does nothing.
    if (!canRead || id.empty() || id == "." || id == "..") return;
    // An empty route means that none could be made for this id, and then nothing is opened.
    if (const std::string route = recordRoute("/more/drivers/", id); !route.empty()) router_.push(route);
  });
  return *press;
}

// No driver means adding, a driver means editing. The organisation is fixed when the dialog opens,
// as an empty text if there is none.
void DriversScreen::openDialog(std::optional<Driver> driver) {
  fw::spawn(dialogFlow(this, lifetime_.token(), orgId_.value_or(""), std::move(driver)), "drivers dialog: ");
}

void DriversScreen::askToDelete(const Driver& driver) {
  fw::spawn(deleteFlow(this, lifetime_.token(), driver), "drivers delete: ");
}

fw::Task<void> DriversScreen::dialogFlow(DriversScreen* self, fw::LifetimeToken alive, std::string orgId,
                                         std::optional<Driver> driver) {
  fw::ui::WindowHost* host = hostOf(*self);
  if (!host) co_return;
  auto& dialog = *Gtk::make_managed<DriverDialog>(self->container_, orgId, std::move(driver));
  opsDark(dialog);
  host->openModal(dialog);
  fw::Task<std::any> closing = modalClosed(dialog);
  // The dialog may stay open for any length of time, so nothing of `self` is read after this until
  // the token has been checked.
  const std::any result = co_await std::move(closing);
  if (!alive) co_return;
  // The pointer form of any_cast gives null for another type instead of throwing. An InviteNotice
  // means saved with an invitation to report and `true` means plainly saved; `false` or any other
  // result ends the flow without a reload.
  const auto* notice = std::any_cast<InviteNotice>(&result);
  const auto* saved = std::any_cast<bool>(&result);
  if (!notice && !(saved && *saved)) co_return;
  self->container_.invalidate(driversProvider(self->orgId_));
  const std::string language = self->language_;
  if (notice) {
    std::string text = tr(notice->key, language);
    replaceAll(text, "{email}", notice->email);
    host->snackBars().showMessage(tr("driversSaved", language) + " " + text, {}, {}, kInvitedFor);
  } else {
    host->snackBars().showMessage(tr("driversSaved", language), {}, {}, kSavedFor);
  }
}

// Takes the driver by value, as the card that asked may be rebuilt while the question is open.
fw::Task<void> DriversScreen::deleteFlow(DriversScreen* self, fw::LifetimeToken alive, Driver driver) {
  // Copied now because the texts after the delete need it.
  const std::string language = self->language_;
  fw::Task<bool> asking =
      confirmFleetAction(*self, self->container_, tr("gfDelete", language), tr("driversDeleteTitle", language),
                         titleOf(driver) + "\n" + tr("driversDeleteBody", language));
  const bool confirmed = co_await std::move(asking);
  if (!confirmed || !alive) co_return;
  // Looked up only after the check above, since it starts from the screen's own widget.
  fw::ui::WindowHost* host = hostOf(*self);
  // The exception is kept so that logging, the lifetime check and the message can follow outside
  // the handler, on one path for success and failure.
  std::exception_ptr failure;
  try {
    fw::Task<void> deleting = deleteDriver(self->ref_, driver.id);
    co_await std::move(deleting);
  } catch (...) {
    failure = std::current_exception();
  }
  // Done before the lifetime check, as it needs nothing of the screen: a failure is passed on for
  // logging even after the user has left.
  if (failure) logUnlessCancelled("drivers: ", "the delete failed", failure);
  // The request was a second wait, so the check made after the question no longer holds.
  if (!alive) co_return;
  if (failure) {
    // A failed delete shows its message and leaves the list as it is; only a successful one gets
    // as far as the reload below.
    if (host) host->snackBars().showMessage(apiErrorMessage(failure, tr("errLoad", language)));
    co_return;
  }
  self->container_.invalidate(driversProvider(self->orgId_));
  if (host) host->snackBars().showMessage(tr("driversDeleted", language));
}

}  // namespace app
