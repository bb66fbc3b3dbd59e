/*
 * Derives what a plant's delivery note ticks and prints from the labels and quantities of its
 * batch weights, then formats values as page text. Label patterns pick the weights, the flags and
 * dosages follow from those picks, and plantNoteValues lays the note's overrides over the result.
 * The patterns are shared by all calls and built on the first one; the text functions stand apart
 * and depend on their arguments alone.
 */
#include "data/concrete/domain/plant_mix_flags.h"

#include <glib.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/time/org_time.h"
#include "data/concrete/domain/iso_instant.h"
#include "json/json_members.h"
#include "json/json_numbers.h"
#include "text/letter_case.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

namespace json = fw::json;

// A case-insensitive pattern over UTF-8 labels, compiled once.
class LabelPattern {
 public:
  explicit LabelPattern(const char* pattern) {
    GError* error = nullptr;
    regex_ = g_regex_new(pattern, GRegexCompileFlags(G_REGEX_CASELESS | G_REGEX_OPTIMIZE), GRegexMatchFlags(0), &error);
    if (!regex_) {
      // The message is copied before the error that owns it is freed. A pattern that does not
      // compile is a programming mistake, hence the logic error on first use.
      std::string message = error ? error->message : "unknown error";
      g_clear_error(&error);
      throw std::logic_error("label pattern " + std::string(pattern) + ": " + message);
    }
  }
  ~LabelPattern() { g_regex_unref(regex_); }
  // The destructor gives up one reference, so a copy holding the same pointer would release it
  // twice.
  LabelPattern(const LabelPattern&) = delete;
  LabelPattern& operator=(const LabelPattern&) = delete;

  bool matches(const std::string& label) const {
    // A label that is not valid UTF-8 matches nothing rather than reaching PCRE.
    if (!g_utf8_validate(label.data(), static_cast<gssize>(label.size()), nullptr)) return false;
    return g_regex_match(regex_, label.c_str(), GRegexMatchFlags(0), nullptr);
  }

 private:
  GRegex* regex_ = nullptr;
};

std::string labelOf(const fw::Json& weight) { return json::text(weight, "label"); }

// The order of the weights matters: the first match wins. The pointer leads into the caller's
// vector and holds only while that vector is unchanged.
const fw::Json* firstMatching(const std::vector<fw::Json>& weights, const LabelPattern& pattern) {
  for (const auto& weight : weights)
    if (pattern.matches(labelOf(weight))) return &weight;
  return nullptr;
}

bool anyMatching(const std::vector<fw::Json>& weights, const LabelPattern& pattern) {
  return firstMatching(weights, pattern) != nullptr;
}

std::optional<double> dosageOf(const fw::Json* weight, double volume) {
  // Written as a negated comparison so that a NaN volume is refused along with 0 and negatives. A
  // quantity of 2800 in 8 m³ gives 350.
  if (!weight || !(volume > 0)) return std::nullopt;
  auto quantity = json::optionalNumber(*weight, "quantity");
  if (!quantity) return std::nullopt;
  return *quantity / volume;
}

void overrideFlag(const fw::Json& overrides, const char* key, bool& value) {
  if (auto flag = json::optionalFlag(overrides, key)) value = *flag;
}

void overrideDosage(const fw::Json& overrides, const char* key, std::optional<double>& value) {
  // A given override decides, even a null one that clears the dosage.
  if (json::anyMember(overrides, key)) value = json::optionalNumber(overrides, key);
}

}  // namespace

PlantMixFlags PlantMixFlags::of(const std::vector<fw::Json>& weights, double volume) {
  // "cem" needs white space after it, so "CEM II" matches and "CEMII" does not. "crs" stands in
  // this pattern and the next: a label with nothing but "CRS" must first be found as cement before
  // it can be ticked as crs.
  static const LabelPattern cement("ciment|cement|cpj|crs|cem\\s");
  static const LabelPattern sulphateResisting("crs|sr\\b|sulfat");
  static const LabelPattern plasticiserLabel("plastif|superplast|adjuvant|sika|medaflow|\\bsp\\b");
  // "eau" has to open the label, so that "Réducteur d'eau" is not taken for the water.
  static const LabelPattern water("^\\s*eau|water");
  static const LabelPattern acceleratorLabel("acc[ée]l");
  static const LabelPattern repellentLabel("hydrof");

  PlantMixFlags flags;
  const fw::Json* cementWeight = firstMatching(weights, cement);
  // The first cement weight alone decides, so at most one of crs and cpj is set here, and neither
  // without cement. "CEM I 42.5 SR" gives crs through its final "SR".
  flags.crs = cementWeight && sulphateResisting.matches(labelOf(*cementWeight));
  flags.cpj = cementWeight && !flags.crs;
  const fw::Json* plasticiserWeight = firstMatching(weights, plasticiserLabel);
  flags.plasticiser = plasticiserWeight != nullptr;
  flags.accelerator = anyMatching(weights, acceleratorLabel);
  flags.waterRepellent = anyMatching(weights, repellentLabel);
  flags.cementDosage = dosageOf(cementWeight, volume);
  flags.plasticiserDosage = dosageOf(plasticiserWeight, volume);
  auto waterDosage = dosageOf(firstMatching(weights, water), volume);
  // The volume cancels out, yet a volume of 0 or less still leaves the ratio empty because both
  // dosages are then none. With 8 m³, 1400 of water and 2800 of cement: 175 / 350 = 0.5. The check
  // on the cement keeps a zero quantity from dividing.
  if (waterDosage && flags.cementDosage && *flags.cementDosage > 0)
    flags.waterCement = *waterDosage / *flags.cementDosage;
  return flags;
}

PlantNoteValues plantNoteValues(const DeliveryNoteData& note) {
  PlantNoteValues values{PlantMixFlags::of(note.weights(), note.volume()), note.pumpRequired()};
  // Without overrides an empty object stands in, so each lookup below finds nothing and the
  // derived values stay. Overrides act field by field: a new cementDosage does not recompute
  // waterCement, and setting crs does not clear cpj.
  const fw::Json overrides = note.overrides().value_or(fw::Json::object());
  PlantMixFlags& flags = values.flags;
  overrideFlag(overrides, "cpj", flags.cpj);
  overrideFlag(overrides, "crs", flags.crs);
  overrideFlag(overrides, "plasticiser", flags.plasticiser);
  overrideFlag(overrides, "accelerator", flags.accelerator);
  overrideFlag(overrides, "waterRepellent", flags.waterRepellent);
  overrideDosage(overrides, "cementDosage", flags.cementDosage);
  overrideDosage(overrides, "plasticiserDosage", flags.plasticiserDosage);
  overrideDosage(overrides, "waterCement", flags.waterCement);
  overrideFlag(overrides, "pumpRequired", values.pumpRequired);
  return values;
}

std::string frNumber(std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return {};
  auto hundredths = json::roundHalfAway(*value * 100);
  if (!hundredths) return {};
  // The sign is kept apart because the whole part can be 0: -0.05 becomes -5 hundredths, printed
  // "-0,05". It is taken after rounding, so -0.001 prints "0,00" without a minus.
  const bool negative = *hundredths < 0;
  // Magnitude as unsigned so that the lowest 64-bit value negates safely.
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(*hundredths) : static_cast<unsigned long long>(*hundredths);
  return std::string(negative ? "-" : "") + std::to_string(magnitude / 100) + "," +
         zeroPadded(static_cast<std::int64_t>(magnitude % 100), 2);
}

std::string dmy(const std::string& date) {
  auto digits = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i)
      if (!g_ascii_isdigit(date[i])) return false;
    return true;
  };
  // The length test comes first, as the others index up to the tenth character. The form is
  // checked, not the calendar, and anything after the tenth character is dropped:
  // "2024-05-03T08:00" gives "03/05/2024".
  if (date.size() < 10 || !digits(0, 4) || date[4] != '-' || !digits(5, 2) || date[7] != '-' || !digits(8, 2))
    return date;
  return date.substr(8, 2) + "/" + date.substr(5, 2) + "/" + date.substr(0, 4);
}

std::string hms(const std::optional<Glib::DateTime>& instant, const std::string& zone) {
  if (!instant) return {};
  const Glib::DateTime local = toOrgLocal(*instant, zone);
  return zeroPadded(local.get_hour(), 2) + ":" + zeroPadded(local.get_minute(), 2) + ":" +
         zeroPadded(local.get_second(), 2);
}

std::string plantTitle(const std::string& plantName) {
  static const std::string separator = " — ";
  const auto at = plantName.rfind(separator);
  // The separator's size is in bytes, which is what substr counts, its dash taking several. "A —
  // Nord — Plant b" ends as "PLANT B".
  const std::string part = at == std::string::npos ? plantName : plantName.substr(at + separator.size());
  const std::string title = fw::upperCasedText(fw::trimmedText(part));
  // Tested after trimming, so a blank name or one that ends in the separator gets the fallback
  // too.
  return title.empty() ? "SARL TOLBRENN" : title;
}

}  // namespace app
