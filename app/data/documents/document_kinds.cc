/*
 * Holds the fixed vocabulary of papers: their kinds with translation keys, the accepted owner
 * types and the two-sided kinds. One table feeds both the ordered list and the key lookup, and a
 * kind is valid exactly when that lookup finds a key, so these cannot drift apart. The two-sided
 * kinds are named separately and must be kept in step by hand.
 */
#include "data/documents/document_kinds.h"

#include <algorithm>
#include <array>
#include <utility>

namespace app {

namespace {

// The row order is the order documentKinds() returns. The size must follow the number of rows: a
// row too many does not compile, while one too few leaves an empty pair that would make the empty
// text a valid kind.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kKinds{{
    {"insurance", "docsKindInsurance"},
    {"registration", "docsKindRegistration"},
    {"technical_inspection", "docsKindTechnicalInspection"},
    {"autorisation_circulation", "docsKindAutorisationCirculation"},
    {"vignette", "docsKindVignette"},
    {"transport_authorization", "docsKindTransportAuthorization"},
    {"license", "docsKindLicense"},
    {"certification", "docsKindCertification"},
    {"maintenance_invoice", "docsKindMaintenanceInvoice"},
    {"registre_commerce", "docsKindRegistreCommerce"},
    {"identification_fiscale", "docsKindIdentificationFiscale"},
    {"identification_statistique", "docsKindIdentificationStatistique"},
    {"attestation_identification", "docsKindAttestationIdentification"},
    {"bon_commande", "docsKindBonCommande"},
    {"acte_naissance_gerant", "docsKindActeNaissanceGerant"},
    {"cin_gerant", "docsKindCinGerant"},
    {"cheque_garantie", "docsKindChequeGarantie"},
    {"other", "docsTypeOther"},
}};

}  // namespace

// Built on the first call and kept for the whole run, so callers may hold the reference.
const std::vector<std::string>& documentKinds() {
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> all;
    for (const auto& [kind, key] : kKinds) all.emplace_back(kind);
    return all;
  }();
  return kinds;
}

bool isDocumentKind(std::string_view kind) { return documentKindKey(kind).has_value(); }

// Narrower than the owner types documentEntityLabel() can translate: "mission" and "work_order"
// have labels but are refused for a new draft.
const std::vector<std::string>& documentOwnerTypes() {
  static const std::vector<std::string> types = {"driver", "vehicle", "customer", "other"};
  return types;
}

bool isDocumentOwnerType(std::string_view entityType) {
  const auto& types = documentOwnerTypes();
  return std::find(types.begin(), types.end(), entityType) != types.end();
}

bool documentIsTwoSided(std::string_view kind) {
  return kind == "registration" || kind == "license" || kind == "cin_gerant";
}

std::optional<std::string> documentKindKey(std::string_view kind) {
  for (const auto& [name, key] : kKinds)
    if (name == kind) return std::string(key);
  return std::nullopt;
}

}  // namespace app
