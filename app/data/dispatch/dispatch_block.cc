/*
 * Reads the server's blocks from JSON, leaving out an invalid entry instead of failing the whole
 * list.
 */
#include "data/dispatch/dispatch_block.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

std::optional<DispatchBlock> DispatchBlock::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  // The code is the only member whose absence refuses the block; the others have empty defaults.
  std::optional<std::string> code = fw::json::optionalNonBlankString(value, "code");
  if (!code) return std::nullopt;
  DispatchBlock block;
  block.code = std::move(*code);
  block.message = fw::json::optionalString(value, "message").value_or("");
  block.detail = fw::json::objectOrEmpty(value, "detail");
  return block;
}

std::vector<DispatchBlock> DispatchBlock::parseList(const fw::Json& value) {
  std::vector<DispatchBlock> blocks;
  if (!value.is_array()) return blocks;
  // The list [{"code":"a"}, 5, {"code":" "}] gives one block, "a".
  for (const fw::Json& entry : value)
    if (auto block = fromJson(entry)) blocks.push_back(std::move(*block));
  return blocks;
}

}  // namespace app
