/*
 * Filters site lists by plain substring: siteQuery prepares the typed text once, then the two
 * match functions look for it in each searched field.
 */
#include "features/sites/site_search.h"

#include <glibmm/ustring.h>

#include <optional>

#include "text/trimmed_text.h"

namespace app {

namespace {

// Only the value is lower-cased here, so the query must be already: "nord" is found in "Depot
// Nord", "Nord" is not.
bool containsQuery(const std::optional<std::string>& value, const std::string& query) {
  if (!value) return false;
  return Glib::ustring(*value).lowercase().raw().find(query) != std::string::npos;
}

}  // namespace

std::string siteQuery(const std::string& text) { return Glib::ustring(fw::trimmedText(text)).lowercase().raw(); }

bool companySiteMatches(const CompanySite& site, const std::string& query) {
  return containsQuery(site.name, query) || containsQuery(site.address, query) || containsQuery(site.type, query);
}

bool constructionSiteMatches(const ConstructionSite& site, const std::string& query) {
  return containsQuery(site.name, query) || containsQuery(site.address, query) ||
         containsQuery(site.reference, query) || containsQuery(site.contactName, query);
}

}  // namespace app
