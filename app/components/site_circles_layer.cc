/*
 * Turns provider state into circles and a legend that are ready to draw. The constructor's
 * subscriptions lead to follow() when the organisation changes and to recompute() when the
 * permission or the language does; follow() adds the ones for the site lists, which also lead to
 * recompute(). draw() reads no provider and paints what the last recompute() left. The list
 * subscriptions are kept apart from the lasting ones so that a change of organisation replaces
 * them alone.
 */
#include "components/site_circles_layer.h"

#include <gtkmm/widget.h>
#include <state/async_value.h>

#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"
#include "data/sites/active_today_provider.h"
#include "data/sites/site_providers.h"

namespace app {

namespace {

template <class T>
T valueOrEmpty(const fw::AsyncValue<T>& value) {
  // Without a value the caller gets an empty T, so recompute() needs no branch for lists that are
  // not there yet.
  return value.valueOrNull().value_or(T());
}

template <class P>
fw::Subscription onAnyChange(fw::ProviderContainer& container, const P& provider, std::function<void()> changed) {
  return container.listen(provider, [changed](const auto&, const auto&) { changed(); });
}

}  // namespace

SiteCirclesLayer::SiteCirclesLayer(fw::ProviderContainer& container) : container_(&container) {
  // The callbacks hold a bare `this`, so the layer must stay at one address while its
  // subscriptions live.
  auto changed = [this] { recompute(); };
  auto orgChanged = [this] {
    // A notification that leaves the id as it was must not tear down and rebuild the list
    // subscriptions.
    if (container_->read(effectiveOrgIdProvider) != orgId_) follow();
  };
  subscriptions_.push_back(onAnyChange(*container_, effectiveOrgIdProvider, orgChanged));
  subscriptions_.push_back(onAnyChange(*container_, hasOrgPermissionProvider("sites.read"), changed));
  subscriptions_.push_back(onAnyChange(*container_, localeProvider, changed));
  follow();
}

// Listens to the three lists of the effective organisation; a change of the organisation
// follows the new one.
void SiteCirclesLayer::follow() {
  // The former organisation's subscriptions go before orgId_ changes, so its lists no longer
  // trigger a recompute() for the new one.
  listSubscriptions_.clear();
  orgId_ = container_->read(effectiveOrgIdProvider);
  auto changed = [this] { recompute(); };
  if (orgId_ && !orgId_->empty()) {
    listSubscriptions_.push_back(onAnyChange(*container_, companySitesProvider(orgId_), changed));
    listSubscriptions_.push_back(onAnyChange(*container_, constructionSitesProvider(orgId_), changed));
    listSubscriptions_.push_back(onAnyChange(*container_, activeTodaySiteIdsProvider(orgId_), changed));
  }
  // Runs without an organisation too: recompute() then clears the circles, shapes and legend of
  // the former one.
  recompute();
}

void SiteCirclesLayer::recompute() {
  std::vector<SiteCircle> circles;
  if (container_->read(hasOrgPermissionProvider("sites.read")) && orgId_ && !orgId_->empty()) {
    const auto company = valueOrEmpty(container_->read(companySitesProvider(orgId_)));
    const auto construction = valueOrEmpty(container_->read(constructionSitesProvider(orgId_)));
    const auto activeIds = valueOrEmpty(container_->read(activeTodaySiteIdsProvider(orgId_)));
    std::vector<ConstructionSite> active;
    for (const auto& site : construction)
      if (activeIds.count(site.id)) active.push_back(site);
    circles = siteCirclesOf(company, active);
  }
  std::vector<fw::map::MapCircle> shapes;
  std::set<std::string> kinds;
  for (std::size_t i = 0; i < circles.size(); ++i) {
    const auto color = fw::map::Rgba::hex(siteKindColor(circles[i].kind));
    fw::map::MapCircle shape;
    // The id numbers a position in the list, not a site: after a recompute() "site-circle-0" may
    // belong to another site.
    shape.id = "site-circle-" + std::to_string(i);
    shape.center = circles[i].position;
    shape.radius = circles[i].radiusMeters;
    shape.radiusInMeters = true;
    shape.fill = color.withAlpha(kFillOpacity);
    shape.border = color.withAlpha(kBorderOpacity);
    shape.borderWidth = kBorderWidth;
    shapes.push_back(std::move(shape));
    kinds.insert(circles[i].kind);
  }
  circles_ = std::move(circles);
  shapes_.setCircles(std::move(shapes));
  if (kinds.empty())
    legend_.reset();
  else
    legend_.emplace(std::move(kinds), container_->read(localeProvider));
  // Comes last, when circles, shapes and legend already agree with each other.
  changed();
}

void SiteCirclesLayer::draw(const Cairo::RefPtr<Cairo::Context>& cr, const fw::map::MapCamera& camera) {
  if (circles_.empty()) return;
  shapes_.draw(cr, camera);
  if (legend_) legend_->draw(cr, camera.viewport(), Gtk::Widget::get_default_direction() == Gtk::TEXT_DIR_RTL);
}

}  // namespace app
