/*
 * Stands between the callers and the site repository. Reads that need an organisation or site id
 * check it first and answer with an empty result when it is missing, so the repository is not
 * called without one. Creates and updates are handed on unchecked. The methods are plain
 * functions, not coroutines: the check runs at the call itself, and the caller gets the
 * repository's own task, with its result or failure untouched.
 */
#include "data/sites/site_service.h"

#include <nlohmann/json.hpp>

namespace app {

namespace {

// A coroutine that finishes without awaiting anything, so a method that is not one itself can
// still return a task. T must be default-constructible; its default value is the empty answer.
template <class T>
fw::Task<T> nothing() {
  co_return T();
}

}  // namespace

// The repository must not be null, because the methods use it without a check.
SiteService::SiteService(std::shared_ptr<SiteRepository> repository) : repository_(std::move(repository)) {}

fw::Task<std::vector<CompanySite>> SiteService::companySites(std::optional<std::string> orgId,
                                                             fw::Cancellable cancellable) {
  // The optional is tested before the text is read; an absent id and an empty one get the same
  // answer.
  if (!orgId || orgId->empty()) return nothing<std::vector<CompanySite>>();
  return repository_->listCompanySites(std::move(*orgId), std::move(cancellable));
}

fw::Task<std::vector<ConstructionSite>> SiteService::constructionSites(std::optional<std::string> orgId,
                                                                       fw::Cancellable cancellable) {
  if (!orgId || orgId->empty()) return nothing<std::vector<ConstructionSite>>();
  return repository_->listConstructionSites(std::move(*orgId), std::move(cancellable));
}

fw::Task<ConstructionSitePage> SiteService::constructionSitesPage(std::string orgId, std::int64_t offset,
                                                                  fw::Cancellable cancellable) {
  // Both the page size and the offset reach the repository as they are: with pages of 50, the
  // third page starts at offset 100.
  if (orgId.empty()) return nothing<ConstructionSitePage>();
  return repository_->constructionSitesPage(std::move(orgId), kPageSize, offset, std::move(cancellable));
}

fw::Task<std::vector<SiteVehicleVisit>> SiteService::siteVehicles(std::string siteId, fw::Cancellable cancellable) {
  if (siteId.empty()) return nothing<std::vector<SiteVehicleVisit>>();
  return repository_->siteVehicles(std::move(siteId), std::move(cancellable));
}

fw::Task<std::vector<Mission>> SiteService::siteMissions(std::string siteId, fw::Cancellable cancellable) {
  if (siteId.empty()) return nothing<std::vector<Mission>>();
  return repository_->siteMissions(std::move(siteId), std::move(cancellable));
}

fw::Task<CompanySite> SiteService::createCompanySite(CompanySiteDraft draft, fw::Cancellable cancellable) {
  return repository_->createCompanySite(std::move(draft), std::move(cancellable));
}

fw::Task<CompanySite> SiteService::updateCompanySite(CompanySite site, fw::Json patch, fw::Cancellable cancellable) {
  return repository_->updateCompanySite(std::move(site), std::move(patch), std::move(cancellable));
}

fw::Task<ConstructionSite> SiteService::createConstructionSite(ConstructionSiteDraft draft,
                                                               fw::Cancellable cancellable) {
  return repository_->createConstructionSite(std::move(draft), std::move(cancellable));
}

fw::Task<ConstructionSite> SiteService::updateConstructionSite(ConstructionSite site, fw::Json patch,
                                                               fw::Cancellable cancellable) {
  return repository_->updateConstructionSite(std::move(site), std::move(patch), std::move(cancellable));
}

}  // namespace app
