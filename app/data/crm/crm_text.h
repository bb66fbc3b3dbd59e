#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {
class Ref;
}

// The one way the CRM writes amounts, ages and filled-in texts. None depends on the
// process locale: digits are ASCII, the grouping is a blank and the decimal mark a comma.
namespace app {

using CrmFillValues = std::vector<std::pair<std::string, std::string>>;

// Whole values without decimals, others with two (the exact double rounded half away from
// zero: 0.125 gives "0,13", 2.675, stored as 2.67499..., gives "2,67"); digits grouped by
// three with blanks. None gives the empty text.
std::string crmMoney(std::optional<double> value);
// crmMoney, a blank and the trimmed unit ("DA" when none); just the money text for a
// blank unit; the empty text without a value.
std::string crmAmount(std::optional<double> value, std::optional<std::string_view> unit = std::nullopt);

// A priced line: the quantity with its unit's label, then the unit price as every amount
// is written ("620 م³ × 10 483,87 دج" in Arabic, "620 m³ × 10 483,87 DA" elsewhere).
std::string crmLineText(double quantity, std::string_view unit, double unitPrice, std::string_view currency,
                        std::string_view language);

// How long an open deal has sat in its stage, with the day count in its plural form.
std::string crmInStageSinceText(std::string_view stage, std::int64_t days, std::string_view language);

// The text of `key` in `language` with each "{name}" of `values` replaced in turn.
std::string crmFill(std::string_view key, const CrmFillValues& values, std::string_view language);

// The age of an instant at `nowMs`: minutes below an hour, hours below 48 h, days up to
// 30 d, then the organisation's date and time. An instant more than two minutes ahead is
// shown as its organisation date and time, so that a coming follow-up never reads as
// past; a nearer one reads as "0 min ago". The empty text when it does not parse.
std::string crmAgoAt(const std::optional<std::string>& iso, std::int64_t nowMs, std::string_view zone,
                     std::string_view language);

// The screen's clock (the system's unless a test fixes it) in milliseconds since the epoch.
std::int64_t crmNowMs(fw::Ref& ref);

// The same with the screen's clock, organisation zone and language, watched through `ref`.
std::string crmAgo(fw::Ref& ref, const std::optional<std::string>& iso);
std::string crmFill(fw::Ref& ref, std::string_view key, const CrmFillValues& values);

}  // namespace app
