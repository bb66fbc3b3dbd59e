/*
 * Produces the texts that describe a paper: its kind, its type of owner and the line naming the
 * owner. For that line documentTargetText() takes the effective organisation, looks the owner up
 * by id in the matching watched list, and hands the name to documentTargetTextOf(), which needs no
 * Ref and decides what to show when no name was found.
 */
#include "data/documents/document_labels.h"

#include <glib.h>
#include <state/ref.h>

#include <vector>

#include "base/i18n/tr.h"
#include "data/crm/crm_providers.h"
#include "data/documents/document_kinds.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

// The list's value unless it failed or has none yet.
template <class T>
std::vector<T> shownList(const fw::AsyncValue<std::vector<T>>& list) {
  // The error is tested first, so a list that carries both an error and an earlier value counts as
  // empty.
  if (list.hasError() || !list.hasValue()) return {};
  return list.requireValue();
}

}  // namespace

std::string documentKindLabel(std::string_view language, std::string_view kind) {
  const std::optional<std::string> key = documentKindKey(kind);
  return key ? tr(*key, language) : std::string(kind);
}

std::string documentEntityLabel(std::string_view language, std::string_view entityType) {
  if (entityType == "driver") return tr("docsTypeDriver", language);
  if (entityType == "vehicle") return tr("docsTypeVehicle", language);
  if (entityType == "customer") return tr("docsTypeCustomer", language);
  if (entityType == "mission") return tr("docsTypeMission", language);
  if (entityType == "work_order") return tr("docsTypeWorkOrder", language);
  if (entityType == "other") return tr("docsTypeOther", language);
  return std::string(entityType);
}

// Watches only the list that fits the owner type, so a driver's paper does not depend on the
// vehicles. Other types watch nothing and get an empty name, as does an id that is not in the
// list.
std::string documentOwnerName(fw::Ref& ref, const std::optional<std::string>& orgId, std::string_view entityType,
                              const std::string& entityId) {
  if (entityType == "vehicle") {
    for (const ApiVehicle& vehicle : shownList(ref.watch(vehiclesProvider(orgId))))
      if (vehicle.id == entityId) return vehicle.displayName();
  } else if (entityType == "driver") {
    for (const Driver& driver : shownList(ref.watch(driversProvider(orgId))))
      if (driver.id == entityId) return driver.name;
  } else if (entityType == "customer") {
    for (const CrmClient& client : shownList(ref.watch(crmClientsProvider(CrmClientsKey{orgId, std::nullopt}))))
      if (client.id == entityId) return client.name;
  }
  return {};
}

// Falls back in steps: name, then bare label for a blank or long id, then the id itself. For a
// vehicle without a name, "V-12" is shown after the label, while a 36-character id is left out.
std::string documentTargetTextOf(std::string_view language, const FleetDocument& document, const std::string& name) {
  const std::string label = documentEntityLabel(language, document.entityType);
  if (!name.empty()) return label + " • " + name;
  // A blank owner id names nobody: the kind of owner stands alone, without a dangling mark.
  if (document.entityId.find_first_not_of(" \t") == std::string::npos) return label;
  // Counted in characters, not bytes, so accented ids are not cut off early; 16 still shows and 17
  // does not. An "other" owner has no list to find a name in, so its id is shown at whatever
  // length.
  const auto length = g_utf8_strlen(document.entityId.data(), static_cast<gssize>(document.entityId.size()));
  if (document.entityType != "other" && length > 16) return label;
  return label + " • " + document.entityId;
}

// Both the organisation and the list are watched, so a change of either can change the line.
std::string documentTargetText(fw::Ref& ref, std::string_view language, const FleetDocument& document) {
  const std::optional<std::string> orgId = ref.watch(effectiveOrgIdProvider);
  return documentTargetTextOf(language, document,
                              documentOwnerName(ref, orgId, document.entityType, document.entityId));
}

}  // namespace app
