/*
 * Shows an organisation's sites as cards in two tabs and derives the whole view from state in one
 * method, build(). Provider changes, a tab change, the search field and the load-more row all lead
 * to a rebuild, which reads the organisation, shows or hides the add button and then fills just
 * the tab in view. build() also stores the organisation in orgId_, which addSite() and the two
 * refresh coroutines read later. Those coroutines invalidate providers and wait for the new value;
 * the cards follow because the build watches the same providers.
 */
#include "features/sites/sites_screen.h"

#include <async/spawn.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/lucide.h>

#include <vector>

#include "base/api/api_failure.h"
#include "base/api/best_effort.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/load_more_row.h"
#include "components/pull_list.h"
#include "components/site_sheet_kit.h"
#include "components/watch_pages.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "data/sites/site_providers.h"
#include "features/sites/site_card.h"
#include "features/sites/site_create_sheets.h"
#include "features/sites/site_detail_sheets.h"
#include "features/sites/site_search.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "sites: ";
constexpr std::size_t kPourPageSize = 50;
constexpr std::uint32_t kPourColor = 0x5EEAD4;

// The list of a tab: cards 12 points apart with room at the end for the add button,
// reloading when pulled down past its top.
Gtk::ScrolledWindow& cardList(const std::string& name, Gtk::Box& column, std::function<void()> pulled) {
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.set_margin_bottom(88);
  return pullList(name, column, std::move(pulled));
}

std::string countLine(const std::string& key, std::int64_t count, const std::string& language) {
  return tr(key, language) + ": " + std::to_string(count);
}

}  // namespace

SitesScreen::SitesScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("sites-bar", tr("sitesTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      add_("", fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("sites-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  const std::string language = container.read(localeProvider);
  // Both tabs are added before the tab-change handler is connected, so the first page becoming
  // visible does not rebuild a half-built screen.
  tabs_.addTab("sites-tab-company", tr("sitesCompanyTab", language), company_);
  tabs_.addTab("sites-tab-pour", tr("sitesPourTab", language), pour_);
  bar_.setBottom(tabs_.takeHeader());
  // Whoever changes the tab, the user or the code, the page in view changes with it.
  tabChange_ = tabs_.pages().property_visible_child().signal_changed().connect([this] { ref_.rebuild(); });
  search_.set_name("sites-search");
  search_.set_margin_start(16);
  search_.set_margin_end(16);
  search_.set_margin_top(8);
  search_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.signal_activate().connect([this] { ref_.rebuild(); });
  search_.signal_icon_release().connect([this](Gtk::EntryIconPosition position, const GdkEventButton*) {
    // The primary icon is only the magnifier; a release on it must not wipe the text. Setting the
    // text does not emit activate, so the clear button has to rebuild by itself.
    if (position != Gtk::ENTRY_ICON_SECONDARY) return;
    search_.set_text("");
    ref_.rebuild();
  });
  body_.add(tabs_, "tabs");
  body_.add(noOrg_, "none");
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(search_, Gtk::PACK_SHRINK);
  add_.set_name("sites-add");
  add_.set_halign(Gtk::ALIGN_END);
  add_.set_valign(Gtk::ALIGN_END);
  add_.set_margin_end(20);
  add_.set_margin_bottom(20);
  // Keeps show_all_children() below from revealing the button, whose visibility build() alone
  // decides from the permission and the organisation.
  add_.set_no_show_all(true);
  add_.signal_clicked().connect([this] { addSite(); });
  overlay_.add(body_);
  overlay_.add_overlay(add_);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  // Comes before the rebuild because a Gtk::Stack switches only to a child that is itself visible,
  // and build() picks the child of body_.
  show_all_children();
  ref_.rebuild();
}

// The pages go before the screen's members do, and the stack reports each one leaving.
SitesScreen::~SitesScreen() { tabChange_.disconnect(); }

void SitesScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("sitesTitle", language));
  search_.set_placeholder_text(tr("sitesSearch", language));
  const std::string query = siteQuery(search_.get_text().raw());
  const bool searched = !query.empty();
  // The trimmed query decides, not the raw text: a field holding only spaces counts as no search
  // and gets no clear icon.
  if (searched)
    search_.set_icon_from_icon_name("edit-clear-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  else
    search_.unset_icon(Gtk::ENTRY_ICON_SECONDARY);
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  // Compared before orgId_ is overwritten: three pages opened for one organisation must not make
  // the next one load three at once. addSite() and the refreshes use the stored value, so it has
  // to match what is on screen.
  if (orgId != orgId_) pourPages_ = 1;
  orgId_ = orgId;
  const bool mayManage = ref_.watch(hasOrgPermissionProvider(std::string("sites.manage")));
  add_.set_visible(mayManage && orgId && !orgId->empty());
  add_.set_tooltip_text(tr(tabs_.selected() == 1 ? "sitesAddPour" : "sitesAddCompany", language));
  if (!orgId || orgId->empty()) {
    company_.clear();
    pour_.clear();
    noOrg_.display(*Gtk::make_managed<LiveEmpty>(container_, "emptyOrgs"));
    body_.set_visible_child(noOrg_);
    return;
  }
  noOrg_.clear();
  body_.set_visible_child(tabs_);
  // Only the tab in view is built, so a tab's sites are asked for once it is opened.
  if (tabs_.selected() == 1) {
    company_.clear();
    buildPour(*orgId, query, searched, language);
  } else {
    pour_.clear();
    buildCompany(*orgId, query, searched, language);
  }
}

void SitesScreen::buildCompany(const std::string& orgId, const std::string& query, bool searched,
                               const std::string& language) {
  const auto sites = ref_.watch(companySitesProvider(std::optional<std::string>(orgId)));
  // The value is tested before the error, so a state holding both keeps its cards on screen
  // instead of giving way to the error view.
  if (!sites.hasValue()) {
    if (sites.hasError()) {
      fw::debugLog(kLogPrefix, "the company sites did not load");
      return company_.display(
          *Gtk::make_managed<LiveError>(container_, [this] { fw::spawn(refreshCompany(this), kLogPrefix); }));
    }
    return company_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  bool any = false;
  for (const CompanySite& site : sites.requireValue()) {
    if (!companySiteMatches(site, query)) continue;
    any = true;
    SiteCard::Content content;
    content.iconColor = siteTypeColor(site.type);
    content.title = site.name;
    content.lines.push_back(siteTypeLabel(site.type, language));
    if (site.address && !site.address->empty()) content.lines.push_back(*site.address);
    content.lines.push_back(countLine("sitesVehicles", site.vehicleCount, language));
    // Any status other than "active" marks the card as archived, including one this code does not
    // know.
    content.archived = site.status != "active";
    content.geofenced = site.hasGeofence;
    content.siteId = site.id;
    content.table = "companySites";
    // The tap handler copies the site, because it runs long after this loop and the local list it
    // walks are gone.
    column.pack_start(
        *Gtk::make_managed<SiteCard>(
            container_, content, language,
            [this, site] { showSiteSheet(*this, *Gtk::make_managed<CompanySiteDetailSheet>(container_, site)); }),
        Gtk::PACK_SHRINK);
  }
  // Two cases end here, told apart by the search: nothing matched the query, or the organisation
  // has no company sites at all.
  if (!any) {
    return company_.display(
        *Gtk::make_managed<LiveEmpty>(container_, searched ? "sitesNoResults" : "sitesEmptyCompany"));
  }
  company_.display(cardList("sites-company-list", column, [this] { fw::spawn(refreshCompany(this), kLogPrefix); }));
}

void SitesScreen::buildPour(const std::string& orgId, const std::string& query, bool searched,
                            const std::string& language) {
  // Watches pages through ref_, each keyed by organisation and page number, so a change in one
  // rebuilds the screen. With pourPages_ at 3 that is up to 150 rows, and the filter below sees
  // just those loaded rows.
  const auto paged = watchPages<ConstructionSite>(kPourPageSize, pourPages_, [&](int n) {
    return ref_.watch(constructionSitesPageProvider(SitePageKey{orgId, n}));
  });
  if (!paged.firstPage.hasValue()) {
    if (paged.firstPage.hasError()) {
      fw::debugLog(kLogPrefix, "the pour sites did not load");
      return pour_.display(
          *Gtk::make_managed<LiveError>(container_, [this] { fw::spawn(refreshPour(this), kLogPrefix); }));
    }
    return pour_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  bool any = false;
  for (const ConstructionSite& site : paged.rows) {
    if (!constructionSiteMatches(site, query)) continue;
    any = true;
    SiteCard::Content content;
    content.iconColor = kPourColor;
    content.title = site.name;
    if (site.reference && !site.reference->empty()) content.lines.push_back(*site.reference);
    if (site.address && !site.address->empty()) content.lines.push_back(*site.address);
    content.lines.push_back(tr("sitesContact", language) + ": " +
                            (site.contactName && !site.contactName->empty() ? *site.contactName : "—"));
    content.lines.push_back(countLine("sitesMissions", site.missionCount, language));
    content.archived = site.isArchived();
    content.geofenced = site.hasGeofence;
    content.unpinned = !site.latitude || !site.longitude;
    content.siteId = site.id;
    content.table = "constructionSites";
    column.pack_start(
        *Gtk::make_managed<SiteCard>(
            container_, content, language,
            [this, site] { showSiteSheet(*this, *Gtk::make_managed<ConstructionSiteDetailSheet>(container_, site)); }),
        Gtk::PACK_SHRINK);
  }
  // The empty view waits until no page is left, since a match may sit on a later one. If 50 rows
  // are loaded, none matches and more exist, the list shows no card but keeps its load-more row,
  // so the user can go on.
  if (!any && !paged.hasMore) {
    return pour_.display(*Gtk::make_managed<LiveEmpty>(container_, searched ? "sitesNoResults" : "sitesEmptyPour"));
  }
  if (paged.hasMore || paged.loadingMore) {
    column.pack_start(*Gtk::make_managed<LoadMoreRow>(container_, paged,
                                                      [this] {
                                                        // pourPages_ is a plain field that nothing watches,
                                                        // so raising it takes effect only through the
                                                        // explicit rebuild, which then asks for one page
                                                        // more.
                                                        ++pourPages_;
                                                        ref_.rebuild();
                                                      }),
                      Gtk::PACK_SHRINK);
  }
  pour_.display(cardList("sites-pour-list", column, [this] { fw::spawn(refreshPour(this), kLogPrefix); }));
}

void SitesScreen::addSite() {
  // The method is public, so it can be called while the add button is hidden; without an
  // organisation there is nothing to create a site in.
  if (!orgId_ || orgId_->empty()) return;
  // The sheets reload the lists themselves once they have saved.
  if (tabs_.selected() == 1)
    showSiteSheet(*this, *Gtk::make_managed<ConstructionSiteCreateSheet>(container_, *orgId_));
  else
    showSiteSheet(*this, *Gtk::make_managed<CompanySiteCreateSheet>(container_, *orgId_));
}

// Everything needed from the screen is taken before the await, and self is not touched after it,
// so the screen may close while the reload runs; its lifetime_ supplies the cancellation. A
// cancelled wait is not logged as a failure.
fw::Task<void> SitesScreen::refreshCompany(SitesScreen* self) {
  fw::ProviderContainer* container = &self->container_;
  const std::optional<std::string> orgId = self->orgId_;
  container->invalidate(companySitesProvider(orgId));
  try {
    fw::Task<std::vector<CompanySite>> settled =
        awaitSettled(*container, companySitesProvider(orgId), self->lifetime_.cancellable());
    co_await std::move(settled);
  } catch (...) {
    // the tab shows the failure through the provider's state
    logUnlessCancelled(kLogPrefix, "the company sites were not refreshed", std::current_exception());
  }
}

fw::Task<void> SitesScreen::refreshPour(SitesScreen* self) {
  fw::ProviderContainer* container = &self->container_;
  const std::string orgId = self->orgId_.value_or("");
  // Must precede the rebuild, which would otherwise watch every page opened so far and load them
  // all again.
  self->pourPages_ = 1;
  // Invalidated without a key, so it covers all pages: later ones are fetched anew when the user
  // loads more, rather than joining old rows to a new first page.
  container->invalidate(constructionSitesPageProvider);
  self->ref_.rebuild();
  fw::Task<void> refreshTried = bestEffort(
      kLogPrefix, "the pour sites were not refreshed",
      awaitSettled(*container, constructionSitesPageProvider(SitePageKey{orgId, 1}), self->lifetime_.cancellable()));
  co_await std::move(refreshTried);
}

}  // namespace app
