#pragma once

#include <async/task.h>
#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider_container.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

// A silo's stock: its movements, the photo of a delivery note, and the restock of a
// supplier delivery. The three requests carry no organisation: the id in the path names
// the record (through the path-segment encoder).
namespace app {

// One movement of a silo's stock, as the silo history lists it.
struct StockMovement {
  std::string id;       // "" when absent or null: such a movement has no receipt to open
  std::string kind;     // "restock", "consumption", "consumption_correction", "adjustment" or another
  double quantity = 0;  // signed change of the level
  double levelBefore = 0;
  double levelAfter = 0;
  std::string createdAt;  // ISO 8601 as the server sent it
  std::optional<std::string> createdByName;
  std::optional<std::string> receiptNumber;
  std::optional<std::string> supplierName;
  std::optional<std::string> note;
  bool hasReceiptPhoto = false;

  // Numbers are read leniently (a numeric text counts, anything else is 0); a missing or
  // null `levelBefore` is `levelAfter` minus `quantity`. A creator name, receipt number,
  // supplier or note that is neither a string nor null throws fw::FormatError.
  static StockMovement fromJson(const fw::Json& value);
  bool operator==(const StockMovement&) const = default;
};

// The movements of a movements answer, in the server's order: `movements` absent or null
// gives none; a `movements` that is not a list, or one bad movement, throws fw::FormatError.
// Entries that are not objects are left out.
std::vector<StockMovement> stockMovementsFromJson(const fw::Json& answer);

// The server refused a restock: its refusal code and, for "receipt_already_used", the
// earlier receipt (`enteredBy`, `enteredAt`, `material`, `quantity`, `unit`) when it sent one.
class RestockRefused : public std::runtime_error {
 public:
  RestockRefused(std::string error, std::optional<fw::Json> existing);

  const std::string& error() const { return error_; }
  const std::optional<fw::Json>& existing() const { return existing_; }

 private:
  std::string error_;
  std::optional<fw::Json> existing_;
};

// A silo's movements: GET "/plant/materials/{id}/movements". Disposed when nobody watches.
extern const fw::FutureProviderFamily<std::vector<StockMovement>, std::string> stockMovementsProvider;

// The photo of a movement's delivery note as raw bytes: GET
// "/plant/movements/{id}/receipt-photo"; an empty body gives no bytes.
extern const fw::FutureProviderFamily<std::string, std::string> receiptPhotoProvider;

// The quantity as the restock form sends it: the shortest text that reads back to the
// same number, a whole one with ".0" (12 -> "12.0", 2.5 -> "2.5").
std::string restockQuantityText(double quantity);

// The restock dialog's quantity as fw::typedDecimal reads it ("2,5" or "2.5" whatever the
// desktop's locale); none when it does not read.
std::optional<double> restockQuantity(const std::string& typed);

// No decimals for a whole value, else exactly two: 12 -> "12", 12.5 -> "12.50".
std::string stockNumber(double value);

// The bytes of a picked photo; a file that cannot be read is a std::system_error.
std::string photoBytes(const std::string& path);

// Records a supplier delivery into a silo: POST "/plant/materials/{id}/restock" as one
// multipart form (`quantity`, `receiptNumber` trimmed, `supplierName` trimmed when not
// blank, then the file part `file` with the photo's bytes and name and no content type),
// allowed 180 s to send. A failure whose answer is an object with a string `error`
// (whatever its status) throws RestockRefused; every other failure is the HTTP client's
// (or the file's, a std::system_error) unchanged.
fw::Task<void> sendRestock(fw::ProviderContainer& container, std::string materialId, std::string photoPath,
                           std::string receiptNumber, std::string supplier, double quantity);

// The restock dialog's hint: "stockReceiptHint", a blank and, left to right, the silo's
// level, " → ", the level plus the typed quantity (plus 0 when it does not read) and the
// unit.
std::string restockHint(double level, std::optional<double> quantity, std::string_view unit, std::string_view language);

// The dialog's text for an already used delivery note: "stockReceiptUsed" alone without
// details; otherwise, after a line break, joined by " · ": `enteredBy` (when present),
// `enteredAt` on the organisation's clock (a string with a non-empty result), `material`
// (when present), and a numeric `quantity` with its `unit`.
std::string alreadyUsedText(const std::optional<fw::Json>& existing, std::string_view zone, std::string_view language);

// The lines of one movement in the silo history.
struct MovementLines {
  std::string title;                   // the kind's label, two blanks, the signed quantity and unit
  std::string when;                    // the time on the organisation's clock, " · ", the author or "—"
  std::string levels;                  // before → after and unit
  std::optional<std::string> receipt;  // the delivery note's number and supplier
  std::optional<std::string> note;
};

// The kind's label: the four known kinds translated, any other as it is.
std::string stockKindLabel(const std::string& kind, std::string_view language);
MovementLines movementLines(const StockMovement& movement, std::string_view unit, std::string_view zone,
                            std::string_view language);

}  // namespace app
