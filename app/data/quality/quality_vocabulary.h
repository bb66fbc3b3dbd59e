#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The server's quality vocabularies in the order the forms offer them, their translation
// keys and the chips' colours (0xRRGGBB).
namespace app {

using QmKeyFunction = std::optional<std::string> (*)(std::string_view value);

const std::vector<std::string>& ncStatuses();
const std::vector<std::string>& complaintStatuses();
const std::vector<std::string>& ncSeverities();
const std::vector<std::string>& ncSources();
const std::vector<std::string>& complaintCategories();
// The five channels the staff form offers; "client_app" has a label but is not offered.
const std::vector<std::string>& complaintChannels();
const std::vector<std::string>& actionKinds();

// The key of a value of the vocabulary (its prefix and the value), none for another value.
std::optional<std::string> ncStatusKey(std::string_view value);
std::optional<std::string> complaintStatusKey(std::string_view value);
std::optional<std::string> ncSeverityKey(std::string_view value);
std::optional<std::string> ncSourceKey(std::string_view value);
std::optional<std::string> complaintCategoryKey(std::string_view value);
std::optional<std::string> complaintChannelKey(std::string_view value);
std::optional<std::string> actionKindKey(std::string_view value);

// The translated label of the value's key, or the value itself when it has no key.
std::string qmLabel(QmKeyFunction keyOf, std::string_view value, std::string_view language);

// The colour of a non-conformity's or a complaint's status, grey for any other value.
std::uint32_t qmStatusColour(std::string_view status);
// Red for "critical", orange for "major", grey for every other severity.
std::uint32_t qmSeverityColour(std::string_view severity);

}  // namespace app
