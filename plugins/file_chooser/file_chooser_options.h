#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "file_filter_spec.h"

// What one call of the file chooser asks for, read from its method name and arguments.
struct FileChooserOptions {
  enum class Kind { OpenFile, OpenFiles, SaveFile, ChooseFolder };

  Kind kind = Kind::OpenFile;
  std::optional<std::string> title;
  std::optional<std::string> acceptLabel;
  std::optional<std::string> initialDirectory;  // an absolute path
  std::optional<std::string> suggestedName;     // saveFile only
  std::vector<FileFilterSpec> filters;

  // The kind of dialog that `method` opens; none for a method that the chooser does not have.
  static std::optional<Kind> kindForMethod(const std::string& method);

  // Reads the arguments (an object, or null for none). Throws engine::ChannelError
  // "bad-arguments" for an ill-typed or unusable value.
  static FileChooserOptions fromJson(Kind kind, const nlohmann::json& arguments);
};
