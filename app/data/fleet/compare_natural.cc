#include "data/fleet/compare_natural.h"

#include <glib.h>

#include <memory>

#include <json/json_members.h>
#include <text/trimmed_text.h>

namespace app {

namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::u16string utf16(std::string_view text) {
  glong written = 0;
  gunichar2* units = g_utf8_to_utf16(text.data(), static_cast<glong>(text.size()), nullptr, &written, nullptr);
  if (!units) return {};
  std::u16string out(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(written));
  g_free(units);
  return out;
}

int sign(int v) { return (v > 0) - (v < 0); }

int compareUnits(const std::u16string& a, const std::u16string& b) { return sign(a.compare(b)); }

// Two runs of ASCII digits as integers.
int compareDigits(const std::u16string& a, const std::u16string& b) {
  std::size_t i = a.find_first_not_of(u'0');
  std::size_t j = b.find_first_not_of(u'0');
  if (i == std::u16string::npos) i = a.size();
  if (j == std::u16string::npos) j = b.size();
  const std::size_t la = a.size() - i;
  const std::size_t lb = b.size() - j;
  if (la != lb) return la < lb ? -1 : 1;
  return sign(a.compare(i, la, b, j, lb));
}

}  // namespace

NaturalKey::NaturalKey(std::string_view text) {
  std::unique_ptr<char, decltype(&g_free)> lowered(
      g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)
          ? g_utf8_strdown(text.data(), static_cast<gssize>(text.size()))
          : g_strndup(text.data(), text.size()),
      &g_free);
  const std::string_view all(lowered.get());
  std::size_t start = 0;
  while (start < all.size()) {
    const bool digits = isAsciiDigit(all[start]);
    std::size_t end = start;
    while (end < all.size() && isAsciiDigit(all[end]) == digits) ++end;
    const std::string_view piece = all.substr(start, end - start);
    Run run;
    run.digits = digits;
    run.text = digits ? utf16(piece) : utf16(fw::trimmedText(piece));
    runs_.push_back(std::move(run));
    start = end;
  }
}

int NaturalKey::compare(const NaturalKey& a, const NaturalKey& b) {
  const std::size_t n = std::min(a.runs_.size(), b.runs_.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Run& x = a.runs_[i];
    const Run& y = b.runs_[i];
    const int c = x.digits && y.digits ? compareDigits(x.text, y.text) : compareUnits(x.text, y.text);
    if (c != 0) return c;
  }
  if (a.runs_.size() == b.runs_.size()) return 0;
  return a.runs_.size() < b.runs_.size() ? -1 : 1;
}

int compareNatural(std::string_view a, std::string_view b) { return NaturalKey::compare(NaturalKey(a), NaturalKey(b)); }

}  // namespace app
