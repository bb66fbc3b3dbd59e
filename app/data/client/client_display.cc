/*
 * Builds the text lines of the portal from orders, estimates and plain figures, keeping no state
 * between calls. Instants are taken to the organisation's zone before their digits are written,
 * and volumes share one quantity format. Lookups of a status or reason go through
 * clientStatusText, whose empty result tells the caller to fall back to another text.
 */
#include "data/client/client_display.h"

#include <text/filled_text.h>

#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "data/production/production_format.h"

namespace app {

namespace {

std::string withTime(std::string_view key, const Glib::DateTime& at, std::string_view zone, std::string_view language) {
  return fw::filled(tr(key, language), "{time}", clockText(at, zone));
}

}  // namespace

std::string clientJoined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    // Empty parts are skipped before the separator is considered, so {"A", "", "B"} gives "A · B"
    // and a list of empty parts gives "".
    if (part.empty()) continue;
    if (!text.empty()) text += " · ";
    text += part;
  }
  return text;
}

std::string clientDay(const Glib::DateTime& instant, std::string_view zone) {
  // The day is read after the change of zone: 23:30 UTC on 4 March is 05/03/2025 in a zone one
  // hour ahead.
  const Glib::DateTime local = toOrgLocal(instant, zone);
  return padTwo(local.get_day_of_month()) + "/" + padTwo(local.get_month()) + "/" + std::to_string(local.get_year());
}

std::string clientM3(double volume, std::string_view language) { return formatQuantity(volume, "m³", language, 1); }

std::string clientM3Pair(double delivered, double requested, std::string_view language) {
  return clientM3(delivered, language) + " / " + clientM3(requested, language);
}

std::string clientCancelReasonText(const ClientOrder& order, std::string_view language) {
  // A code the dictionary does not hold falls through to the written reason instead of showing its
  // raw key.
  if (order.cancelReasonCode)
    if (auto text = clientStatusText("clientCancelReason_", *order.cancelReasonCode, language)) return *text;
  if (order.cancelReason) return *order.cancelReason;
  return tr("clientCancelledNoReason", language);
}

std::optional<std::string> clientStatusText(std::string_view prefix, std::string_view status,
                                            std::string_view language) {
  const std::string key = std::string(prefix) + std::string(status);
  std::string text = tr(key, language);
  // The dictionary gives the key itself back for a key it does not hold.
  if (text == key) return std::nullopt;
  return text;
}

// The order of the tests matters: the three states win over the times, so a cancelled trip that
// still carries an arrival time reads as cancelled.
std::string clientEtaLine(const ClientEta& eta, std::string_view zone, std::string_view language) {
  if (eta.state == "delivered")
    return eta.etaAt ? withTime("clientEtaDeliveredAt", *eta.etaAt, zone, language)
                     : tr("clientTrip_delivered", language);
  if (eta.state == "on_site") return tr("clientEtaOnSite", language);
  if (eta.state == "cancelled") return tr("clientTrip_cancelled", language);
  if (!eta.etaAt)
    return eta.departsAt ? withTime("clientEtaDeparts", *eta.departsAt, zone, language)
                         : tr("clientEtaUnknown", language);
  // From here on etaAt holds a value, which the last line relies on. A live estimate without
  // minutes ends there too.
  if (eta.isLive() && eta.minutes)
    return fw::filled(tr("clientEtaArrivesIn", language), "{min}", formatDuration(*eta.minutes, language));
  return withTime("clientEtaAround", *eta.etaAt, zone, language);
}

}  // namespace app
