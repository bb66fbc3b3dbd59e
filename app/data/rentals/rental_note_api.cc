// The rental notes' requests: RentalNoteApi and the two providers.
#include <http/http_request.h>
#include <http/url_encoding.h>
#include <json/format_error.h>
#include <json/json_members.h>
#include <state/ref.h>

#include <nlohmann/json.hpp>

#include <utility>

#include "base/api/api_provider.h"
#include "base/api/record_route.h"
#include "data/orgs/org_providers.h"
#include "data/production/detached_fetch.h"
#include "data/rentals/rental_notes.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

fw::HttpRequest posting(std::string path, const fw::Json& body) {
  return fw::HttpRequest::post(std::move(path), fw::HttpBody::json(body));
}

// Shared by both ways of creating a note. The parameters are taken by value because the coroutine
// needs them across its suspension. An answer without a `note` gives a default note with an empty
// id, while a `note` that is, say, a text throws.
fw::Task<RentalNote> noteOfAnswer(std::shared_ptr<KavriApi> api, fw::HttpRequest request) {
  auto fetching = wire::fetchJson(std::move(api), std::move(request));
  const fw::Json answer = co_await fetching;
  // This points into `answer`, which therefore has to stay alive until the note has been read.
  const fw::Json* note = answer.is_object() ? fw::json::member(answer, "note") : nullptr;
  if (note && !note->is_object()) throw fw::FormatError("rental note: note is not an object");
  co_return RentalNote::fromJson(note ? *note : fw::Json::object());
}

// The parsing runs inside the task, so a FormatError from a misshapen answer surfaces as the
// task's failure, just as a failed request does.
fw::Task<RentalNoteList> loadNotes(fw::Completer<fw::Json> answer) {
  const fw::Json body = co_await answer.wait();
  co_return RentalNoteList::fromJson(body);
}

fw::Task<RentalNoteWithPlant> loadNote(fw::Completer<fw::Json> answer) {
  const fw::Json body = co_await answer.wait();
  co_return RentalNoteWithPlant::fromJson(body);
}

}  // namespace

RentalNoteApi::RentalNoteApi(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId)
    : api_(std::move(api)), orgId_(std::move(orgId)) {}

// The booking's id in the path ties the note to its booking; orgId_ is not sent here, unlike in
// createStandalone.
fw::Task<RentalNote> RentalNoteApi::create(std::string bookingId, RentalNoteDraft draft) const {
  return noteOfAnswer(api_, posting(requestPath("/pump-bookings/", bookingId, "/rental-note"), draft.body()));
}

fw::Task<RentalNote> RentalNoteApi::createStandalone(RentalNoteDraft draft) const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId_ ? fw::Json(*orgId_) : fw::Json(nullptr);
  // The draft's body is kept in a named local because items() refers to the object it is called
  // on; calling it on a temporary in the loop header could leave that reference dangling.
  const fw::Json rest = draft.body();
  // The draft never writes "orgId", so this copy cannot replace the value set above.
  for (const auto& [key, value] : rest.items()) body[key] = value;
  return noteOfAnswer(api_, posting("/rental-notes", body));
}

fw::Task<void> RentalNoteApi::issue(std::string noteId) const {
  // The call carries no data, yet it posts an empty object so that the body is still JSON.
  return wire::fetchNothing(api_, posting(requestPath("/rental-notes/", noteId, "/issue"), fw::Json::object()));
}

fw::Task<void> RentalNoteApi::cancel(std::string noteId, std::string reason) const {
  fw::Json body = fw::Json::object();
  body["reason"] = std::move(reason);
  return wire::fetchNothing(api_, posting(requestPath("/rental-notes/", noteId, "/cancel"), body));
}

// Watching the organisation replaces the API object when it changes, so that createStandalone does
// not go on sending the former one.
const fw::Provider<std::shared_ptr<RentalNoteApi>> rentalNoteApiProvider([](fw::Ref& ref) {
  return std::make_shared<RentalNoteApi>(ref.watch(apiProvider), ref.watch(effectiveOrgIdProvider));
});

const fw::FutureProviderFamily<RentalNoteList, std::string> rentalNotesProvider([](fw::Ref& ref,
                                                                                   const std::string& range) {
  // The family is keyed by one string, so both days travel in it and are separated here. A key
  // without ".." asks for that single day.
  const auto [from, to] = rentalRange(range);
  fw::QueryParameters query;
  if (const std::optional<std::string> orgId = ref.read(effectiveOrgIdProvider)) query.emplace_back("orgId", *orgId);
  query.emplace_back("from", from);
  query.emplace_back("to", to);
  return loadNotes(fetchDetached(ref.read(apiProvider), fw::HttpRequest::get("/rental-notes", std::move(query))));
});

const fw::FutureProviderFamily<RentalNoteWithPlant, std::string> rentalNoteProvider([](fw::Ref& ref,
                                                                                       const std::string& id) {
  // The id alone selects the note: no organisation is sent, unlike for the list.
  return loadNote(fetchDetached(ref.read(apiProvider), fw::HttpRequest::get(requestPath("/rental-notes/", id))));
});

}  // namespace app
