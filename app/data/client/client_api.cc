/*
 * Turns each portal operation into one HTTP request and its JSON answer into a typed value. A
 * method builds a path and, where needed, a body, sends them through wire::fetchJson or
 * wire::fetchNothing with the client that api() reads at that moment, and waits. Answers then take
 * one of three routes: lists go through listOf, which tolerates gaps; whole-object answers go
 * through objectOf; single records go through client_read::requiredObject, which insists on the
 * named member. The class keeps no results between calls.
 */
#include "data/client/client_api.h"

#include <glib.h>
#include <http/http_exception.h>
#include <http/http_request.h>
#include <json/format_error.h>
#include <json/json_members.h>
#include <state/state.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "base/api/record_route.h"
#include "data/client/client_reading.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// The answer as an object; an empty body (or any other kind) reads as an empty one.
fw::Json objectOf(fw::Json answer) { return answer.is_object() ? std::move(answer) : fw::Json::object(); }

// Without a list under the key the result is empty, not a failure. Elements that are not objects
// are skipped and the order is kept: {"sites": [{...}, 7]} gives one site.
template <class T>
std::vector<T> listOf(const fw::Json& answer, std::string_view key) {
  std::vector<T> items;
  if (const fw::Json* list = client_read::list(answer, key))
    for (const fw::Json& item : *list)
      if (item.is_object()) items.push_back(T::fromJson(item));
  return items;
}

// Lets callers tell blank from filled after trimming: " Ali " becomes "Ali", while "  " becomes
// null.
fw::Json textOrNull(const std::string& text) {
  std::string trimmed = fw::trimmedText(text);
  return trimmed.empty() ? fw::Json(nullptr) : fw::Json(std::move(trimmed));
}

fw::HttpRequest withJson(std::string method, std::string path, const fw::Json& body) {
  return fw::HttpRequest::make(std::move(method), std::move(path), fw::HttpBody::json(body));
}

std::optional<int> statusOf(const fw::HttpException& error) { return error.statusCode(); }

}  // namespace

ClientApi::ClientApi(fw::ProviderContainer& container, ClientPaperTimeouts paperTimeouts)
    : container_(&container), paperTimeouts_(paperTimeouts) {}

std::shared_ptr<KavriApi> ClientApi::api() const { return container_->read(apiProvider); }

fw::Task<ClientProfile> ClientApi::me() const {
  auto fetching = wire::fetchJson(api(), fw::HttpRequest::get("/client/me"));
  co_return ClientProfile::fromJson(objectOf(co_await fetching));
}

fw::Task<ClientCompany> ClientApi::saveCompany(ClientCompanyValues values) const {
  fw::Json body = fw::Json::object();
  // A key given twice keeps its last text, since the body holds one value per key.
  for (const auto& [key, text] : values) body[key] = fw::trimmedText(text);
  auto fetching = wire::fetchJson(api(), withJson("PATCH", "/client/me/company", body));
  const fw::Json answer = objectOf(co_await fetching);
  const fw::Json* customer = fw::json::anyMember(answer, "customer");
  if (!customer || customer->is_null()) co_return ClientCompany();
  // Checked here because ClientCompany::fromJson would read a wrong kind as an empty company, and
  // a malformed answer would look like a company without data.
  if (!customer->is_object()) throw fw::FormatError("customer is not an object");
  co_return ClientCompany::fromJson(*customer);
}

// The size is passed explicitly, so zero bytes inside a picture are encoded too. Base64 makes four
// characters of every three bytes: "abc" becomes "YWJj", and a 3,000,000 byte photo about
// 4,000,000 characters.
std::string ClientApi::dataUrl(const std::string& bytes, const std::string& mimeType) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string url = "data:" + mimeType + ";base64," + encoded;
  // GLib hands the encoded text over to the caller, so it is freed once the string has its copy.
  g_free(encoded);
  return url;
}

fw::Task<std::optional<std::map<std::string, std::string>>> ClientApi::readCompanyPaper(std::string bytes,
                                                                                        std::string mimeType) const {
  fw::Json body = fw::Json::object();
  body["image"] = dataUrl(bytes, mimeType);
  fw::HttpRequest request = withJson("POST", "/client/me/company/read", body);
  // Set on this request alone; the other calls keep the API client's time-outs.
  request.sendTimeout = paperTimeouts_.send;
  request.receiveTimeout = paperTimeouts_.receive;
  fw::Json answer;
  try {
    auto fetching = wire::fetchJson(api(), std::move(request));
    answer = objectOf(co_await fetching);
  } catch (const fw::HttpException& error) {
    const std::optional<int> status = statusOf(error);
    // The two statuses mean different things to the caller: no value says that reading is not
    // offered, an empty map that this paper gave nothing. A failure without a status matches
    // neither and is rethrown.
    if (status == 501) co_return std::nullopt;
    if (status == 422) co_return std::map<std::string, std::string>();
    throw;
  }
  std::map<std::string, std::string> fields;
  // Unknown keys and values that are not strings are dropped one by one, so the rest of a partly
  // usable reading survives. An answer without "fields" gives an empty map, the same as a 422.
  if (const fw::Json* read = client_read::object(answer, "fields"))
    for (const auto& [key, value] : read->items())
      if (ClientCompany::isKey(key) && value.is_string()) fields[key] = value.get<std::string>();
  co_return fields;
}

fw::Task<std::vector<ClientSite>> ClientApi::sites() const {
  auto fetching = wire::fetchJson(api(), fw::HttpRequest::get("/client/sites"));
  co_return listOf<ClientSite>(co_await fetching, "sites");
}

// The id decides both the route and how blanks are sent. A name that is absent or blank is left
// out either way, so an update with a blank name does not mention the name at all.
fw::Task<ClientSite> ClientApi::saveSite(std::optional<std::string> id, std::optional<std::string> name,
                                         fw::map::LatLng point, std::string contactName,
                                         std::string contactPhone) const {
  fw::Json body = fw::Json::object();
  if (name) {
    std::string trimmed = fw::trimmedText(*name);
    if (!trimmed.empty()) body["name"] = std::move(trimmed);
  }
  body["latitude"] = point.latitude;
  body["longitude"] = point.longitude;
  const fw::Json person = textOrNull(contactName);
  const fw::Json phone = textOrNull(contactPhone);
  if (id) {
    // An update sends null for a blank contact so that the request states the removal: "  " as the
    // phone goes out as "contactPhone": null. A create has nothing to remove and leaves the key
    // out.
    body["contactName"] = person;
    body["contactPhone"] = phone;
  } else {
    if (!person.is_null()) body["contactName"] = person;
    if (!phone.is_null()) body["contactPhone"] = phone;
  }
  fw::HttpRequest request =
      id ? withJson("PATCH", requestPath("/client/sites/", *id), body) : withJson("POST", "/client/sites", body);
  auto fetching = wire::fetchJson(api(), std::move(request));
  const fw::Json answer = objectOf(co_await fetching);
  co_return ClientSite::fromJson(client_read::requiredObject(answer, "site"));
}

// The flag selects one of two scopes, so a caller wanting both lists makes two calls.
fw::Task<std::vector<ClientOrder>> ClientApi::orders(bool history) const {
  auto fetching =
      wire::fetchJson(api(), fw::HttpRequest::get("/client/orders", {{"scope", history ? "history" : "active"}}));
  co_return listOf<ClientOrder>(co_await fetching, "orders");
}

fw::Task<ClientOrder> ClientApi::order(std::string id) const {
  auto fetching = wire::fetchJson(api(), fw::HttpRequest::get(requestPath("/client/orders/", id)));
  const fw::Json answer = objectOf(co_await fetching);
  co_return ClientOrder::fromJson(client_read::requiredObject(answer, "order"));
}

// Nothing is checked here: volume and delivery date go out as given. Absent optional values are
// left out of the body and not sent as null, while pumpRequired is sent even when false.
fw::Task<ClientOrder> ClientApi::requestOrder(std::string mixId, std::string deliveryDate, double requestedVolumeM3,
                                              std::optional<std::string> constructionSiteId,
                                              std::optional<Glib::DateTime> requestedStartAt, bool pumpRequired,
                                              std::string instructions) const {
  fw::Json body = fw::Json::object();
  body["mixId"] = std::move(mixId);
  body["deliveryDate"] = std::move(deliveryDate);
  body["requestedVolumeM3"] = requestedVolumeM3;
  if (constructionSiteId) body["constructionSiteId"] = *constructionSiteId;
  // The instant is converted, not just relabelled: 10:00 at +01:00 is sent as 09:00 UTC.
  if (requestedStartAt) body["requestedStartAt"] = isoUtcInstant(*requestedStartAt);
  body["pumpRequired"] = pumpRequired;
  std::string note = fw::trimmedText(instructions);
  if (!note.empty()) body["instructions"] = std::move(note);
  auto fetching = wire::fetchJson(api(), withJson("POST", "/client/orders", body));
  const fw::Json answer = objectOf(co_await fetching);
  co_return ClientOrder::fromJson(client_read::requiredObject(answer, "order"));
}

// Returns the order as the server describes it after the cancellation, so the caller can replace
// its copy without fetching again.
fw::Task<ClientOrder> ClientApi::cancelOrder(std::string id) const {
  auto fetching =
      wire::fetchJson(api(), withJson("POST", requestPath("/client/orders/", id, "/cancel"), fw::Json::object()));
  const fw::Json answer = objectOf(co_await fetching);
  co_return ClientOrder::fromJson(client_read::requiredObject(answer, "order"));
}

fw::Task<std::vector<ClientMix>> ClientApi::mixes() const {
  auto fetching = wire::fetchJson(api(), fw::HttpRequest::get("/client/mixes"));
  co_return listOf<ClientMix>(co_await fetching, "mixes");
}

// An answer that is not an object is read as {}, so ClientTrack::fromJson decides what missing
// members mean.
fw::Task<ClientTrack> ClientApi::track(std::string tripId) const {
  auto fetching = wire::fetchJson(api(), fw::HttpRequest::get(requestPath("/client/trips/", tripId, "/track")));
  co_return ClientTrack::fromJson(objectOf(co_await fetching));
}

fw::Task<std::vector<ClientPumpBooking>> ClientApi::pumpBookings() const {
  auto fetching = wire::fetchJson(api(), fw::HttpRequest::get("/client/pump-bookings"));
  co_return listOf<ClientPumpBooking>(co_await fetching, "bookings");
}

// No content is read from the answer; completing without an exception is the only sign of success.
fw::Task<void> ClientApi::requestPump(ClientPumpRequest request) const {
  auto sending = wire::fetchNothing(api(), withJson("POST", "/client/pump-bookings", request.body()));
  co_await sending;
}

fw::Task<RentalNoteList> ClientApi::rentalNotes() const {
  auto fetching = wire::fetchJson(api(), fw::HttpRequest::get("/client/rental-notes"));
  co_return RentalNoteList::fromJson(objectOf(co_await fetching));
}

fw::Task<RentalNoteWithPlant> ClientApi::rentalNote(std::string id) const {
  auto fetching = wire::fetchJson(api(), fw::HttpRequest::get(requestPath("/client/rental-notes/", id)));
  const fw::Json answer = objectOf(co_await fetching);
  // Called for its check alone, so the result is dropped. The whole answer is parsed next because
  // the plant's data lies outside "note".
  client_read::requiredObject(answer, "note");
  co_return RentalNoteWithPlant::fromJson(answer);
}

}  // namespace app
