/*
 * Turns a method name and its JSON arguments into checked dialog options. FileChooserHandler gets
 * the kind from kindForMethod first and passes it to fromJson, which reads field by field and
 * throws at the first bad value, so no half-read options reach a dialog.
 */
#include "file_chooser_options.h"

#include <glib.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "chooser_arguments.h"

using chooser_arguments::badArguments;

namespace {

// Names are compared exactly, including case; a new kind needs a row here to be reachable.
const std::pair<const char*, FileChooserOptions::Kind> kMethods[] = {
    {"openFile", FileChooserOptions::Kind::OpenFile},
    {"openFiles", FileChooserOptions::Kind::OpenFiles},
    {"saveFile", FileChooserOptions::Kind::SaveFile},
    {"chooseFolder", FileChooserOptions::Kind::ChooseFolder},
};

std::optional<std::string> readInitialDirectory(const nlohmann::json& arguments) {
  auto directory = chooser_arguments::optionalText(arguments, "initialDirectory");
  // An empty text is not absolute either, so it is refused, whereas an empty suggested name counts
  // as none.
  if (directory && !g_path_is_absolute(directory->c_str()))
    throw badArguments("\"initialDirectory\" must be an absolute path");
  return directory;
}

// A bare file name: the folder is the dialog's to choose.
std::optional<std::string> readSuggestedName(const nlohmann::json& arguments) {
  auto name = chooser_arguments::optionalText(arguments, "suggestedName");
  if (!name || name->empty()) return std::nullopt;
  // "report.pdf" passes; "docs/report.pdf" and ".." do not.
  if (name->find('/') != std::string::npos || *name == "." || *name == "..")
    throw badArguments("\"suggestedName\" must be a file name without a folder");
  return name;
}

}  // namespace

std::optional<FileChooserOptions::Kind> FileChooserOptions::kindForMethod(const std::string& method) {
  for (const auto& [name, kind] : kMethods)
    if (method == name) return kind;
  return std::nullopt;
}

FileChooserOptions FileChooserOptions::fromJson(Kind kind, const nlohmann::json& arguments) {
  if (arguments.is_null()) return fromJson(kind, nlohmann::json::object());
  if (!arguments.is_object()) throw badArguments("the arguments must be an object");
  FileChooserOptions options;
  options.kind = kind;
  options.title = chooser_arguments::optionalText(arguments, "title");
  options.acceptLabel = chooser_arguments::optionalText(arguments, "acceptLabel");
  options.initialDirectory = readInitialDirectory(arguments);
  // For other kinds the argument is not even read, so a wrong type there raises no error.
  if (kind == Kind::SaveFile) options.suggestedName = readSuggestedName(arguments);
  auto filters = arguments.find("filters");
  // Filters are checked for chooseFolder too, although its dialog does not use them.
  if (filters != arguments.end()) options.filters = FileFilterSpec::listFromJson(*filters);
  return options;
}
