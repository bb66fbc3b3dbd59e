/*
 * Lists the plant's customers for a search text, opens a customer's history from a row and creates
 * new customers. The constructor lays out the fixed widgets once; build() then refreshes their
 * texts and replaces the content of slot_ from what the providers hold. Typing reaches build()
 * through a timer and query_, while a retry or a created customer invalidates the provider instead
 * of touching the list directly.
 */
#include "features/production/planning_clients_screen.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/icon.h>
#include <ui/list_row.h>
#include <ui/lucide.h>

#include <memory>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/avatar_identity.h"
#include "components/customer_create_dialog.h"
#include "components/fixed_style.h"
#include "components/history_widgets.h"
#include "data/production/production_format.h"
#include "features/production/customer_history_screen.h"
#include "features/production/embedded_section.h"
#include "features/production/lazy_rows.h"
#include "features/production/load_failed.h"

namespace app {

namespace {

constexpr char kLogPrefix[] = "planning customers: ";

}  // namespace

PlanningClientsScreen::PlanningClientsScreen(fw::ProviderContainer& container, fw::Router& router, OneShotTimers timers)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      timers_(std::move(timers)),
      bar_("planning-clients-bar", "", ""),
      search_("planning-clients-search", ""),
      new_("", fw::ui::ActionButton::Kind::fab, fw::ui::lucide::userPlus),
      ref_(container, [this] { build(); }) {
  set_name("planning-clients");
  pack_start(bar_, Gtk::PACK_SHRINK);
  column_.set_border_width(12);
  search_.signalChanged().connect([this] { onTyped(); });
  searchRow_.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::search), Gtk::PACK_SHRINK);
  searchRow_.pack_start(search_, Gtk::PACK_EXPAND_WIDGET);
  column_.pack_start(searchRow_, Gtk::PACK_SHRINK);
  slot_.set_vexpand(true);
  column_.pack_start(slot_, Gtk::PACK_EXPAND_WIDGET);
  overlay_.add(column_);
  new_.set_name("planning-clients-new");
  new_.set_halign(Gtk::ALIGN_END);
  new_.set_valign(Gtk::ALIGN_END);
  new_.set_margin_end(20);
  new_.set_margin_bottom(20);
  new_.signal_clicked().connect([this] { fw::spawn(create(), kLogPrefix); });
  overlay_.add_overlay(new_);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  // Two signals are needed: when a box already holding the screen is itself put into a window, the
  // screen's parent stays the same and only its hierarchy changes.
  placed_[0] = signal_parent_changed().connect([this](Gtk::Widget*) { placeBar(); });
  placed_[1] = signal_hierarchy_changed().connect([this](Gtk::Widget*) { placeBar(); });
  // Has to run before the no-show-all flags are set, since show_all would then skip bar_ and new_
  // along with the widgets inside them.
  show_all_children();
  bar_.showBack(false);
  // Shown or hidden here only, whatever shows the page.
  bar_.set_no_show_all(true);
  new_.set_no_show_all(true);
  // build() writes to the bar, the search field, the button and slot_, so it is asked for once
  // they are all in place.
  ref_.rebuild();
  placeBar();
}

// Either handler would otherwise call placeBar() on a bar_ that is already destroyed.
PlanningClientsScreen::~PlanningClientsScreen() {
  // The base's disposal unparents the screen after the members have gone.
  for (sigc::connection& connection : placed_) connection.disconnect();
}

void PlanningClientsScreen::placeBar() { bar_.set_visible(!EmbeddedSection::of(*this)); }

// query_ changes only when the timer fires, so a rebuild for another reason before that, such as a
// new language, still lists the previous query.
void PlanningClientsScreen::onTyped() {
  std::string typed = search_.text();
  debounce_ = timers_(kDebounce, [this, typed = std::move(typed)] {
    query_ = typed;
    ref_.rebuild();
  });
}

void PlanningClientsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("prodClientsTitle", language));
  search_.setHint(tr("custPickSearch", language));
  new_.setLabel(tr("prodNewClient", language));
  new_.set_visible(ref_.watch(canAddCustomerProvider));
  // The retry below captures this copy, so it reloads the query that failed even if query_ has
  // changed by then.
  const std::string query = query_;
  const auto customers = ref_.watch(plantCustomersProvider(query));
  // Each branch below packs one child into slot_, so the former one has to go first or the states
  // would pile up.
  clearHistoryBox(slot_);
  // The order matters: an error is shown before a value is looked for, and requireValue() is
  // reached only once hasValue() has held.
  if (customers.hasError()) {
    fw::logFailure(kLogPrefix, "the customers did not load", customers.exception());
    slot_.pack_start(*Gtk::make_managed<LoadFailed>(
                         [this, query] { container_.invalidate(plantCustomersProvider(query)); }, language),
                     Gtk::PACK_EXPAND_WIDGET);
  } else if (!customers.hasValue()) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_name("planning-clients-loading");
    spinner->set_halign(Gtk::ALIGN_CENTER);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    spinner->set_size_request(32, 32);
    spinner->start();
    slot_.pack_start(*spinner, Gtk::PACK_EXPAND_WIDGET);
  } else if (customers.requireValue().empty()) {
    auto* none = Gtk::make_managed<Gtk::Label>(tr("prodNoClients", language));
    none->set_name("planning-clients-none");
    slot_.pack_start(*none, Gtk::PACK_EXPAND_WIDGET);
  } else {
    // Rows are built while the user scrolls, long after this call has returned, so the row builder
    // shares ownership of the customers. Copies of the builder then share one list instead of
    // duplicating it.
    auto shown = std::make_shared<const std::vector<PlantCustomer>>(customers.requireValue());
    slot_.pack_start(*Gtk::make_managed<LazyRows>(
                         "planning-clients-list", shown->size(),
                         [this, shown, language](std::size_t index) { return card((*shown)[index], language); }),
                     Gtk::PACK_EXPAND_WIDGET);
  }
  // The constructor's show_all_children() covered only the widgets of that time; content packed
  // here has to be shown on each build.
  slot_.show_all();
}

// Widget names derive from the id: "42" gives client-42, client-42-avatar and client-42-orders.
// The row is managed, so the list it is added to owns it.
fw::ui::ListRow* PlanningClientsScreen::card(const PlantCustomer& customer, const std::string& language) {
  const std::string key = "client-" + customer.id;
  auto* row = Gtk::make_managed<fw::ui::ListRow>(key, customer.name, customerSubtitle(customer));
  auto* avatar = Gtk::make_managed<Gtk::Label>(avatarFirstCharacter(customer.name));
  avatar->set_name(key + "-avatar");
  // The side of 40 and the border radius of 20 in the style make a circle, so they have to change
  // together.
  avatar->set_size_request(40, 40);
  applyFixedStyle(*avatar,
                  "label { border-radius: 20px; background-color: rgba(0, 184, 169, 0.15); font-weight: bold; }");
  row->setLeading(*avatar);
  auto* orders = Gtk::make_managed<Gtk::Label>(pluralText("orderCount", customer.requestCount, language));
  orders->set_name(key + "-orders");
  orders->get_style_context()->add_class("dim-label");
  row->setTrailing(*orders);
  // A customer without an id still gets a row, but activating it opens nothing, as the history
  // page's name is built from the id.
  if (!customer.id.empty()) row->signalActivated().connect([this, customer] { openHistory(customer); });
  return row;
}

// The page builder captures the container and a copy of the customer, not the screen, so it does
// not depend on this screen still existing. The container must be alive whenever the builder runs.
void PlanningClientsScreen::openHistory(const PlantCustomer& customer) {
  fw::ProviderContainer* container = &container_;
  router_.pushDetached("customer-history-" + customer.id,
                       [container, customer](fw::Router& router, const fw::RouteMatch&) -> Gtk::Widget* {
                         return Gtk::make_managed<CustomerHistoryScreen>(*container, router, customer);
                       });
}

fw::Task<void> PlanningClientsScreen::create() {
  // Taken before the wait because the screen may be gone when the dialog ends; nothing after
  // co_await reads a member.
  fw::ProviderContainer& container = container_;
  auto asking = showCreateCustomerDialog(*this, container);
  const std::optional<CustomerChoice> made = co_await asking;
  if (!made) co_return;
  // Invalidates the provider as a whole, not for one query as the retry does, because the new
  // customer may belong in the results of several searches. A dialog that ends without a choice
  // reloads nothing.
  container.invalidate(plantCustomersProvider);
}

}  // namespace app
