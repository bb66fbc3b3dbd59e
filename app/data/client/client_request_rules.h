#pragma once

#include <glibmm/date.h>
#include <glibmm/datetime.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The rules of the portal's request forms below their widgets.
namespace app {

// A volume or an hour count as the forms write it: one decimal when it has a fraction
// ("8.5"), none otherwise ("8"). Locale-free.
std::string clientNum(double value);
// A day as "yyyy-MM-dd" ("2025-03-07").
std::string clientYmd(std::chrono::year_month_day day);
// A day as the kit's date pickers hold it, and back.
Glib::Date clientGlibDay(std::chrono::year_month_day day);
std::chrono::year_month_day clientChronoDay(const Glib::Date& day);
// The volume an order copied from another starts with: the nearest multiple of 0.5,
// within 0.5 to 500.
double clientRequestVolume(double requestedVolumeM3);
// The start to send for a chosen wall time on `day` in the organisation's zone; none
// without a chosen time.
std::optional<Glib::DateTime> clientRequestStart(std::chrono::year_month_day day, std::optional<int> hour,
                                                 std::optional<int> minute, std::string_view zone);

}  // namespace app
