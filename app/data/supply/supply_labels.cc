/*
 * Builds the display texts and status colours of the supply screens from raw server values. Units
 * are folded by unitToken and looked up first among fixed symbols, then among translated words;
 * statuses and departments become translation keys; failures pass through mapSupplyError and are
 * worded by kind. A unit, status or department that finds no match is shown as it came, while an
 * unmatched colour is grey. The functions share only constant tables, so they may be called in any
 * order.
 */
#include "data/supply/supply_labels.h"

#include <glib.h>
#include <text/trimmed_text.h>

#include <memory>

#include "base/i18n/tr.h"
#include "base/i18n/translations.h"
#include "base/time/bidi_isolate.h"
#include "base/time/date_format.h"
#include "data/supply/supply_error.h"
#include "data/supply/supply_numbers.h"

namespace app::supply {

namespace {

struct Folding {
  gunichar from;
  char to;
};

// Only lower-case letters are listed because unitToken lowers the text before it looks here. Each
// entry gives one ASCII character, so a letter that needs two does not fit this table.
constexpr Folding kFoldings[] = {{U'é', 'e'}, {U'è', 'e'}, {U'ê', 'e'}, {U'ë', 'e'}, {U'à', 'a'}, {U'â', 'a'},
                                 {U'ä', 'a'}, {U'ç', 'c'}, {U'î', 'i'}, {U'ï', 'i'}, {U'ô', 'o'}, {U'ö', 'o'},
                                 {U'ù', 'u'}, {U'û', 'u'}, {U'ü', 'u'}, {U'ñ', 'n'}};

struct UnitSymbol {
  std::string_view token;
  std::string_view label;
};

// Tokens must be written as unitToken returns them: lower case, without the accents folded above,
// single blanks. An entry such as "Mètre" would never match.
constexpr UnitSymbol kSymbols[] = {
    {"m", "m"},     {"metre", "m"},       {"m2", "m²"},     {"metre carre", "m²"}, {"m³", "m³"},
    {"m3", "m³"},   {"metre cube", "m³"}, {"kg", "kg"},     {"kilo gramme", "kg"}, {"kilogramme", "kg"},
    {"g", "g"},     {"gramme", "g"},      {"t", "t"},       {"tonne", "t"},        {"l", "L"},
    {"litre", "L"}, {"ml", "ml"},         {"cubi", "cubi"}, {"kg m2", "kg/m²"}};

// Same token rule as above, but the label is a translation key, not a text to show.
constexpr UnitSymbol kUnitKeys[] = {{"pcs", "supUnitPiece"},      {"piece", "supUnitPiece"},
                                    {"u", "supUnitPiece"},        {"unite", "supUnitPiece"},
                                    {"box", "supUnitBox"},        {"boite", "supUnitBox"},
                                    {"bt", "supUnitBox"},         {"day", "supUnitDay"},
                                    {"jour", "supUnitDay"},       {"j", "supUnitDay"},
                                    {"hour", "supUnitHour"},      {"heure", "supUnitHour"},
                                    {"h", "supUnitHour"},         {"pallet", "supUnitPallet"},
                                    {"palette", "supUnitPallet"}, {"rotation", "supUnitRotation"}};

// Asks whether the key exists at all, not whether a given language has it.
bool hasKey(std::string_view key) { return Translations::compiled().contains(key); }

// g_unichar_to_utf8 writes at most six bytes and no terminating null, so the returned length is
// what bounds the append.
void appendUtf8(std::string& to, gunichar c) {
  char buffer[6];
  to.append(buffer, g_unichar_to_utf8(c, buffer));
}

}  // namespace

std::string trArgs(std::string_view language, std::string_view key,
                   const std::vector<std::pair<std::string, std::string>>& values) {
  std::string text = tr(key, language);
  for (const auto& [name, value] : values) {
    const std::string placeholder = "{" + name + "}";
    // The search resumes behind the inserted value, so a value that contains its own placeholder
    // cannot loop forever. Later entries do scan the values inserted before them, which makes the
    // order of entries matter.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
      text.replace(at, placeholder.size(), value);
  }
  return text;
}

std::string formatDay(const std::optional<Glib::DateTime>& at, std::string_view zone, std::string_view language) {
  if (!at) return "—";
  return formatOrgDate(*at, zone, language);
}

std::string formatDayTime(const std::optional<Glib::DateTime>& at, std::string_view zone, std::string_view language) {
  if (!at) return "—";
  return formatOrgDayTime(*at, zone, language);
}

std::string unitToken(std::string_view unit) {
  // The length is passed because a string_view need not end in a null; the deleter frees GLib's
  // copy on every return.
  std::unique_ptr<gchar, decltype(&g_free)> lower(g_utf8_strdown(unit.data(), static_cast<gssize>(unit.size())),
                                                  &g_free);
  if (!lower || !g_utf8_validate(lower.get(), -1, nullptr)) return std::string(unit);
  std::string folded;
  bool inSpace = false;
  for (const gchar* p = lower.get(); *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (g_unichar_isspace(c)) {
      inSpace = true;
      continue;
    }
    // A blank is written only once a further visible character arrives, and not at the start. This
    // trims both ends and shrinks inner runs: " Mètre  Cube " gives "metre cube".
    if (inSpace && !folded.empty()) folded += ' ';
    inSpace = false;
    char replacement = 0;
    for (const Folding& folding : kFoldings)
      if (folding.from == c) replacement = folding.to;
    if (replacement)
      folded += replacement;
    else
      appendUtf8(folded, c);
  }
  return folded;
}

// The token serves the lookup only: " Pièce " folds to "piece" and gives the text of supUnitPiece,
// while an unknown "Sac Épais" comes back with its capitals and accent.
std::string supUnitLabel(std::string_view language, const std::optional<std::string>& unit) {
  if (!unit) return {};
  const std::string trimmed = fw::trimmedText(*unit);
  if (trimmed.empty()) return {};
  const std::string token = unitToken(trimmed);
  for (const UnitSymbol& symbol : kSymbols)
    if (symbol.token == token) return std::string(symbol.label);
  for (const UnitSymbol& key : kUnitKeys)
    if (key.token == token) return tr(key.label, language);
  return trimmed;
}

std::string departmentLabel(std::string_view language, const std::string& department) {
  return statusLabel(language, "supDept_", department);
}

// The key is checked before tr is called, so a status that has no translation appears raw.
// departmentLabel relies on this too.
std::string statusLabel(std::string_view language, std::string_view prefix, const std::string& status) {
  const std::string key = std::string(prefix) + status;
  return hasKey(key) ? tr(key, language) : status;
}

// Exact, case-sensitive matches; a new status stays grey until it is added here.
std::uint32_t requestStatusColor(std::string_view status) {
  using namespace status_colors;
  if (status == "submitted" || status == "stock_check") return amber;
  if (status == "approved" || status == "received" || status == "delivered") return green;
  if (status == "rejected") return red;
  if (status == "returned") return orange;
  if (status == "ordered") return blue;
  if (status == "partially_received") return teal;
  return grey;
}

// Goes through a request status instead of naming a colour, so a change in requestStatusColor
// reaches the pills as well: "partially_accepted" becomes "returned", hence orange. Unlisted
// values pass unchanged, so "rejected" is still red.
std::uint32_t statusPillColor(std::string_view status) {
  if (status == "pending_check" || status == "sent" || status == "open") return requestStatusColor("submitted");
  if (status == "accepted" || status == "closed") return requestStatusColor("received");
  if (status == "partially_accepted") return requestStatusColor("returned");
  return requestStatusColor(status);
}

std::string supplyErrorText(std::string_view language, const std::exception_ptr& failure) {
  const SupplyError error = mapSupplyError(failure);
  // Used only for kinds where the server's own words may be shown; the other kinds ignore a
  // message even when there is one.
  const auto messageOr = [&](std::string_view key) { return error.message ? *error.message : tr(key, language); };
  switch (error.kind) {
    case SupplyErrorKind::overLimit:
      // The limit is optional even for this kind. With 1500 the placeholder receives "1 500 DA";
      // without a number the wording that has no placeholder is used.
      if (error.limit) return trArgs(language, "supErrOverLimitN", {{"limit", formatDzd(*error.limit)}});
      return tr("supErrOverLimit", language);
    case SupplyErrorKind::selfApproval:
      return tr("supErrSelfApproval", language);
    case SupplyErrorKind::insufficientStock:
      if (error.available) return trArgs(language, "supErrInsufficientN", {{"available", formatQty(*error.available)}});
      return tr("supErrInsufficient", language);
    case SupplyErrorKind::notFound:
      return tr("supErrNotFound", language);
    case SupplyErrorKind::conflict:
      return messageOr("supErrConflict");
    case SupplyErrorKind::forbidden:
      return tr("supErrForbidden", language);
    case SupplyErrorKind::invalid:
      return messageOr("supErrInvalid");
    case SupplyErrorKind::offline:
      return tr("supErrOffline", language);
    case SupplyErrorKind::other:
      // There is no default label, so compilers can warn about a kind left out of this switch.
      break;
  }
  return messageOr("errLoad");
}

}  // namespace app::supply
