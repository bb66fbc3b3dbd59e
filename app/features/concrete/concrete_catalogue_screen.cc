/*
 * Draws the three tabs of customers, mixes and incomplete client profiles, and runs the writes
 * started from their rows. One build pass reads the language, organisation and rights into
 * members, then fills only the selected tab; switching tab or flipping the retired switch asks for
 * another pass. The row builders and retry callbacks read those members, so they must be set
 * before a list is shown. Writes are static coroutines that may outlast the screen: each copies
 * what it needs from the screen before waiting, and ends by having the provider container refresh
 * the data instead of editing rows.
 */
#include "features/concrete/concrete_catalogue_screen.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <utility>
#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/confirm_fleet_action.h"
#include "components/fixed_style.h"
#include "components/fleet_row_card.h"
#include "components/fleet_tab_action.h"
#include "components/ops_app_bar.h"
#include "components/role_locked_view.h"
#include "components/run_fleet_write.h"
#include "components/theme/ops_dark.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/concrete/service/customer_information_gaps.h"
#include "data/concrete/service/planning_rights.h"
#include "data/orgs/org_providers.h"
#include "features/concrete/mix_sheet.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "concrete catalogue: ";
constexpr fw::ui::Color kDeleteRed = fw::ui::Color::rgb(0xDC3545);
// The follow-up tab's texts are the same in every language.
constexpr const char* kFollowUpTab = "Follow-up";
constexpr const char* kFollowUpRetry = "Could not load client follow-up. Tap to retry.";
constexpr const char* kFollowUpComplete = "All client profiles are complete.";
constexpr const char* kFollowUpClient = "Client";
constexpr const char* kFollowUpBadge = "Missing information";

// Cards 8 points apart in a scrolled column.
Gtk::Widget& scrolledColumn(const std::string& name, const std::vector<Gtk::Widget*>& cards) {
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.set_margin_bottom(16);
  for (Gtk::Widget* card : cards) column.pack_start(*card, Gtk::PACK_SHRINK);
  // The name goes on the scroller and not on the column. Width is never scrolled, so cards have to
  // fit the window, while height scrolls when needed. The managed scroller belongs to whichever
  // container the caller puts it in.
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_name(name);
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(column);
  return scroller;
}

Gtk::Widget& iconAction(const std::string& name, char32_t glyph, const std::string& tooltip,
                        std::optional<fw::ui::Color> colour, std::function<void()> pressed) {
  auto& button = *Gtk::make_managed<fw::ui::IconButton>(glyph, tooltip);
  button.set_name(name);
  // Without a colour the labels keep the style they already have. With one, each label inside the
  // button is styled, since it is the labels that take the text colour.
  if (colour)
    forEachLabel(button, [&](Gtk::Label& label) { applyFixedStyle(label, "* { color: " + colour->css() + "; }"); });
  button.signal_clicked().connect(std::move(pressed));
  return button;
}

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : " · ") + item;
  return text;
}

// Turns a write that yields a mix into the plain task handed to runFleetWrite. Only an exception
// gets through as a failure; a write that ends with no mix counts as done. The task is taken by
// value so that it lives in this coroutine's frame while it is awaited.
fw::Task<void> ignoreResult(fw::Task<std::optional<NamedRef>> write) {
  std::optional<NamedRef> done = co_await std::move(write);
  (void)done;
}

}  // namespace

// Code "B25" with name "Pump mix" gives "B25 · Pump mix". A code that is absent, empty or equal to
// the name gives the name alone, so the same word is not shown twice.
std::string mixTitle(const NamedRef& mix) {
  if (!mix.code || mix.code->empty() || *mix.code == mix.name) return mix.name;
  return *mix.code + " · " + mix.name;
}

ConcreteCatalogueScreen::ConcreteCatalogueScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_(opsAppBar("catalogue-bar", tr("w9oCatalogueTitle", container.read(localeProvider)))),
      showRetired_("catalogue-show-retired", tr("w9oShowRetired", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("concrete-catalogue");
  const std::string language = container.read(localeProvider);
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  customers_.set_name("catalogue-customers");
  mixesPage_.set_name("catalogue-mixes");
  followUp_.set_name("catalogue-followup");
  tabs_.addTab("catalogue-tab-customers", tr("w9oCustomersTab", language), customers_);
  tabs_.addTab("catalogue-tab-mixes", tr("w9oMixesTab", language), mixesPage_);
  tabs_.addTab("catalogue-tab-followup", kFollowUpTab, followUp_);
  // The tab header sits in the app bar and not in the body, so it stays on screen when the body
  // switches to the locked view.
  bar_.setBottom(tabs_.takeHeader());
  showRetired_.set_margin_start(16);
  showRetired_.set_margin_end(16);
  showRetired_.set_margin_top(8);
  // The switch state is part of the key of the mix list, so a new build is what makes the other
  // list be watched.
  showRetired_.signalToggled().connect([this](bool) { ref_.rebuild(); });
  mixAdd_.set_margin_start(16);
  mixesPage_.pack_start(showRetired_, Gtk::PACK_SHRINK);
  mixesPage_.pack_start(mixAdd_, Gtk::PACK_SHRINK);
  mixesPage_.pack_start(mixes_, Gtk::PACK_EXPAND_WIDGET);
  // A tab is filled only by a build that finds it selected, so each change of page has to cause
  // one. The connection is kept because the destructor must cut it.
  tabChange_ = tabs_.pages().property_visible_child().signal_changed().connect([this] { ref_.rebuild(); });
  body_.add(tabs_, "tabs");
  body_.add(locked_, "locked");
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  opsDark(*this);
  // Gtk::Stack switches only to a child that is itself visible, so the children are shown before
  // the first build picks between the tabs and the locked view.
  show_all_children();
  ref_.rebuild();
}

// Members go in reverse order of declaration, so ref_ is destroyed before tabs_. If the stack
// changed its visible child while being torn down, a handler still connected would call rebuild on
// a ref_ that is gone.
ConcreteCatalogueScreen::~ConcreteCatalogueScreen() { tabChange_.disconnect(); }

// Runs once at the end of construction and again on each rebuild. The order matters: language_,
// orgId_ and canManage_ are set before any list is shown, because the row builders take them from
// the members and not as arguments.
void ConcreteCatalogueScreen::build() {
  language_ = ref_.watch(localeProvider);
  bar_.setTitle(tr("w9oCatalogueTitle", language_));
  orgId_ = ref_.watch(effectiveOrgIdProvider).value_or("");
  if (!ref_.watch(canReadConcreteCatalogueProvider)) {
    // The locked view is made once and kept over repeated builds. Returning here also means that
    // no list provider is watched without the right to read the catalogue.
    if (locked_.get_children().empty()) locked_.display(*Gtk::make_managed<RoleLockedView>(container_));
    body_.set_visible_child(locked_);
    return;
  }
  // Dropping the locked view lets the check above make a new one if the right is lost again.
  locked_.clear();
  body_.set_visible_child(tabs_);
  canManage_ = ref_.watch(canManagePlanOrdersProvider);
  // Only the tab in view is built, so a list is asked for once its tab is opened.
  switch (tabs_.selected()) {
    case 0:
      buildCustomers();
      break;
    case 1:
      buildMixes(language_);
      break;
    default:
      buildFollowUp();
  }
}

// The retry callback reads orgId_ when it is pressed, not when it is made. This matters because
// showList keeps the callback of the first build even after the organisation has changed.
void ConcreteCatalogueScreen::buildCustomers() {
  showList(
      customerList_, customers_, ref_.watch(concreteCustomersProvider(orgId_)),
      [this] { container_.invalidate(concreteCustomersProvider(orgId_)); }, "w9oCustomersEmpty",
      [this](const std::vector<NamedRef>& list) -> Gtk::Widget& { return customerRows(list); });
}

// Only the first call uses retry, emptyKey and build; later calls pass on the value and drop the
// rest. Callbacks given here must therefore read current state through the screen and not capture
// values of one build. The section pointer stays valid because nothing clears or refills its slot
// after this; code that does so must also reset the pointer to null.
void ConcreteCatalogueScreen::showList(AsyncListSection<NamedRef>*& section, ViewSlot& slot,
                                       const fw::AsyncValue<std::vector<NamedRef>>& value, std::function<void()> retry,
                                       const char* emptyKey, AsyncListSection<NamedRef>::Builder build) {
  if (section) return section->setValue(value);
  section =
      Gtk::make_managed<AsyncListSection<NamedRef>>(container_, value, std::move(retry), emptyKey, std::move(build));
  slot.display(*section);
}

Gtk::Widget& ConcreteCatalogueScreen::customerRows(const std::vector<NamedRef>& customers) {
  std::vector<Gtk::Widget*> cards;
  for (const NamedRef& customer : customers) {
    std::vector<Glib::ustring> details;
    // Isolating the number keeps its digits and signs in left-to-right order when the surrounding
    // text runs right to left.
    if (customer.phone) details.push_back(isolateLeftToRight(*customer.phone));
    if (customer.address) details.push_back(*customer.address);
    std::vector<Gtk::Widget*> actions;
    // The handler captures a copy of the customer, because the button outlives this loop and the
    // list reference it reads from. The click cannot wait for the coroutine, so it is spawned with
    // the log prefix.
    if (canManage_)
      actions.push_back(&iconAction("customer-delete-" + customer.id, fw::ui::lucide::trash2, tr("dfDelete", language_),
                                    kDeleteRed,
                                    [this, customer] { fw::spawn(deleteCustomer(this, customer), kLogPrefix); }));
    auto& card = *Gtk::make_managed<FleetRowCard>(customer.name, std::nullopt, std::nullopt, details, actions);
    card.set_name("customer-card-" + customer.id);
    cards.push_back(&card);
  }
  return scrolledColumn("catalogue-customer-list", cards);
}

void ConcreteCatalogueScreen::buildMixes(const std::string& language) {
  showRetired_.setTitle(tr("w9oShowRetired", language));
  // Adding a mix has its own right, apart from canManage_, which governs retiring and
  // reactivating. The button is made once and removed when the right goes, so a later build can
  // make it again.
  if (ref_.watch(canAddMixProvider)) {
    if (mixAdd_.get_children().empty())
      mixAdd_.display(*Gtk::make_managed<FleetTabAction>(tr("mixNewTitle", language), fw::ui::lucide::plus,
                                                         [this] { fw::spawn(newMix(this), kLogPrefix); }));
    mixAdd_.get_children().front()->set_name("catalogue-mix-add");
  } else {
    mixAdd_.clear();
  }
  // The key pairs the switch state with the organisation, so the two views of the catalogue are
  // separate provider entries shown through one section. Retry rebuilds the key from the current
  // state and so reloads the list now in view.
  showList(
      mixList_, mixes_, ref_.watch(concreteMixCatalogueProvider(MixCatalogueKey{showRetired_.active(), orgId_})),
      [this] {
        container_.invalidate(concreteMixCatalogueProvider(MixCatalogueKey{showRetired_.active(), orgId_}));
      },
      "w9oMixesEmpty", [this](const std::vector<NamedRef>& list) -> Gtk::Widget& { return mixRows(list); });
}

Gtk::Widget& ConcreteCatalogueScreen::mixRows(const std::vector<NamedRef>& mixes) {
  std::vector<Gtk::Widget*> cards;
  for (const NamedRef& mix : mixes) {
    std::vector<Glib::ustring> details;
    if (mix.strengthClass) details.push_back(*mix.strengthClass);
    std::vector<Gtk::Widget*> actions;
    // The two conditions exclude each other: with the right to manage, an active mix gets the
    // retire button and a retired one the reactivate button. Without it the row has neither, but a
    // retired mix still carries its badge.
    if (canManage_ && mix.isActive)
      actions.push_back(&iconAction("mix-retire-" + mix.id, fw::ui::lucide::archive, tr("w9oMixRetire", language_),
                                    std::nullopt, [this, mix] { fw::spawn(retireMix(this, mix), kLogPrefix); }));
    if (canManage_ && !mix.isActive)
      actions.push_back(&iconAction("mix-reactivate-" + mix.id, fw::ui::lucide::archiveRestore,
                                    tr("w9oMixReactivate", language_), std::nullopt,
                                    [this, mix] { fw::spawn(reactivateMix(this, mix), kLogPrefix); }));
    std::optional<Glib::ustring> badge;
    if (!mix.isActive) badge = tr("w9oMixRetired", language_);
    auto& card = *Gtk::make_managed<FleetRowCard>(mixTitle(mix), badge, std::nullopt, details, actions);
    card.set_name("mix-card-" + mix.id);
    cards.push_back(&card);
  }
  return scrolledColumn("catalogue-mix-list", cards);
}

// Unlike the other two tabs, this one puts a new widget in its slot on every build. The right is
// checked before the gaps are watched, so without it that provider is not asked for from here.
void ConcreteCatalogueScreen::buildFollowUp() {
  if (!ref_.watch(hasOrgPermissionProvider("crm.manage"))) {
    followUp_.display(*Gtk::make_managed<RoleLockedView>(container_));
    return;
  }
  const auto gaps = ref_.watch(customerInformationGapsProvider(orgId_));
  // An error takes over the tab only when there is no value to show. If a reload fails but an
  // earlier list is still held, the code goes on to draw that list.
  if (gaps.hasError() && !gaps.hasValue()) {
    fw::debugLog(kLogPrefix, "the follow-up list did not load");
    auto& retry = *Gtk::make_managed<Gtk::Button>(kFollowUpRetry);
    retry.set_name("followup-retry");
    retry.set_relief(Gtk::RELIEF_NONE);
    retry.set_halign(Gtk::ALIGN_CENTER);
    retry.set_valign(Gtk::ALIGN_CENTER);
    retry.signal_clicked().connect([this] { container_.invalidate(customerInformationGapsProvider(orgId_)); });
    return followUp_.display(retry);
  }
  // With the error case gone, having no value means the first load is still running. Past this
  // point a value exists, as requireValue needs.
  if (!gaps.hasValue()) {
    auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
    spinner.set_name("followup-loading");
    spinner.set_halign(Gtk::ALIGN_CENTER);
    spinner.set_valign(Gtk::ALIGN_CENTER);
    spinner.start();
    return followUp_.display(spinner);
  }
  const std::vector<CustomerInformationGap>& list = gaps.requireValue();
  if (list.empty()) {
    auto& complete = *Gtk::make_managed<Gtk::Label>(kFollowUpComplete);
    complete.set_name("followup-empty");
    complete.set_line_wrap(true);
    return followUp_.display(complete);
  }
  std::vector<Gtk::Widget*> cards;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const CustomerInformationGap& gap = list[i];
    std::vector<Glib::ustring> details;
    // A gap with no missing items, or an empty list of them, still gets its card and badge, only
    // without a detail line.
    if (gap.missing)
      if (std::string line = joined(*gap.missing); !line.empty()) details.push_back(line);
    auto& card = *Gtk::make_managed<FleetRowCard>(gap.name.value_or(kFollowUpClient), Glib::ustring(kFollowUpBadge),
                                                  std::nullopt, details, std::vector<Gtk::Widget*>{});
    // The name uses the position in the list, from 0, so the same customer can have another card
    // name after a reload.
    card.set_name("followup-card-" + std::to_string(i));
    cards.push_back(&card);
  }
  followUp_.display(scrolledColumn("catalogue-followup-list", cards));
}

// The screen may be closed while the question is open, so the lifetime token, the container
// pointer and the language are taken before the first wait. The customer is held by value for the
// same reason.
fw::Task<void> ConcreteCatalogueScreen::deleteCustomer(ConcreteCatalogueScreen* self, NamedRef customer) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  const std::string language = self->language_;
  auto asking = confirmFleetAction(*self, *container, tr("dfDelete", language),
                                   tr("w9oCustomerDeleteConfirm", language), tr("w9oCustomerDeleteBody", language));
  const bool confirmed = co_await asking;
  // After the wait, self may be used only if the token still holds. This test must come before the
  // reads of orgId_ and the use of *self below.
  if (!confirmed || !alive) co_return;
  std::shared_ptr<ConcreteRepository> repository = container->read(concreteRepositoryProvider);
  const std::string orgId = self->orgId_;
  auto writing = runFleetWrite(
      *self, *container, [repository, id = customer.id] { return repository->deleteCustomer(id); }, "dfDeleted");
  co_await writing;
  // Only the copied organisation id and the container are used after the write, so the list is
  // refreshed even if the screen closed meanwhile. The id is the one in force when the write
  // began.
  container->invalidate(concreteCustomersProvider(orgId));
}

// Follows the same steps as deleteCustomer: copy, ask, check the token, write, refresh. The mix
// that the repository returns is dropped, since the refresh brings the new state.
fw::Task<void> ConcreteCatalogueScreen::retireMix(ConcreteCatalogueScreen* self, NamedRef mix) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  const std::string language = self->language_;
  auto asking = confirmFleetAction(*self, *container, tr("w9oMixRetire", language), tr("w9oMixRetireConfirm", language),
                                   tr("w9oMixRetireBody", language));
  const bool confirmed = co_await asking;
  if (!confirmed || !alive) co_return;
  std::shared_ptr<ConcreteRepository> repository = container->read(concreteRepositoryProvider);
  const std::string orgId = self->orgId_;
  auto writing = runFleetWrite(
      *self, *container, [repository, id = mix.id] { return ignoreResult(repository->retireMix(id)); },
      "w9oMixRetiredOk");
  co_await writing;
  refreshAfterMixStatusChanged(*container, orgId);
}

// There is no question to confirm, so the write is the only wait. Nothing of the screen is touched
// after it, which is why no lifetime token is taken; add one if a later step needs self.
fw::Task<void> ConcreteCatalogueScreen::reactivateMix(ConcreteCatalogueScreen* self, NamedRef mix) {
  fw::ProviderContainer* container = &self->container_;
  std::shared_ptr<ConcreteRepository> repository = container->read(concreteRepositoryProvider);
  const std::string orgId = self->orgId_;
  auto writing = runFleetWrite(
      *self, *container, [repository, id = mix.id] { return ignoreResult(repository->reactivateMix(id)); },
      "w9oMixReactivatedOk");
  co_await writing;
  refreshAfterMixStatusChanged(*container, orgId);
}

// No list is refreshed here because showCreateMixSheet does that itself once a mix is created. The
// window host is looked up before the wait, while the screen is surely there, and is used only if
// the screen still exists, a host was found and a mix came back.
fw::Task<void> ConcreteCatalogueScreen::newMix(ConcreteCatalogueScreen* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  const std::string language = self->language_;
  auto* host = fw::ui::WindowHost::of(*self);
  auto showing = showCreateMixSheet(*self, *container, self->orgId_);
  const std::optional<NamedRef> created = co_await showing;
  if (created && alive && host) host->snackBars().showMessage(tr("w9oMixCreatedOk", language));
}

}  // namespace app
