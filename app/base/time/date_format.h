#pragma once

#include <glibmm/datetime.h>

#include <string>
#include <string_view>

// The one way every screen writes a date, a time of day and a date-time. Instants are
// read on the organisation's wall clock (see org_time.h: an unknown zone reads as UTC),
// never on the desktop's; digits are ASCII and no locale is involved. A date is
// "dd/MM/yyyy", a time "HH:mm" (24 hours), a date-time the display pattern
// "yyyy-MM-dd HH:mm" of formatOrg, the time after the date. In Arabic each result is
// wrapped in a left-to-right isolate so that bidirectional text does not reorder it.
namespace app {

// A calendar day without a zone: "05/03/2025".
std::string formatCalendarDay(int year, int month, int day, std::string_view language);

// The organisation's day of `instant`: "02/03/2025" for 2025-03-01T23:30Z in Algiers.
std::string formatOrgDate(const Glib::DateTime& instant, std::string_view zone, std::string_view language);

// The organisation's time of day of `instant`: "00:30" for 2025-03-01T23:30Z in Algiers.
std::string formatOrgTime(const Glib::DateTime& instant, std::string_view zone, std::string_view language);

// The organisation's date and time of `instant`: "2025-03-02 00:30".
std::string formatOrgDateTime(const Glib::DateTime& instant, std::string_view zone, std::string_view language);

// The organisation's day then time of day of `instant` in one piece: "02/03/2025 00:30",
// isolated as a whole in Arabic so that the time stays after the day.
std::string formatOrgDayTime(const Glib::DateTime& instant, std::string_view zone, std::string_view language);

// An ISO 8601 text as its day: a bare day ("2027-01-01") is that day, an instant its day on
// the organisation's clock; the text unchanged when it does not parse.
std::string formatIsoDay(std::string_view iso, std::string_view zone, std::string_view language);

// An ISO 8601 text as formatOrgDayTime writes it; a bare day is written as formatIsoDay
// writes it and a text that does not parse comes back unchanged.
std::string formatIsoDayTime(std::string_view iso, std::string_view zone, std::string_view language);

}  // namespace app
