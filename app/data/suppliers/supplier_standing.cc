/*
 * Reads a supplier's statistics and evaluations from JSON one field at a time, so a value that
 * does not read costs only its own field: counts and marks fall to 0, rates and the total ordered
 * stay absent.
 */
#include "data/suppliers/supplier_standing.h"

#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "base/time/json_instant.h"

namespace app::suppliers {

SupplierStats SupplierStats::fromJson(const fw::Json& value) {
  SupplierStats s;
  s.orders = fw::json::optionalTruncatedInteger(value, "orders").value_or(0);
  s.openOrders = fw::json::optionalTruncatedInteger(value, "openOrders").value_or(0);
  // Absent and 0 differ: ratePercent writes a dash for the first and "0%" for the second.
  s.onTimeRate = fw::json::optionalFiniteReal(value, "onTimeRate");
  s.acceptedRate = fw::json::optionalFiniteReal(value, "acceptedRate");
  s.totalOrdered = fw::json::optionalFiniteReal(value, "totalOrdered");
  return s;
}

SupplierEvaluation SupplierEvaluation::fromJson(const fw::Json& row) {
  SupplierEvaluation e;
  e.id = fw::json::text(row, "id");
  // The score keeps its fraction, while the four marks below are whole numbers.
  e.score = fw::json::optionalFiniteReal(row, "score").value_or(0);
  e.delivery = fw::json::optionalTruncatedInteger(row, "delivery").value_or(0);
  e.quality = fw::json::optionalTruncatedInteger(row, "quality").value_or(0);
  e.price = fw::json::optionalTruncatedInteger(row, "price").value_or(0);
  e.service = fw::json::optionalTruncatedInteger(row, "service").value_or(0);
  e.comment = fw::json::optionalTrimmedText(row, "comment");
  e.createdAt = localInstant(row, "createdAt");
  return e;
}

}  // namespace app::suppliers
