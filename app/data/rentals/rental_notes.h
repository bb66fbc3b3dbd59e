#pragma once

#include <async/task.h>
#include <glibmm/datetime.h>
#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

// Rental notes: the paper that bills a customer for the hire of one of the plant's engins,
// per day or per m³, with VAT. The server numbers the notes and computes their amounts;
// the client writes a note from a draft, issues it, cancels it and reads it back.
//
// The readers never fail on a missing or mistyped value, except that `customer`,
// `constructionSite`, `vehicle`, `booking`, `totals`, `note` and `plant` must each be an
// object, null or absent: any other value fails the whole answer with fw::FormatError.
namespace app {

class KavriApi;

struct RentalNote {
  std::string id;  // "" when absent or null: such a note is shown, never acted on
  std::string number;
  std::optional<std::string> bookingId;  // none: a note written without a booking
  std::optional<Glib::DateTime> date;    // UTC
  std::string basis = "day";             // "day" or "volume"
  std::string status = "draft";          // "draft", "issued", "cancelled"
  std::optional<std::int64_t> days;
  std::optional<double> hours;
  std::optional<double> volumeM3;
  std::optional<double> quantity;  // what the server billed, days or m³
  std::optional<double> unitPrice;
  std::optional<std::string> currency;
  double amountHt = 0;
  double tvaRate = 0;
  double tvaAmount = 0;
  double amountTtc = 0;
  std::optional<std::string> notes;
  std::optional<std::string> cancelReason;
  std::optional<std::string> customerName;
  std::optional<std::string> siteName;
  std::optional<std::string> vehicleName;
  std::optional<std::string> bookingNumber;

  static RentalNote fromJson(const fw::Json& value);
  bool isDraft() const { return status == "draft"; }
  bool isBillable() const { return status != "cancelled"; }
  // "yyyy-MM-dd" of the UTC date; "" without one.
  std::string day() const;
};

// The plant that prints the note; every field none unless a non-empty text.
struct RentalPlant {
  std::optional<std::string> name;
  std::optional<std::string> legalName;
  std::optional<std::string> address;
  std::optional<std::string> phone;
  std::optional<std::string> taxIdentifier;
  std::optional<std::string> commercialRegistration;
  std::optional<std::string> statisticalIdentifier;
  std::optional<std::string> taxArticle;

  // Anything but an object gives a plant of nones.
  static RentalPlant fromJson(const fw::Json& value);
};

// What the rental note sheet sends to write a note.
struct RentalNoteDraft {
  std::string basis = "day";
  std::optional<std::int64_t> days;
  std::optional<double> hours;
  std::optional<double> volumeM3;
  std::optional<double> unitPrice;
  std::optional<double> tvaRate;
  std::optional<std::string> notes;
  bool issue = false;  // sent as true, never as false
  std::optional<std::string> vehicleId;
  std::optional<std::string> customerId;
  std::optional<std::string> constructionSiteId;
  std::optional<std::string> date;  // "yyyy-MM-dd"

  // "basis", then each set member in the order above; blank notes are left out, the
  // others trimmed. No amount: the server computes them.
  fw::Json body() const;
};

struct RentalNoteList {
  double amountTtc = 0;
  std::int64_t count = 0;
  std::vector<RentalNote> notes;

  // `count` from totals.count, else the billable notes; `amountTtc` from totals, else 0.
  static RentalNoteList fromJson(const fw::Json& value);
};

struct RentalNoteWithPlant {
  RentalNote note;
  RentalPlant plant;

  static RentalNoteWithPlant fromJson(const fw::Json& value);
};

// The range key "first..last" (or one day) as its first and last day.
std::pair<std::string, std::string> rentalRange(const std::string& key);

// The rental notes' calls. Ids go into the path as one encoded segment (an empty id is
// std::invalid_argument before anything is sent); a refusal is the HTTP client's
// exception with the answer attached.
class RentalNoteApi {
 public:
  RentalNoteApi(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId);

  // POST "/pump-bookings/{id}/rental-note" with the draft's body; the answer's `note`.
  fw::Task<RentalNote> create(std::string bookingId, RentalNoteDraft draft) const;
  // POST "/rental-notes": "orgId" (null without an organisation), then the draft's body.
  fw::Task<RentalNote> createStandalone(RentalNoteDraft draft) const;
  // POST "/rental-notes/{id}/issue" with {}.
  fw::Task<void> issue(std::string noteId) const;
  // POST "/rental-notes/{id}/cancel" {"reason": reason}.
  fw::Task<void> cancel(std::string noteId, std::string reason) const;

 private:
  std::shared_ptr<KavriApi> api_;
  std::optional<std::string> orgId_;
};

extern const fw::Provider<std::shared_ptr<RentalNoteApi>> rentalNoteApiProvider;

// GET "/rental-notes" with "orgId" when there is an effective organisation, "from", "to"
// of the range key. Disposed when nobody watches a key; a failed request or a misshapen
// answer is the provider's error.
extern const fw::FutureProviderFamily<RentalNoteList, std::string> rentalNotesProvider;

// GET "/rental-notes/{id}": the note and the plant that prints it.
extern const fw::FutureProviderFamily<RentalNoteWithPlant, std::string> rentalNoteProvider;

}  // namespace app
