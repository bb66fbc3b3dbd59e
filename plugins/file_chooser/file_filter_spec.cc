/*
 * Reads the file-type filters of a call and later builds GTK filters from them. listFromJson
 * checks each entry and turns its extensions into glob patterns that match either letter case;
 * toGtkFilter makes a new GtkFileFilter from the stored label, patterns and MIME types.
 */
#include "file_filter_spec.h"

#include <nlohmann/json.hpp>

#include "chooser_arguments.h"

using chooser_arguments::badArguments;

namespace {

// Characters that mean something to GTK's globs, or that no file-name suffix can hold.
bool isUsableExtension(const std::string& extension) {
  return !extension.empty() && extension.find_first_of("*?[]\\/") == std::string::npos;
}

FileFilterSpec specFromJson(const nlohmann::json& entry) {
  if (!entry.is_object()) throw badArguments("each entry of \"filters\" must be an object");
  FileFilterSpec spec;
  auto label = chooser_arguments::optionalText(entry, "label");
  if (!label || label->empty()) throw badArguments("each entry of \"filters\" needs a \"label\"");
  spec.label = *label;
  for (std::string extension : chooser_arguments::textList(entry, "extensions")) {
    // Drops one leading dot: ".pdf" and "pdf" give the same pattern, while "." becomes empty and
    // is refused below. front() needs a non-empty text, which textList guarantees.
    if (extension.front() == '.') extension.erase(0, 1);
    if (!isUsableExtension(extension))
      throw badArguments("the filter \"" + spec.label + "\" has an unusable extension");
    spec.patterns.push_back(FileFilterSpec::patternForExtension(extension));
  }
  spec.mimeTypes = chooser_arguments::textList(entry, "mimeTypes");
  // A GTK filter without any rule would match no file.
  if (spec.patterns.empty() && spec.mimeTypes.empty())
    throw badArguments("the filter \"" + spec.label + "\" names no extension and no MIME type");
  return spec;
}

void appendUtf8(std::string& out, gunichar c) {
  // Six bytes is the most that g_unichar_to_utf8 writes. It adds no closing NUL, so the returned
  // length decides how much is appended.
  char buffer[6];
  out.append(buffer, static_cast<size_t>(g_unichar_to_utf8(c, buffer)));
}

}  // namespace

std::vector<FileFilterSpec> FileFilterSpec::listFromJson(const nlohmann::json& filters) {
  if (filters.is_null()) return {};
  if (!filters.is_array()) throw badArguments("\"filters\" must be a list");
  std::vector<FileFilterSpec> out;
  for (const auto& entry : filters) out.push_back(specFromJson(entry));
  return out;
}

// Expects valid UTF-8 (the argument readers refuse anything else).
std::string FileFilterSpec::patternForExtension(const std::string& extension) {
  // GTK's globs are case-sensitive, so each letter becomes a pair: "pdf" gives "*.[pP][dD][fF]"
  // and "7z" gives "*.7[zZ]".
  std::string pattern = "*.";
  // Steps by character, not byte, so a multi-byte letter stays whole inside its brackets.
  for (const char* p = extension.c_str(); *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    const gunichar lower = g_unichar_tolower(c);
    const gunichar upper = g_unichar_toupper(c);
    if (lower == upper) {
      appendUtf8(pattern, c);
      continue;
    }
    pattern += '[';
    appendUtf8(pattern, lower);
    appendUtf8(pattern, upper);
    pattern += ']';
  }
  return pattern;
}

GtkFileFilter* FileFilterSpec::toGtkFilter() const {
  // The new filter has a floating reference, which the chooser takes when the filter is added.
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, label.c_str());
  for (const auto& pattern : patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
  for (const auto& mimeType : mimeTypes) gtk_file_filter_add_mime_type(filter, mimeType.c_str());
  return filter;
}
