/*
 * Converts rental notes between the server's JSON and the client's types, and splits the range key
 * under which lists are fetched. RentalNoteList and RentalNoteWithPlant open the answer and pass
 * its parts to RentalNote::fromJson and RentalPlant::fromJson; RentalNoteDraft::body goes the
 * other way. Plain fields fall back to a default or none, but nested objects are read through
 * nullableObjectOrEmpty, which throws on a wrong type, so a single bad one fails the whole answer.
 */
#include "data/rentals/rental_notes.h"

#include <json/format_error.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <string_view>

#include "base/time/json_instant.h"
#include "data/concrete/domain/iso_instant.h"

namespace app {

namespace {

// The answer named in a refusal of its shape.
constexpr std::string_view kWhere = "rental note: ";

}  // namespace

RentalNote RentalNote::fromJson(const fw::Json& value) {
  RentalNote note;
  if (!value.is_object()) return note;
  note.id = fw::json::text(value, "id");
  note.number = fw::json::text(value, "number");
  note.bookingId = fw::json::optionalNonEmptyString(value, "bookingId");
  note.date = utcInstant(value, "date");
  note.basis = fw::json::text(value, "basis", "day");
  note.status = fw::json::text(value, "status", "draft");
  note.days = fw::json::optionalTruncatedNumber(value, "days");
  note.hours = fw::json::optionalNumber(value, "hours");
  note.volumeM3 = fw::json::optionalNumber(value, "volumeM3");
  // Stays none when absent, instead of becoming 0 like the amounts below, so that
  // rentalShownQuantity can tell it is missing and fall back to the volume or the days.
  note.quantity = fw::json::optionalNumber(value, "quantity");
  note.unitPrice = fw::json::optionalNumber(value, "unitPrice");
  note.currency = fw::json::optionalNonEmptyString(value, "currency");
  note.amountHt = fw::json::number(value, "amountHt");
  note.tvaRate = fw::json::number(value, "tvaRate");
  note.tvaAmount = fw::json::number(value, "tvaAmount");
  note.amountTtc = fw::json::number(value, "amountTtc");
  note.notes = fw::json::optionalNonEmptyString(value, "notes");
  note.cancelReason = fw::json::optionalNonEmptyString(value, "cancelReason");
  // An absent or null customer gives no name, but "customer": 5 throws, with kWhere naming the
  // answer in the message. The site, vehicle and booking below follow the same rule.
  note.customerName =
      fw::json::optionalNonEmptyString(fw::json::nullableObjectOrEmpty(value, "customer", kWhere), "name");
  note.siteName =
      fw::json::optionalNonEmptyString(fw::json::nullableObjectOrEmpty(value, "constructionSite", kWhere), "name");
  note.vehicleName =
      fw::json::optionalNonEmptyString(fw::json::nullableObjectOrEmpty(value, "vehicle", kWhere), "name");
  note.bookingNumber =
      fw::json::optionalNonEmptyString(fw::json::nullableObjectOrEmpty(value, "booking", kWhere), "bookingNumber");
  return note;
}

// The first ten characters of the ISO text are its date: "2025-03-04T09:30:00Z" gives
// "2025-03-04". Being the UTC day, it can differ from the local one near midnight.
std::string RentalNote::day() const { return date ? isoUtcInstant(*date).substr(0, 10) : std::string(); }

RentalPlant RentalPlant::fromJson(const fw::Json& value) {
  RentalPlant plant;
  if (!value.is_object()) return plant;
  plant.name = fw::json::optionalNonEmptyString(value, "name");
  plant.legalName = fw::json::optionalNonEmptyString(value, "legalName");
  plant.address = fw::json::optionalNonEmptyString(value, "address");
  plant.phone = fw::json::optionalNonEmptyString(value, "phone");
  plant.taxIdentifier = fw::json::optionalNonEmptyString(value, "taxIdentifier");
  plant.commercialRegistration = fw::json::optionalNonEmptyString(value, "commercialRegistration");
  plant.statisticalIdentifier = fw::json::optionalNonEmptyString(value, "statisticalIdentifier");
  plant.taxArticle = fw::json::optionalNonEmptyString(value, "taxArticle");
  return plant;
}

fw::Json RentalNoteDraft::body() const {
  fw::Json body = fw::Json::object();
  body["basis"] = basis;
  // These tests look at presence, not at value: a tvaRate of 0 is sent as 0, and only an unset one
  // is left out.
  if (days) body["days"] = *days;
  if (hours) body["hours"] = *hours;
  if (volumeM3) body["volumeM3"] = *volumeM3;
  if (unitPrice) body["unitPrice"] = *unitPrice;
  if (tvaRate) body["tvaRate"] = *tvaRate;
  if (notes) {
    const std::string trimmed = fw::trimmedText(*notes);
    if (!trimmed.empty()) body["notes"] = trimmed;
  }
  if (issue) body["issue"] = true;
  if (vehicleId) body["vehicleId"] = *vehicleId;
  if (customerId) body["customerId"] = *customerId;
  if (constructionSiteId) body["constructionSiteId"] = *constructionSiteId;
  if (date) body["date"] = *date;
  return body;
}

RentalNoteList RentalNoteList::fromJson(const fw::Json& value) {
  RentalNoteList list;
  if (!value.is_object()) return list;
  // A `notes` that is missing or no array leaves the list empty, and elements that are not objects
  // are skipped. An element with a misshapen nested object still throws, which loses the whole
  // list.
  if (const fw::Json* notes = fw::json::member(value, "notes"); notes && notes->is_array())
    for (const fw::Json& element : *notes)
      if (element.is_object()) list.notes.push_back(RentalNote::fromJson(element));
  const fw::Json totals = fw::json::nullableObjectOrEmpty(value, "totals", kWhere);
  // The test is for presence, so a server count of 0 is kept and does not trigger the counting
  // below.
  if (const auto count = fw::json::optionalTruncatedNumber(totals, "count")) {
    list.count = *count;
  } else {
    // Relies on the notes having been read above. Drafts count as well as issued notes: one draft,
    // one issued and one cancelled give 2.
    for (const RentalNote& note : list.notes) list.count += note.isBillable() ? 1 : 0;
  }
  list.amountTtc = fw::json::number(totals, "amountTtc");
  return list;
}

RentalNoteWithPlant RentalNoteWithPlant::fromJson(const fw::Json& value) {
  // A body that is no object is replaced by an empty one, so the result is a default note and a
  // plant of nones, not an exception.
  const fw::Json body = value.is_object() ? value : fw::Json::object();
  return {RentalNote::fromJson(fw::json::nullableObjectOrEmpty(body, "note", kWhere)),
          RentalPlant::fromJson(fw::json::nullableObjectOrEmpty(body, "plant", kWhere))};
}

std::pair<std::string, std::string> rentalRange(const std::string& key) {
  const std::size_t split = key.find("..");
  // A single day is its own first and last: "2025-03-04" comes back twice.
  if (split == std::string::npos) return {key, key};
  const std::string rest = key.substr(split + 2);
  // The last day ends at a second "..", if there is one: "a..b..c" gives "a" and "b". Without it,
  // find returns npos and substr takes all the rest, which is empty for "a..".
  return {key.substr(0, split), rest.substr(0, rest.find(".."))};
}

}  // namespace app
