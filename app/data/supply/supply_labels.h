#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The texts that every supply, office and directory screen shows alike: placeholders
// filled, days, units, departments, status colours and the user text of a failure. Each
// takes the language it writes in ("en", "fr" or "ar"); a screen passes the one it watches.
namespace app::supply {

// The text of `key` with every "{name}" replaced by its value, entry by entry in the given
// order; a placeholder without an entry stays, braces and all.
std::string trArgs(std::string_view language, std::string_view key,
                   const std::vector<std::pair<std::string, std::string>>& values);

// The organisation's day of the instant `at` on the clock of `zone` (org_time.h), as
// formatOrgDate writes it: "05/03/2025", isolated in Arabic; "—" for none.
std::string formatDay(const std::optional<Glib::DateTime>& at, std::string_view zone, std::string_view language);
// The organisation's day and time of `at`: "05/03/2025 07:04", isolated in Arabic as one
// piece; "—" for none.
std::string formatDayTime(const std::optional<Glib::DateTime>& at, std::string_view zone, std::string_view language);

// A unit folded for lookup: lower case, white-space runs as one blank, trimmed, French
// accents folded one character for one ("Mètre  Cube" -> "metre cube").
std::string unitToken(std::string_view unit);
// The display label of a unit: a fixed symbol ("m³", "kg", "L"), a translated word
// ("pcs"/"pc"), or the trimmed unit as typed; "" for none or a blank unit.
std::string supUnitLabel(std::string_view language, const std::optional<std::string>& unit);

// The label of "supDept_" + department, or the department itself when there is none.
std::string departmentLabel(std::string_view language, const std::string& department);

// The label of `prefix` + status ("supRc_pending_check" -> "To check"), or the raw status.
std::string statusLabel(std::string_view language, std::string_view prefix, const std::string& status);

// The colour classes of statuses, as opaque RGB.
namespace status_colors {
inline constexpr std::uint32_t grey = 0x6B7280;
inline constexpr std::uint32_t amber = 0xF59E0B;
inline constexpr std::uint32_t green = 0x16A34A;
inline constexpr std::uint32_t red = 0xDC3545;
inline constexpr std::uint32_t orange = 0xF79527;
inline constexpr std::uint32_t blue = 0x3B5BD6;
inline constexpr std::uint32_t teal = 0x0F766E;
}  // namespace status_colors

// The colour of a purchase request's status; grey for any other value.
std::uint32_t requestStatusColor(std::string_view status);
// The colour of a pill: the statuses of receipts, orders and counts folded onto the
// request colours first ("pending_check", "sent", "open" as "submitted"; "accepted",
// "closed" as "received"; "partially_accepted" as "returned").
std::uint32_t statusPillColor(std::string_view status);

// The user text of any failure of a supply call, by its kind (mapSupplyError): the limit
// in dinars, the quantity available, the server's message where the kind allows it
// (never for a refusal of the user's rights); "errLoad" for what is no HTTP failure.
std::string supplyErrorText(std::string_view language, const std::exception_ptr& error);

}  // namespace app::supply
