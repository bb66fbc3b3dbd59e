/*
 * Turns typed coordinate text into a number or into a latitude and longitude pair, and validation
 * codes into message keys; no call depends on another.
 */
#include "features/sites/site_coords.h"

#include <regex>

#include "text/typed_decimal.h"

namespace app {

std::optional<double> parseSiteCoord(const std::string& text) { return fw::typedDecimal(text); }

std::optional<std::pair<std::string, std::string>> splitPair(const std::string& text) {
  static const std::regex pair(R"(^\s*(-?\d+(?:\.\d+)?)\s*([,;])(\s*)(-?\d+(?:\.\d+)?)\s*$)");
  std::smatch m;
  if (!std::regex_match(text, m, pair)) return std::nullopt;
  const std::string first = m[1].str();
  const std::string second = m[4].str();
  const bool semicolon = m[2].str() == ";";
  const bool blankAfterComma = !m[3].str().empty();
  const bool bothDecimal = first.find('.') != std::string::npos && second.find('.') != std::string::npos;
  // "36,75" matches the pattern but has no semicolon, blank or points, so it is refused here;
  // "36.75,3.05" passes because both halves carry a point.
  if (!semicolon && !blankAfterComma && !bothDecimal) return std::nullopt;
  return std::make_pair(first, second);
}

std::string siteValidationErrorKey(const std::string& error) {
  if (error == "name") return "sitesNameReq";
  if (error == "type") return "sitesTypeReq";
  if (error == "coordinates") return "sitesCoordsPairReq";
  if (error == "latitude") return "sitesLatReq";
  if (error == "longitude") return "sitesLngReq";
  // Any other code gets the general save failure.
  return "sitesSaveFailed";
}

}  // namespace app
