#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The eighteen kinds of paper, in the order every list offers them.
const std::vector<std::string>& documentKinds();
bool isDocumentKind(std::string_view kind);

// The owners a new paper may name: "driver", "vehicle", "customer", "other".
const std::vector<std::string>& documentOwnerTypes();
bool isDocumentOwnerType(std::string_view entityType);

// "registration", "license" and "cin_gerant": papers with two faces to photograph.
bool documentIsTwoSided(std::string_view kind);

// The translation key of a kind's label; none for any other text (exact, case-sensitive).
std::optional<std::string> documentKindKey(std::string_view kind);

}  // namespace app
