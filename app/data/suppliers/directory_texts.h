#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>

// The directory's ways of writing money and days.
namespace app::suppliers {

// "—" for none, else the dinars as the supply screens write them.
std::string dirMoney(const std::optional<double>& amount);

// The day as the supply screens write it, kept left to right inside right-to-left text
// (between U+2066 and U+2069); "—" for none, unwrapped.
std::string dirDay(const std::optional<Glib::DateTime>& time);

}  // namespace app::suppliers
