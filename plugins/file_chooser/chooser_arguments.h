#pragma once

#include <engine/channel_error.h>

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

// Readers of the file chooser's call arguments. Every refusal is a ChannelError with the
// code "bad-arguments" and a message that names the argument.
namespace chooser_arguments {

inline constexpr const char* kBadArgumentsCode = "bad-arguments";

engine::ChannelError badArguments(const std::string& message);

// The text under `name` of the object `arguments`; none when absent or null.
std::optional<std::string> optionalText(const nlohmann::json& arguments, const char* name);

// The texts of a list under `name`; empty when absent or null. Every entry must be a
// non-empty text.
std::vector<std::string> textList(const nlohmann::json& arguments, const char* name);

}  // namespace chooser_arguments
