/*
 * Loads a material's stock movements and their receipt photos, sends a restock with its photo, and
 * writes the texts that show them. Both loads go through providers that hand the entry's
 * cancellable to the request. A restock is sent by a plain call instead: it reads the photo, posts
 * a multipart form and turns a refusal named by the server into its own exception, whose details
 * can then be worded for the user. The display functions work on parsed movements and do no
 * requests.
 */
#include "data/production/stock_movements.h"

#include <files/file_bytes.h>
#include <glibmm/miscutils.h>
#include <http/http_client.h>
#include <http/http_exception.h>
#include <http/http_request.h>
#include <json/format_error.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>
#include <state/ref.h>
#include <text/trimmed_text.h>
#include <text/typed_decimal.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <system_error>
#include <utility>

#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "data/production/production_format.h"
#include "data/wire/api_fetch.h"
#include "data/wire/decimal_text.h"

namespace app {

namespace {

// Longer than a plain request needs, because the body carries a whole photo that may go out over a
// slow connection.
constexpr std::chrono::seconds kRestockSendTimeout{180};

// The lenient real of the movements: a number, or the decimal number a text holds; 0 otherwise.
double lenientReal(const fw::Json& object, std::string_view key) {
  return fw::json::realOf(fw::json::member(object, key)).value_or(0);
}

// The arguments are taken by value because the coroutine goes on after its caller has returned; a
// reference to the provider's key could dangle by then.
fw::Task<std::vector<StockMovement>> loadMovements(std::shared_ptr<KavriApi> api, std::string materialId,
                                                   fw::Cancellable cancellable) {
  auto fetching =
      wire::fetchJson(std::move(api), fw::HttpRequest::get(requestPath("/plant/materials/", materialId, "/movements")),
                      std::move(cancellable));
  const fw::Json answer = co_await fetching;
  co_return stockMovementsFromJson(answer);
}

fw::Task<std::string> loadReceiptPhoto(std::shared_ptr<KavriApi> api, std::string movementId,
                                       fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::get(requestPath("/plant/movements/", movementId, "/receipt-photo"))
                                .withCancellable(std::move(cancellable));
  fw::Task<fw::HttpResponse> fetching = api->client().fetch(std::move(request));
  fw::HttpResponse response = co_await std::move(fetching);
  // The body is handed on as raw bytes in a string, without decoding or checking that it is an
  // image.
  co_return std::move(response.body);
}

// The refusal that a failed restock's answer names, when it names one.
std::optional<RestockRefused> refusalOf(const fw::HttpException& failure) {
  const fw::HttpResponse* response = failure.response();
  // No response means that the server gave no answer to read a refusal from, as when a connection
  // fails; the caller then passes the original exception on.
  if (!response) return std::nullopt;
  const fw::Json body = wire::bodyOf(response->body);
  const std::optional<std::string> error = fw::json::optionalString(body, "error");
  if (!error) return std::nullopt;
  std::optional<fw::Json> existing;
  // `found` points into the local `body`, so the object is copied out before the function returns.
  if (const fw::Json* found = fw::json::objectMember(body, "existing")) existing = *found;
  return RestockRefused(*error, std::move(existing));
}

// The photo is read before the request is built, so an unreadable file ends the restock with
// nothing sent. The caller sees one of three outcomes: normal completion, a RestockRefused when
// the answer names an error, or the original failure.
fw::Task<void> postRestock(std::shared_ptr<KavriApi> api, std::string materialId, std::string photoPath,
                           std::string receiptNumber, std::string supplier, double quantity) {
  std::vector<fw::MultipartField> fields{{"quantity", restockQuantityText(quantity)},
                                         {"receiptNumber", fw::trimmedText(receiptNumber)}};
  std::string supplierName = fw::trimmedText(supplier);
  // A blank supplier is left out of the form altogether, whereas the receipt number is sent even
  // when trimming leaves it empty.
  if (!supplierName.empty()) fields.push_back({"supplierName", std::move(supplierName)});
  fw::Task<std::string> reading = fw::fileBytesOffLoop(photoPath);
  // The bytes are fetched off the event loop, so a large photo does not hold up the interface
  // while it is read.
  std::string photo = co_await std::move(reading);
  // Only the file's own name goes to the server, not the folders of the user's device.
  std::vector<fw::MultipartFile> files{{"file", Glib::path_get_basename(photoPath), "", std::move(photo)}};
  fw::HttpRequest request = fw::HttpRequest::post(requestPath("/plant/materials/", materialId, "/restock"),
                                                  fw::HttpBody::multipart(std::move(fields), std::move(files)));
  request.sendTimeout = kRestockSendTimeout;
  std::optional<RestockRefused> refused;
  try {
    fw::Task<fw::HttpResponse> sending = api->client().fetch(std::move(request));
    co_await std::move(sending);
  } catch (const fw::HttpException& failure) {
    refused = refusalOf(failure);
    // A failure that names no refusal is rethrown as it came, which keeps its type and its
    // response for the caller. A refusal is only recorded here and thrown after the handler.
    if (!refused) throw;
  }
  if (refused) throw *refused;
}

}  // namespace

StockMovement StockMovement::fromJson(const fw::Json& value) {
  StockMovement movement;
  movement.id = fw::json::text(value, "id");
  movement.kind = fw::json::text(value, "kind");
  movement.quantity = lenientReal(value, "quantity");
  movement.levelAfter = lenientReal(value, "levelAfter");
  // Without a level before, it is worked back from the signed quantity: a delivery of 20 that ends
  // at 120 gives 100, and a consumption of -5 that ends at 95 also gives 100. Quantity and level
  // after must therefore be read first.
  movement.levelBefore = fw::json::member(value, "levelBefore") ? lenientReal(value, "levelBefore")
                                                                : movement.levelAfter - movement.quantity;
  movement.createdAt = fw::json::text(value, "createdAt");
  movement.createdByName = fw::json::nullableString(value, "createdByName");
  movement.receiptNumber = fw::json::nullableString(value, "receiptNumber");
  movement.supplierName = fw::json::nullableString(value, "supplierName");
  movement.note = fw::json::nullableString(value, "note");
  movement.hasReceiptPhoto = fw::json::flag(value, "hasReceiptPhoto");
  return movement;
}

std::vector<StockMovement> stockMovementsFromJson(const fw::Json& answer) {
  const fw::Json* list = fw::json::member(answer, "movements");
  // A missing list passes and gives no movements, but a member of another kind is an error, so
  // that a malformed answer is not shown as an empty history.
  if (list && !list->is_array()) throw fw::FormatError("movements is not a list");
  std::vector<StockMovement> movements;
  for (const fw::Json& entry : fw::json::objectsOf(list)) movements.push_back(StockMovement::fromJson(entry));
  return movements;
}

// The base class is built before the members, so `error` is still whole when the message is put
// together and only then moved into `error_`.
RestockRefused::RestockRefused(std::string error, std::optional<fw::Json> existing)
    : std::runtime_error("restock refused: " + error), error_(std::move(error)), existing_(std::move(existing)) {}

const fw::FutureProviderFamily<std::vector<StockMovement>, std::string> stockMovementsProvider(
    [](fw::Ref& ref, const std::string& materialId) {
      // Passing on the entry's cancellable ties the request to the provider entry, unlike the
      // detached requests of the production day and the statistics.
      return loadMovements(ref.read(apiProvider), materialId, ref.cancellable());
    });

const fw::FutureProviderFamily<std::string, std::string> receiptPhotoProvider([](fw::Ref& ref,
                                                                                 const std::string& movementId) {
  return loadReceiptPhoto(ref.read(apiProvider), movementId, ref.cancellable());
});

// Kept apart from stockNumber, which rounds to two decimals for the screen; this text is what the
// server receives.
std::string restockQuantityText(double quantity) { return fw::textOf(fw::Json(quantity)); }

std::optional<double> restockQuantity(const std::string& typed) { return fw::typedDecimal(typed); }

// Blocks the calling thread while it reads, which is why postRestock uses the off-loop reader
// instead. An empty file gives an empty string, and a file that cannot be opened is reported as
// ENOENT whatever the cause.
std::string photoBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::system_error(ENOENT, std::generic_category(), "cannot read the photo");
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (file.bad()) throw std::system_error(EIO, std::generic_category(), "cannot read the photo");
  return std::move(bytes).str();
}

// Whole values lose their decimals and others get exactly two: 7 gives "7", 7.5 gives "7.50" and
// 12.999 gives "13.00".
std::string stockNumber(double value) { return wire::fixedDecimals(value, value == std::trunc(value) ? 0 : 2); }

std::string restockHint(double level, std::optional<double> quantity, std::string_view unit,
                        std::string_view language) {
  // Until a quantity is typed, the same level stands on both sides of the arrow. With level 40 and
  // quantity 12.5 the hint ends in "40 → 52.50" and the unit. The isolate keeps level, arrow and
  // result in that order inside a right-to-left sentence.
  return tr("stockReceiptHint", language) + " " +
         isolateLeftToRight(stockNumber(level) + " \u2192 " + stockNumber(level + quantity.value_or(0)) + " " +
                            std::string(unit));
}

std::string alreadyUsedText(const std::optional<fw::Json>& existing, std::string_view zone, std::string_view language) {
  const std::string start = tr("stockReceiptUsed", language);
  if (!existing) return start;
  std::vector<std::string> parts;
  if (const fw::Json* by = fw::json::member(*existing, "enteredBy")) parts.push_back(fw::textOf(*by));
  if (const auto at = fw::json::optionalString(*existing, "enteredAt")) {
    std::string when = formatOrg(*at, zone, language);
    // A time that formatOrg turns into an empty text is skipped, as it would otherwise leave two
    // separators side by side.
    if (!when.empty()) parts.push_back(std::move(when));
  }
  if (const fw::Json* material = fw::json::member(*existing, "material")) parts.push_back(fw::textOf(*material));
  if (const auto quantity = fw::json::optionalNumber(*existing, "quantity"))
    parts.push_back(fw::trimmedText(stockNumber(*quantity) + " " + fw::json::text(*existing, "unit")));
  // An existing entry with none of these details reads like no entry at all, without a line break
  // that leads to nothing.
  if (parts.empty()) return start;
  std::string text = start + "\n";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? " \u00B7 " : "") + parts[i];
  return text;
}

std::string stockKindLabel(const std::string& kind, std::string_view language) {
  if (kind == "restock") return tr("stockKindRestock", language);
  if (kind == "consumption") return tr("stockKindConsumption", language);
  if (kind == "consumption_correction") return tr("stockKindCorrection", language);
  if (kind == "adjustment") return tr("stockKindAdjustment", language);
  // A kind not listed above is shown under its raw name, so a movement of a new kind still gets a
  // title.
  return kind;
}

MovementLines movementLines(const StockMovement& movement, std::string_view unit, std::string_view zone,
                            std::string_view language) {
  const std::string units(unit);
  MovementLines lines;
  // The sign is written apart from the absolute value so that a loss carries the true minus sign
  // U+2212: -3.5 reads "−3.50". A quantity of 0 counts as a gain and reads "+0".
  lines.title = stockKindLabel(movement.kind, language) + "  " +
                isolateLeftToRight(std::string(movement.quantity >= 0 ? "+" : "\u2212") +
                                   stockNumber(std::fabs(movement.quantity)) + " " + units);
  // A missing and an empty name are treated alike; both show a dash, so the line keeps its two
  // halves.
  const bool byNobody = !movement.createdByName || movement.createdByName->empty();
  lines.when = formatOrg(movement.createdAt, zone, language) + " \u00B7 " +
               (byNobody ? std::string("\u2014") : *movement.createdByName);
  lines.levels = isolateLeftToRight(stockNumber(movement.levelBefore) + " \u2192 " + stockNumber(movement.levelAfter) +
                                    " " + units);
  // The supplier appears only beside a receipt number; a movement that has a supplier but no
  // number gets no receipt line.
  if (movement.receiptNumber) {
    std::string receipt = tr("stockReceiptNumber", language) + ": " + *movement.receiptNumber;
    if (movement.supplierName) receipt += " \u00B7 " + *movement.supplierName;
    lines.receipt = std::move(receipt);
  }
  if (movement.note && !movement.note->empty()) lines.note = movement.note;
  return lines;
}

// Not a coroutine itself: the client is read during the call and the texts are moved into
// postRestock's frame, so the returned task does not refer to `container`.
fw::Task<void> sendRestock(fw::ProviderContainer& container, std::string materialId, std::string photoPath,
                           std::string receiptNumber, std::string supplier, double quantity) {
  return postRestock(container.read(apiProvider), std::move(materialId), std::move(photoPath), std::move(receiptNumber),
                     std::move(supplier), quantity);
}

}  // namespace app
