/*
 * Searches customers as the user types and returns the one picked or newly made. Typing updates
 * the add row at once and restarts a timer; when that fires, activeQuery_ takes the trimmed text
 * and ref_ rebuilds, so build shows the list for that query and keeps it in loaded_. A picked row
 * and a finished add both end in choose, which closes the enclosing modal with a CustomerChoice
 * that chosenCustomer passes to the caller of searchCustomer.
 */
#include "components/customer_search_sheet.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/spinner.h>
#include <text/filled_text.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>

#include <any>
#include <utility>

#include "components/avatar_identity.h"
#include "components/modal_closed.h"
#include "components/show_ops_sheet.h"
#include "components/customer_create_dialog.h"
#include "components/plan_picker.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

namespace {

fw::Task<std::optional<CustomerChoice>> createFromSearch(Gtk::Widget* context, fw::ProviderContainer* container,
                                                         std::string name) {
  auto creating = showCreateCustomerDialog(*context, *container, std::move(name));
  co_return co_await creating;
}

// A dismissed sheet closes with something other than a CustomerChoice, for which the cast gives
// null, and so yields no choice.
fw::Task<std::optional<CustomerChoice>> chosenCustomer(fw::Task<std::any> closing) {
  const std::any answer = co_await std::move(closing);
  if (const auto* choice = std::any_cast<CustomerChoice>(&answer)) co_return *choice;
  co_return std::nullopt;
}

}  // namespace

fw::Task<std::optional<CustomerChoice>> searchCustomer(Gtk::Widget& context, fw::ProviderContainer& container) {
  fw::ProviderContainer* shared = &container;
  AddCustomer add = [shared](Gtk::Widget& from, std::string name) {
    return createFromSearch(&from, shared, std::move(name));
  };
  auto& sheet = *Gtk::make_managed<CustomerSearchSheet>(container, std::move(add));
  return chosenCustomer(showOpsSheet(context, sheet));
}

CustomerSearchSheet::CustomerSearchSheet(fw::ProviderContainer& container, AddCustomer addCustomer,
                                         OneShotTimers timers)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      addCustomer_(std::move(addCustomer)),
      timers_(std::move(timers)),
      search_("customer-search", ""),
      ref_(container, [this] { build(); }) {
  set_name("customer-search-sheet");
  set_border_width(16);
  pack_start(search_, Gtk::PACK_SHRINK);
  addRow_.setLeading(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::plus));
  addRow_.signalActivated().connect([this] { fw::spawn(add(), "customer search add: "); });
  addList_.append(addRow_);
  pack_start(addList_, Gtk::PACK_SHRINK);
  pack_start(divider_, Gtk::PACK_SHRINK);
  pack_start(results_, Gtk::PACK_EXPAND_WIDGET);
  search_.signalChanged().connect([this] { onTyped(); });
  show_all_children();
  // The first build, with activeQuery_ still empty, so the sheet opens on the results of the empty
  // query. It must follow show_all_children, which would otherwise reveal an add row that
  // updateAddRow had hidden.
  ref_.rebuild();
  search_.entry().grab_focus();
}

// Members are destroyed in reverse order, so ref_ would go before debounce_; dropping the timer
// first keeps its callback from reaching a destroyed ref_.
CustomerSearchSheet::~CustomerSearchSheet() { debounce_ = {}; }

// The layer is looked up here because the sheet has no parent yet in its constructor.
void CustomerSearchSheet::on_map() {
  Gtk::Box::on_map();
  // The layer stays in its window for a moment after it closed; no search may run in
  // that moment.
  if (auto* layer = enclosingModal(*this))
    modalClosed_ = fw::ScopedConnection(layer->signalClosed().connect([this](const std::any&) { debounce_ = {}; }));
}

void CustomerSearchSheet::onTyped() {
  // Compares the new text with the customers already loaded, without waiting for the timer.
  updateAddRow(loaded_);
  // Each key replaces the waiting timer, so only the last one counts: with keys at 0, 200 and 400
  // ms, the search starts at about 700 ms.
  debounce_ = timers_(kDebounce, [this] {
    activeQuery_ = fw::trimmedText(std::string(search_.text()));
    ref_.rebuild();
  });
}

void CustomerSearchSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  search_.setHint(tr("custPickSearch", language));
  // Watched, so that build runs again when this query goes from loading to loaded or failed.
  const auto customers = ref_.watch(plantCustomersProvider(activeQuery_));
  // shown_ owns these widgets, so they leave the box before clear deletes them.
  for (auto& widget : shown_) results_.remove(*widget);
  shown_.clear();
  if (customers.isLoading()) {
    auto spinner = std::make_unique<Gtk::Spinner>();
    spinner->set_name("customer-loading");
    spinner->start();
    shown_.push_back(std::move(spinner));
  } else if (customers.hasError()) {
    auto retry = std::make_unique<Gtk::Button>(tr("clientRetry", language));
    retry->set_name("customer-retry");
    retry->set_halign(Gtk::ALIGN_CENTER);
    retry->signal_clicked().connect([this] { container_.invalidate(plantCustomersProvider(activeQuery_)); });
    shown_.push_back(std::move(retry));
  } else {
    // Only a finished load replaces loaded_. While a query is loading or has failed, the add row
    // is still judged against the previous list.
    loaded_ = customers.valueOrNull().value_or(std::vector<PlantCustomer>());
    if (loaded_.empty()) {
      auto none = std::make_unique<Gtk::Label>(tr("custPickNone", language));
      none->set_name("customer-none");
      shown_.push_back(std::move(none));
    } else {
      auto list = std::make_unique<fw::ui::RowList>("customer-list");
      for (const PlantCustomer& customer : loaded_) {
        auto* row = Gtk::make_managed<fw::ui::ListRow>("customer-row-" + customer.id, customer.name,
                                                       customerSubtitle(customer));
        auto* avatar = Gtk::make_managed<Gtk::Label>(avatarLetter(customer.name));
        avatar->set_name("customer-avatar-" + customer.id);
        row->setLeading(*avatar);
        // customer refers into loaded_, which a later load replaces, so the handler keeps its own
        // id and name.
        CustomerChoice choice{customer.id, customer.name};
        row->signalActivated().connect([this, choice] { choose(choice); });
        list->append(*row);
      }
      shown_.push_back(std::move(list));
    }
  }
  for (auto& widget : shown_) results_.pack_start(*widget, Gtk::PACK_EXPAND_WIDGET);
  results_.show_all();
  updateAddRow(loaded_);
}

// Both names are normalised before they are compared. With "Ana" loaded, typing " Ana " hides the
// row, while "Ana M" keeps it and puts that text in its title. Blank text matches no customer, so
// the row then offers a new customer without a name.
void CustomerSearchSheet::updateAddRow(const std::vector<PlantCustomer>& loaded) {
  const std::string language = ref_.read(localeProvider);
  const std::string typed = fw::trimmedText(std::string(search_.text()));
  const std::string wanted = normalisePickerText(typed);
  bool known = false;
  for (const PlantCustomer& customer : loaded)
    if (!wanted.empty() && normalisePickerText(customer.name) == wanted) known = true;
  // An empty addCustomer_ hides the row, which keeps a click from reaching add, where the function
  // is called without a check.
  const bool shown = addCustomer_ && ref_.read(canAddCustomerProvider) && !known;
  addRow_.setTitle(typed.empty() ? tr("prodNewClient", language)
                                 : fw::filled(tr("custPickAdd", language), "{name}", typed));
  addList_.set_visible(shown);
}

fw::Task<void> CustomerSearchSheet::add() {
  // The token and a copy of the function are taken before the wait, so nothing of the sheet is
  // touched after it until alive has been tested.
  const fw::LifetimeToken alive = lifetime_.token();
  AddCustomer addCustomer = addCustomer_;
  auto adding = addCustomer(*this, fw::trimmedText(std::string(search_.text())));
  const std::optional<CustomerChoice> made = co_await adding;
  if (!alive || !made) co_return;
  choose(*made);
}

// Drops the waiting search before closing. Outside a modal the choice goes nowhere and the sheet
// stays open.
void CustomerSearchSheet::choose(CustomerChoice choice) {
  debounce_ = {};
  if (auto* layer = enclosingModal(*this)) layer->close(std::move(choice));
}

}  // namespace app
