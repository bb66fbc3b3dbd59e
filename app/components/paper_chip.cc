#include "components/paper_chip.h"

#include <text/filled_text.h>

#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "data/auth/session_failure.h"

namespace app {

PaperChip paperChip(const VehiclePaper& paper, const std::string& language, CalendarDay today) {
  if (paper.status == "valid") return {tr("vehOvPaperValid", language), kStatusGreen};
  if (paper.status == "expiring") {
    const auto left = paperDaysLeft(paper.expiresAt, today);
    if (!left) return {tr("vehOvPaperValid", language), kStatusAmber};
    if (*left == 0) return {tr("vehOvPaperExpiresToday", language), kStatusAmber};
    return {pluralText("vehOvPaperExpiresIn", *left, language), kStatusAmber};
  }
  if (paper.status == "expired") return {tr("vehOvPaperExpired", language), kStatusRed};
  return {tr("vehOvPaperMissing", language), kStatusGrey};
}

std::string paperDetailLine(const VehiclePaper& paper, const std::string& language) {
  std::string line;
  if (paper.documentNumber && !paper.documentNumber->empty())
    line = fw::filled(tr("vehOvPaperNo", language), "{n}", *paper.documentNumber);
  if (const auto day = formatPaperDay(paper.expiresAt))
    line += (line.empty() ? "" : " · ") + fw::filled(tr("vehOvPaperUntil", language), "{date}", *day);
  return line;
}

}  // namespace app
