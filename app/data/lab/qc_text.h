#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The texts of the lab's screens. None of them follows the process locale: a French
// desktop changes no decimal point and no digit.
namespace app {

// The lab's status colours, as RGB.
inline constexpr std::uint32_t kLabRed = 0xDC2626;
inline constexpr std::uint32_t kLabAmber = 0xD97706;
inline constexpr std::uint32_t kLabTeal = 0x0F766E;
inline constexpr std::uint32_t kLabGreen = 0x16A34A;
inline constexpr std::uint32_t kLabBlue = 0x2563EB;
inline constexpr std::uint32_t kLabGrey = 0x6B7280;
// The tint behind warnings: #DC3545 at 15 %.
inline constexpr const char* kLabWarningTint = "rgba(220,53,69,0.15)";

// The label key of a conformity verdict: "qcConforming", "qcNonConforming",
// "qcInformative", else "qcPending"; and its colour (green, red, blue, else grey).
std::string qcConformityLabel(std::string_view conformity);
std::uint32_t qcConformityColor(std::string_view conformity);

// "—" for none; no decimals when the value is whole; otherwise `digits` decimals,
// rounded halves away from zero on the number's shortest decimal form (7.25 -> "7.3",
// 7.456 with 2 -> "7.46"), with a point.
std::string qcNum(std::optional<double> value, int digits = 1);

// What the lab shows of a number: "—" for none (or what is not a number), else the value
// with at most `digits` decimals in `language` (a decimal comma in French, isolated in
// Arabic); qcNum stays the form typed into fields.
std::string qcNumIn(std::optional<double> value, std::string_view language, int digits = 1);
// The same with its unit after it, in `language` ("7,5 m³", "31.2 ميغاباسكال").
std::string qcMeasure(std::optional<double> value, std::string_view unit, std::string_view language, int digits = 1);

// A decimal number typed by a user: the whole trimmed text, "," read as "."; none for
// an empty text or anything that is not a number ("abc", "12abc", "1.2.3").
std::optional<double> qcParse(std::string_view text);

// The text unchanged, or none when it is absent, blank, or a bare code: its trimmed form
// only ASCII letters, digits, "_", ".", ":" and "-" ("time_limit_exceeded"). Server
// messages that are codes are never shown.
std::optional<std::string> qcReadable(const std::optional<std::string>& text);

// The translation of `key` with every "{name}" replaced by its text, name after name.
std::string qcFill(std::string_view key, std::string_view language,
                   const std::vector<std::pair<std::string, std::string>>& values);

// On the organisation's clock (`zone`): qcHm "08:05"; qcDate "31/03 08:05", "—" for none.
std::string qcHm(const Glib::DateTime& instant, std::string_view zone);
std::string qcDate(const std::optional<Glib::DateTime>& instant, std::string_view zone);

}  // namespace app
