/*
 * Builds the texts the CRM shows for money, priced lines, ages and filled-in translations. Amounts
 * are split into digits by hand, which keeps them free of the process locale, while words come
 * from the translation table through crmFill. The forms that take a Ref only gather clock, zone
 * and language, then call the plain forms, which do the work and depend on their arguments alone.
 */
#include "data/crm/crm_text.h"

#include <glibmm/datetime.h>
#include <state/ref.h>
#include <text/trimmed_text.h>

#include <charconv>
#include <chrono>
#include <cmath>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "base/time/iso_instant.h"
#include "base/time/org_time.h"
#include "data/crm/crm_instant.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kAheadToleranceMs = 2 * kMinuteMs;

std::string digitsOf(double whole) {
  // The largest double has 309 digits before the decimal point, so 400 characters hold any finite
  // value.
  char buffer[400];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string grouped(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    out += digits[i];
    const std::size_t left = digits.size() - i - 1;
    // The blank goes in wherever a multiple of three digits is still to come: "1234567" gets one
    // after the 1 (6 left) and one after the 4 (3 left), giving "1 234 567".
    if (left > 0 && left % 3 == 0) out += ' ';
  }
  return out;
}

// The value times 100 rounded half away from zero, judged on the exact product: fma gives
// what the rounded product lost, which decides the ties that the product only seems to hit.
double centsOf(double magnitude) {
  const double product = magnitude * 100.0;
  // For 2.675 the product rounds to 267.5 while the exact one is a little less, so `lost` is
  // negative and the result is 267. For 0.125 the product 12.5 is exact, `lost` is 0 and the
  // result is 13.
  const double lost = std::fma(magnitude, 100.0, -product);
  const double floor = std::floor(product);
  const double fraction = product - floor;
  if (fraction > 0.5 || (fraction == 0.5 && lost >= 0)) return floor + 1;
  return floor;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // An empty `from` matches at any position, and the loop below might never end.
  if (from.empty()) return text;
  // The search goes on behind the inserted text, so a value that contains its own placeholder is
  // not replaced again and the loop ends.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string orgDateTime(std::int64_t instantUs, std::string_view zone) {
  const Glib::DateTime utc = Glib::DateTime::create_now_utc(static_cast<gint64>(instantUs / 1'000'000));
  return formatDisplayPattern(toOrgLocal(utc, zone));
}

}  // namespace

std::string crmMoney(std::optional<double> value) {
  // NaN and the infinities are written like a missing value; the digit code below counts on a
  // finite number.
  if (!value || !std::isfinite(*value)) return {};
  const double v = *value;
  const bool negative = v < 0;
  const double magnitude = std::fabs(v);
  std::string whole;
  std::string fraction;
  if (v == std::round(v)) {
    whole = digitsOf(magnitude);
  } else {
    // Rounding comes before the split, so a carry reaches the whole part: 1.999 becomes 200 cents
    // and then "2,00", and 1234.5 becomes 123450 cents and then "1 234,50".
    const double cents = centsOf(magnitude);
    whole = digitsOf(std::floor(cents / 100.0));
    const int rest = static_cast<int>(std::fmod(cents, 100.0));
    fraction = std::string(",") + static_cast<char>('0' + rest / 10) + static_cast<char>('0' + rest % 10);
  }
  std::string out = grouped(whole) + fraction;
  if (negative && magnitude != 0) out.insert(out.begin(), '-');
  return out;
}

std::string crmAmount(std::optional<double> value, std::optional<std::string_view> unit) {
  const std::string money = crmMoney(value);
  if (money.empty()) return money;
  // No unit and a blank unit differ: the first takes the default, the second leaves the amount
  // bare.
  const std::string suffix = unit ? fw::trimmedText(std::string(*unit)) : std::string("DA");
  if (suffix.empty()) return money;
  return money + " " + suffix;
}

std::string crmFill(std::string_view key, const CrmFillValues& values, std::string_view language) {
  std::string text = tr(key, language);
  // The order of `values` matters: a value that contains the placeholder of a later pair has that
  // one filled as well.
  for (const auto& [name, value] : values) text = replaceAll(std::move(text), "{" + name + "}", value);
  return text;
}

std::string crmLineText(double quantity, std::string_view unit, double unitPrice, std::string_view currency,
                        std::string_view language) {
  return formatQuantity(quantity, unit, language) + " × " + formatAmount(unitPrice, language, currency);
}

std::string crmInStageSinceText(std::string_view stage, std::int64_t days, std::string_view language) {
  return crmFill("crmInStageSince", {{"stage", std::string(stage)}, {"days", pluralText("dayCount", days, language)}},
                 language);
}

std::string crmAgoAt(const std::optional<std::string>& iso, std::int64_t nowMs, std::string_view zone,
                     std::string_view language) {
  if (!iso) return {};
  const std::optional<std::int64_t> instantUs = crmInstantUs(*iso);
  if (!instantUs) return {};
  const std::int64_t elapsedMs = nowMs - *instantUs / 1000;
  // Exactly two minutes ahead still counts as near; one millisecond more gives the date.
  if (elapsedMs < -kAheadToleranceMs) return orgDateTime(*instantUs, zone);
  const std::int64_t minutes = elapsedMs / kMinuteMs;
  // The division cuts toward zero, so 90 s ahead gives -1, which is shown as 0.
  if (minutes < 60) return crmFill("faMinAgo", {{"n", std::to_string(minutes < 0 ? 0 : minutes)}}, language);
  const std::int64_t hours = minutes / 60;
  // 2879 minutes are 47 hours and stay in hours; 2880 minutes are 48 hours and go on as 2 days.
  if (hours < 48) return crmFill("faHAgo", {{"n", std::to_string(hours)}}, language);
  const std::int64_t days = hours / 24;
  // Whole days are compared, so the 30 lasts until a full 31st day has gone by.
  if (days <= 30) return crmFill("faDAgo", {{"n", std::to_string(days)}}, language);
  return orgDateTime(*instantUs, zone);
}

std::int64_t crmNowMs(fw::Ref& ref) {
  const InstantClock clock = ref.read(instantClockProvider);
  // The provider may hold an empty function, which means the system clock.
  const auto now = clock ? clock() : std::chrono::system_clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
}

std::string crmAgo(fw::Ref& ref, const std::optional<std::string>& iso) {
  const std::string zone = ref.watch(orgTimezoneProvider);
  const std::string language = ref.watch(localeProvider);
  return crmAgoAt(iso, crmNowMs(ref), zone, language);
}

std::string crmFill(fw::Ref& ref, std::string_view key, const CrmFillValues& values) {
  return crmFill(key, values, ref.watch(localeProvider));
}

}  // namespace app
