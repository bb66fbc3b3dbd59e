/*
 * Groups construction sites into map places, filters the company sites to draw and picks the
 * labels that fit. sitePlacesFrom filters and groups the sites, averages each group's points,
 * titles it and sorts the places. For a group without a customer name the title comes from
 * commonName, which counts the reduced names that sitePlaceKey returns and title-cases the winner.
 * The functions share no state, so each result follows from the arguments alone.
 */
#include "data/sites/site_places.h"

#include <glib.h>
#include <text/letter_case.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "data/fleet/sorted_by_name.h"
#include "data/wire/decimal_text.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

constexpr int kKeyDecimals = 5;
constexpr std::size_t kLongDigitRun = 6;

// Every part that opens with `open` and runs to the next `close` (or to the end) becomes
// one blank.
std::string withoutParts(const std::string& text, std::string_view open, std::string_view close) {
  std::string result;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find(open, at);
    if (start == std::string::npos) break;
    result.append(text, at, start - at);
    result += ' ';
    // The search starts behind the opening mark, since for quotes both marks are the same and the
    // opening one would be found as its own end.
    const std::size_t end = text.find(close, start + open.size());
    // An unclosed part swallows the rest of the text: "villa (lot 3" leaves "villa" and blanks.
    at = end == std::string::npos ? text.size() : end + close.size();
  }
  if (at < text.size()) result.append(text, at);
  return result;
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Runs are measured whole before anything is copied: "12345" stays, while "123456" becomes one
// blank. Shorter numbers stay because they can tell names apart, as in "bloc 12".
std::string withoutLongDigitRuns(const std::string& text) {
  std::string result;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && isAsciiDigit(text[j])) ++j;
    if (j == i) {
      result += text[i++];
      continue;
    }
    if (j - i >= kLongDigitRun)
      result += ' ';
    else
      result.append(text, i, j - i);
    i = j;
  }
  return result;
}

// Each character of `singles` becomes a blank; a run of characters of `runs` becomes one.
std::string withBlanksFor(const std::string& text, std::u32string_view singles, std::u32string_view runs) {
  std::string result;
  bool inRun = false;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    // The run set is tested first, so a neighbour from `singles` ends a run and adds a blank of
    // its own.
    if (runs.find(static_cast<char32_t>(c)) != std::u32string_view::npos) {
      if (!inRun) result += ' ';
      inRun = true;
      continue;
    }
    inRun = false;
    if (singles.find(static_cast<char32_t>(c)) != std::u32string_view::npos) {
      result += ' ';
      continue;
    }
    result.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
  }
  return result;
}

// A blank is only remembered, and written once another character follows some text. Leading and
// trailing blanks therefore vanish without a separate trim.
std::string collapsedBlanks(const std::string& text) {
  std::string result;
  bool blank = false;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
    if (g_unichar_isspace(g_utf8_get_char(p))) {
      blank = true;
      continue;
    }
    if (blank && !result.empty()) result += ' ';
    blank = false;
    result.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
  }
  return result;
}

std::size_t characters(const std::string& text) {
  return static_cast<std::size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
}

// Splits at single blanks and upper-cases the first character of every non-empty word.
std::string titleCase(const std::string& text) {
  std::string result;
  bool wordStart = true;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (c == ' ') {
      result += ' ';
      wordStart = true;
      continue;
    }
    if (wordStart) {
      // g_unichar_to_utf8 needs room for up to six bytes and writes no terminating zero, hence the
      // explicit length below.
      char buffer[6];
      const gint length = g_unichar_to_utf8(g_unichar_toupper(c), buffer);
      result.append(buffer, static_cast<std::size_t>(length));
    } else {
      result.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
    }
    wordStart = false;
  }
  return result;
}

bool hasCustomerName(const ConstructionSite& site) {
  return site.customerName && !fw::trimmedText(*site.customerName).empty();
}

// Gives the reduced name that occurs most often. "Villa Nour (lot 3)" and "VILLA NOUR -" both
// reduce to "villa nour", whose count of 2 beats a single "hangar", so the title is "Villa Nour".
std::string commonName(const std::vector<ConstructionSite>& sites) {
  std::map<std::string, int> counts;
  for (const auto& site : sites) {
    const std::string key = sitePlaceKey(site.name);
    if (!key.empty()) ++counts[key];
  }
  if (!counts.empty()) {
    // The comparison means "a is the better name", so the minimum is the winner: the higher count,
    // then fewer characters, then byte order, which makes the choice independent of the order of
    // the sites.
    const auto best = std::min_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
      if (a.second != b.second) return a.second > b.second;
      const auto lengthA = characters(a.first);
      const auto lengthB = characters(b.first);
      if (lengthA != lengthB) return lengthA < lengthB;
      return a.first < b.first;
    });
    return titleCase(best->first);
  }
  // Reached when every name reduces to nothing, such as "(A)" or "1234567"; the first name that is
  // not blank is then used with its own spelling.
  for (const auto& site : sites) {
    std::string trimmed = fw::trimmedText(site.name);
    if (!trimmed.empty()) return trimmed;
  }
  return {};
}

// The sort is stable, so items whose names differ only in case keep their earlier order.
template <class T>
void sortByName(std::vector<T>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const T& a, const T& b) { return caseInsensitiveKey(a.name) < caseInsensitiveKey(b.name); });
}

}  // namespace

std::string sitePointKey(double latitude, double longitude) {
  // Five decimals are about one metre of latitude, so sites whose coordinates round alike share a
  // key and thus a place.
  return wire::fixedDecimals(latitude, kKeyDecimals) + "," + wire::fixedDecimals(longitude, kKeyDecimals);
}

std::string SitePlace::key() const { return sitePointKey(point.latitude, point.longitude); }

bool isValidMapPoint(const std::optional<double>& latitude, const std::optional<double>& longitude) {
  // NaN needs its own test, because every comparison with it is false and the range check below
  // would let it through.
  if (!latitude || !longitude || std::isnan(*latitude) || std::isnan(*longitude)) return false;
  if (*latitude < -90 || *latitude > 90 || *longitude < -180 || *longitude > 180) return false;
  return !(*latitude == 0 && *longitude == 0);
}

std::string sitePlaceKey(const std::string& name) {
  std::string text = fw::lowerCasedText(name);
  // Bracketed and quoted parts must go before the marks are blanked below, or their contents would
  // stay in the name. For example, Villa "Nour" 1234567 - Bloc_B ends as "villa bloc b".
  text = withoutParts(text, "\"", "\"");
  text = withoutParts(text, "''", "''");
  text = withoutParts(text, "\u00ab", "\u00bb");
  text = withoutParts(text, "(", ")");
  text = withoutLongDigitRuns(text);
  // By now these are curly quotes, apostrophes and marks left without a partner; only the mark
  // goes, and the words around it stay.
  text = withBlanksFor(text, U"\u201c\u201d\"'`\u2019\u00ab\u00bb", U"");
  text = withBlanksFor(text, U"", U"-_*#;:,.!?/\\");
  return collapsedBlanks(text);
}

std::vector<SitePlace> sitePlacesFrom(const std::vector<ConstructionSite>& sites) {
  // The map iterates by key, so the order in which groups first appear is kept here; the stable
  // sort at the end falls back on it for equal places.
  std::vector<std::string> order;
  std::map<std::string, std::vector<ConstructionSite>> groups;
  for (const auto& site : sites) {
    if (site.status != "active" || !isValidMapPoint(site.latitude, site.longitude)) continue;
    // The prefix keeps a customer's name from ever matching a point key.
    const std::string key = hasCustomerName(site) ? "client:" + fw::lowerCasedText(*site.customerName)
                                                  : sitePointKey(*site.latitude, *site.longitude);
    auto [it, added] = groups.try_emplace(key);
    if (added) order.push_back(key);
    it->second.push_back(site);
  }
  std::vector<SitePlace> places;
  places.reserve(order.size());
  for (const auto& key : order) {
    std::vector<ConstructionSite>& group = groups[key];
    double latitude = 0;
    double longitude = 0;
    // Both coordinates are set here, as isValidMapPoint filtered the group. Latitudes 36.0 and
    // 36.5 put the place at 36.25.
    for (const auto& site : group) {
      latitude += *site.latitude;
      longitude += *site.longitude;
    }
    const auto n = static_cast<double>(group.size());
    SitePlace place;
    place.point = {latitude / n, longitude / n};
    // The title is taken before the group is sorted and moved away, so of "Nour" and "NOUR" the
    // spelling of the first site in the input wins.
    place.title = hasCustomerName(group.front()) ? *group.front().customerName : commonName(group);
    sortByName(group);
    place.sites = std::move(group);
    places.push_back(std::move(place));
  }
  std::stable_sort(places.begin(), places.end(), [](const SitePlace& a, const SitePlace& b) {
    if (a.count() != b.count()) return a.count() > b.count();
    return caseInsensitiveKey(a.title) < caseInsensitiveKey(b.title);
  });
  return places;
}

std::vector<CompanySite> mapCompanySitesFrom(const std::vector<CompanySite>& sites) {
  std::vector<CompanySite> drawn;
  for (const auto& site : sites)
    if (site.type != "depot" && site.status == "active" && isValidMapPoint(site.latitude, site.longitude))
      drawn.push_back(site);
  sortByName(drawn);
  return drawn;
}

std::vector<std::size_t> fittingLabels(const std::vector<LabelRect>& rects) {
  std::vector<std::size_t> accepted;
  // Each label is tested only against accepted ones, so a rejected label blocks nobody. With spans
  // 0-10, 5-15 and 12-20 at one height, the second hits the first and is dropped, the third fits,
  // and the result is {0, 2}.
  for (std::size_t i = 0; i < rects.size() && accepted.size() < kMaxFittingLabels; ++i) {
    const LabelRect& r = rects[i];
    const bool overlaps = std::any_of(accepted.begin(), accepted.end(), [&](std::size_t j) {
      const LabelRect& o = rects[j];
      return r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom;
    });
    if (!overlaps) accepted.push_back(i);
  }
  return accepted;
}

}  // namespace app
