#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/client/client_order.h"

// The portal's display texts, shared by its home, order and track screens. Times are on
// the wall clock of the customer's organisation; figures with their units are wrapped in
// the left-to-right isolate marks so that they keep their order inside Arabic.
namespace app {

// The non-empty parts joined by " · ".
std::string clientJoined(const std::vector<std::string>& parts);
// "dd/MM/yyyy" of the instant in `zone` (05/03/2025).
std::string clientDay(const Glib::DateTime& instant, std::string_view zone);
// The volume with at most one decimal and its unit, in `language`.
std::string clientM3(double volume, std::string_view language);
// "delivered m³ / requested m³" in `language`.
std::string clientM3Pair(double delivered, double requested, std::string_view language);
// The text of `prefix` + `status` when the dictionary holds that key; none otherwise.
std::optional<std::string> clientStatusText(std::string_view prefix, std::string_view status,
                                            std::string_view language);
// Why a cancelled order was cancelled, in `language`: the text of its reason's code when
// the dictionary holds one ("clientCancelReason_" + code), else the reason as written,
// else "clientCancelledNoReason".
std::string clientCancelReasonText(const ClientOrder& order, std::string_view language);
// The arrival line of an estimate: delivered (at its time), on site, cancelled, leaving
// the plant (or to be confirmed) without an arrival time, arriving in so many minutes on a
// live basis, else expected around its time.
std::string clientEtaLine(const ClientEta& eta, std::string_view zone, std::string_view language);

}  // namespace app
