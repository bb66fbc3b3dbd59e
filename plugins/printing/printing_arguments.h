#pragma once

#include <engine/channel_error.h>

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

// Readers of the printing channel's call arguments. Every refusal is a ChannelError with
// the code "bad-arguments" and a message that names the argument.
namespace printing_arguments {

inline constexpr const char* kBadArgumentsCode = "bad-arguments";

// The page a document is laid out on, in points, with its margins.
struct PageFormat {
  double width = 595.2756;
  double height = 841.8898;
  double marginTop = 0;
  double marginRight = 0;
  double marginBottom = 0;
  double marginLeft = 0;
};

// The bytes of a JSON binary value under `name` (the document); must not be empty.
std::string documentBytes(const nlohmann::json& arguments, const char* name);
// A non-empty UTF-8 text under `name`.
std::string requiredText(const nlohmann::json& arguments, const char* name);
// "format": an object with "width" and "height" (positive) and optional margins; A4
// without margins when absent or null.
PageFormat pageFormat(const nlohmann::json& arguments);
// A file name for a document written for the user: a single path component, not "." or
// "..", without control characters.
std::string fileName(const nlohmann::json& arguments, const char* name);

}  // namespace printing_arguments
