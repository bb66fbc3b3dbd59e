#pragma once

#include <gtk/gtk.h>

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

// One entry of the chooser's file-type list: its label and what it lets through, file-name
// patterns and MIME types.
struct FileFilterSpec {
  std::string label;
  std::vector<std::string> patterns;
  std::vector<std::string> mimeTypes;

  // The filters of a call's "filters" argument (absent or null: none). Each entry is an
  // object with "label" and at least one of "extensions" (without the dot; a leading dot
  // is tolerated) and "mimeTypes". Throws engine::ChannelError "bad-arguments" otherwise.
  static std::vector<FileFilterSpec> listFromJson(const nlohmann::json& filters);

  // The glob that matches names ending in "." and `extension` in any letter case:
  // "pdf" gives "*.[pP][dD][fF]".
  static std::string patternForExtension(const std::string& extension);

  // A new GtkFileFilter (floating) with this label, patterns and MIME types.
  GtkFileFilter* toGtkFilter() const;

  bool operator==(const FileFilterSpec&) const = default;
};
