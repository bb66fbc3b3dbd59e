/*
 * Reads and checks the values of a call's JSON arguments. The public readers fetch a value through
 * member(), refuse it through bad(), and return a copy that no longer depends on the JSON.
 */
#include "printing_arguments.h"

#include <glib.h>

#include <nlohmann/json.hpp>

namespace printing_arguments {

namespace {

using nlohmann::json;

engine::ChannelError bad(const char* name, const std::string& what) {
  return {kBadArgumentsCode, std::string("\"") + name + "\" " + what};
}

const json& member(const json& arguments, const char* name) {
  // A shared null stands in for a missing member, so the returned reference stays valid and a
  // missing value is treated like an explicit null.
  static const json absent;
  if (!arguments.is_object()) throw engine::ChannelError(kBadArgumentsCode, "the arguments must be an object");
  auto it = arguments.find(name);
  return it == arguments.end() ? absent : *it;
}

double positive(const json& object, const char* name) {
  auto it = object.find(name);
  // Written as "not greater than 0" so that NaN is refused along with zero and negative numbers.
  if (it == object.end() || !it->is_number() || !(it->get<double>() > 0)) throw bad(name, "must be a positive number");
  return it->get<double>();
}

double margin(const json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return 0;
  if (!it->is_number() || it->get<double>() < 0) throw bad(name, "must be a number of at least 0");
  return it->get<double>();
}

}  // namespace

std::string documentBytes(const json& arguments, const char* name) {
  const json& value = member(arguments, name);
  if (!value.is_binary()) throw bad(name, "must be binary data");
  const auto& bytes = value.get_binary();
  if (bytes.empty()) throw bad(name, "must not be empty");
  return std::string(bytes.begin(), bytes.end());
}

std::string requiredText(const json& arguments, const char* name) {
  const json& value = member(arguments, name);
  if (!value.is_string()) throw bad(name, "must be a string");
  const auto& text = value.get_ref<const std::string&>();
  if (text.empty()) throw bad(name, "must not be empty");
  // With an explicit length, GLib also refuses embedded zero bytes, so later uses of c_str() see
  // the whole text.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) throw bad(name, "must be UTF-8 text");
  return text;
}

PageFormat pageFormat(const json& arguments) {
  const json& value = member(arguments, "format");
  PageFormat format;
  // The defaults apply only when the whole format is missing or null; once an object is given,
  // width and height are both required.
  if (value.is_null()) return format;
  if (!value.is_object()) throw bad("format", "must be an object");
  format.width = positive(value, "width");
  format.height = positive(value, "height");
  format.marginTop = margin(value, "marginTop");
  format.marginRight = margin(value, "marginRight");
  format.marginBottom = margin(value, "marginBottom");
  format.marginLeft = margin(value, "marginLeft");
  // On a page 595 wide, margins of 300 and 295 add up to 595 and are refused; 300 and 294 leave
  // one point and pass.
  if (format.marginLeft + format.marginRight >= format.width || format.marginTop + format.marginBottom >= format.height)
    throw bad("format", "leaves no room inside its margins");
  return format;
}

std::string fileName(const json& arguments, const char* name) {
  std::string text = requiredText(arguments, name);
  if (text == "." || text == "..") throw bad(name, "must name a file");
  // The bytes are compared as unsigned: a signed char would make those of non-ASCII letters
  // negative and so below 0x20.
  for (unsigned char c : text)
    if (c == '/' || c < 0x20 || c == 0x7F) throw bad(name, "must be a single file name");
  return text;
}

}  // namespace printing_arguments
