/*
 * Carries out the CRM operations as HTTP calls and turns the JSON answers into records. A public
 * method hands a copy of the API pointer and its arguments to a free function, which builds the
 * request, awaits the answer, picks the wanted row or rows out of it and parses them. Picking is
 * lenient: a row that is not there becomes an empty object and a list that is not there an empty
 * vector, so an answer of another shape gives sparse records. Failures of the call itself pass
 * through guardApi, except in two of the raw list forms.
 */
#include "data/crm/dio_crm_repository.h"

#include <http/http_exception.h>
#include <http/http_request.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "base/api/guard_api.h"
#include "base/api/record_route.h"
#include "data/local/store_time.h"
#include "data/sync/local_store.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

using ApiPtr = std::shared_ptr<KavriApi>;
using Text = CrmRepository::Text;

constexpr const char* kLeads = "/crm/leads";
constexpr const char* kClients = "/crm/clients";
constexpr const char* kContacts = "/crm/contacts";
constexpr const char* kActivities = "/crm/activities";
// Deals and quotes go by other words on the server, in the paths as well as in the keys of the
// answers ("opportunity", "quotation").
constexpr const char* kDeals = "/crm/opportunities";
constexpr const char* kQuotes = "/crm/quotations";

bool filled(const Text& text) { return text && !text->empty(); }

// An empty filter counts as no filter and its parameter is left out. The value is not trimmed, so
// a blank one is sent.
void putWhenFilled(fw::QueryParameters& query, const char* name, const Text& value) {
  if (filled(value)) query.emplace_back(name, *value);
}

fw::QueryParameters orgQuery(const Text& orgId) {
  fw::QueryParameters query;
  putWhenFilled(query, "orgId", orgId);
  return query;
}

// Appends without merging: a name present in both parts would be sent twice, so the parts joined
// here must not share names.
fw::QueryParameters joined(fw::QueryParameters first, const fw::QueryParameters& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

// "<base>/<id><suffix>", the id as one path segment; refused ids throw here, inside the
// task that builds the request.
std::string pathOf(const char* base, const std::string& id, const char* suffix = "") {
  // pathOf(kDeals, "42", "/stage") gives "/crm/opportunities/42/stage".
  return std::string(base) + requestPath("/", id, suffix);
}

// Null, an array or a plain value becomes {}. This lets versioned() set a key, which the JSON
// library refuses with an exception on an array or a plain value.
fw::Json objectOf(fw::Json fields) { return fields.is_object() ? std::move(fields) : fw::Json::object(); }

fw::Json versioned(fw::Json fields, std::int64_t expectedVersion) {
  fw::Json body = objectOf(std::move(fields));
  // Written last, so the argument replaces an "expectedVersion" that the caller's fields may
  // already hold.
  body["expectedVersion"] = expectedVersion;
  return body;
}

// No coroutine itself: it only puts the guard around the fetch, for a request that is already
// complete.
fw::Task<fw::Json> guarded(ApiPtr api, fw::HttpRequest request, fw::Cancellable cancellable) {
  return guardApi(wire::fetchJson(std::move(api), std::move(request), std::move(cancellable)));
}

// A request to an id's path: built inside the task, so that a refused id fails the task.
fw::Task<fw::Json> sendTo(ApiPtr api, std::string method, const char* base, std::string id, const char* suffix,
                          fw::Json body, fw::Cancellable cancellable) {
  // A null body means a request without a body, as the GET callers want; an empty object is still
  // sent as JSON. `base` and `suffix` are kept as bare pointers while the task exists, so they
  // must point to text that lasts, such as the literals used here. The id and the method are taken
  // by value for the same reason.
  fw::HttpRequest request = fw::HttpRequest::make(std::move(method), pathOf(base, id, suffix),
                                                  body.is_null() ? fw::HttpBody() : fw::HttpBody::json(body));
  fw::Task<fw::Json> asking = guarded(std::move(api), std::move(request), std::move(cancellable));
  co_return co_await std::move(asking);
}

// A status of the HTTP client's failure that says the route is missing.
bool routeMissing(const fw::HttpException& error) {
  // A failure without a response, such as a broken connection, leaves the status empty. An empty
  // optional equals neither number, so such a failure never leads to a second request.
  const std::optional<int> status = error.response() ? error.statusCode() : std::nullopt;
  return status == 404 || status == 405;
}

// The first request; once more as `second` when the first one's route is missing.
fw::Task<fw::Json> withFallback(ApiPtr api, fw::HttpRequest first, fw::HttpRequest second,
                                fw::Cancellable cancellable) {
  try {
    // The pointer and the cancellable are copied here, not moved, because the second request may
    // still need them. The fetch is left unguarded so that the catch below sees the HTTP client's
    // own exception; callers put guardApi around the whole.
    fw::Task<fw::Json> asking = wire::fetchJson(api, std::move(first), cancellable);
    co_return co_await std::move(asking);
  } catch (const fw::HttpException& error) {
    // Any other failure ends the task. A write that the server may already have carried out is
    // thus not sent a second time.
    if (!routeMissing(error)) throw;
  }
  // This stands after the handler because C++ does not allow co_await inside a catch block.
  fw::Task<fw::Json> again = wire::fetchJson(std::move(api), std::move(second), std::move(cancellable));
  co_return co_await std::move(again);
}

// Keeps the order and gives one record for each row; leaving out rows is up to the caller.
template <class R>
std::vector<R> parsed(const std::vector<fw::Json>& rows, R (*parse)(const fw::Json&)) {
  std::vector<R> out;
  out.reserve(rows.size());
  for (const fw::Json& row : rows) out.push_back(parse(row));
  return out;
}

fw::QueryParameters activitiesQuery(const Text& kind, bool namedMe, bool open) {
  fw::QueryParameters query;
  putWhenFilled(query, "kind", kind);
  // The two switches are sent only when true. There is no way to ask for closed entries alone,
  // since false means no condition.
  if (open) query.emplace_back("open", "true");
  if (namedMe) query.emplace_back("named", "me");
  query.emplace_back("limit", "200");
  return query;
}

fw::QueryParameters clientsQuery(const std::string& orgId, const Text& search) {
  // Unlike orgQuery, this sends the organisation even when it is empty.
  fw::QueryParameters query = {{"orgId", orgId}};
  const std::string trimmed = search ? fw::trimmedText(*search) : std::string();
  if (!trimmed.empty()) query.emplace_back("search", trimmed);
  query.emplace_back("limit", "200");
  return query;
}

CrmQuote quoteOf(const fw::Json& answer) {
  fw::Json row = DioCrmRepository::firstRow(answer, "quotation", {"quote"});
  // The answer may carry the lines beside the quote instead of inside it, as in {"quotation":
  // {...}, "lines": [...]}. They are put into the row so that CrmQuote::fromJson finds them. An
  // empty array counts as well: it replaces the row's own lines and still makes linesLoaded true.
  if (answer.is_object() && answer.contains("lines") && answer["lines"].is_array()) {
    fw::Json lines = fw::Json::array();
    // rowsAny leaves out elements that are not objects, so the list put into the row holds only
    // objects.
    for (fw::Json& line : DioCrmRepository::rowsAny(answer, {"lines"})) lines.push_back(std::move(line));
    row["lines"] = std::move(lines);
  }
  return CrmQuote::fromJson(row);
}

// A teammate is shown as a contact person with nothing but an id and a name; the other members
// keep their defaults.
CrmPerson teammateOf(const fw::Json& row) {
  CrmPerson person;
  person.id = fw::json::text(row, "userId");
  person.fullName = fw::json::text(row, "name");
  return person;
}

// ---- the operations as tasks

fw::Task<std::vector<fw::Json>> leadRows(ApiPtr api, Text orgId, Text search, Text status,
                                         fw::Cancellable cancellable) {
  // Left unguarded because two callers share it: leadList puts the guard around it, while leadsRaw
  // gives it out as it is.
  fw::HttpRequest request =
      fw::HttpRequest::get(kLeads, joined(orgQuery(orgId), DioCrmRepository::listQuery(search, status)));
  fw::Task<fw::Json> asking = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return DioCrmRepository::rowsAny(answer, {"leads"});
}

fw::Task<std::vector<CrmLead>> leadList(ApiPtr api, Text orgId, Text search, Text status, fw::Cancellable cancellable) {
  // The guard covers the request and the picking of rows. Parsing comes after it, so an exception
  // from CrmLead::fromJson would not pass through guardApi.
  fw::Task<std::vector<fw::Json>> asking = guardApi(
      leadRows(std::move(api), std::move(orgId), std::move(search), std::move(status), std::move(cancellable)));
  const std::vector<fw::Json> rows = co_await std::move(asking);
  co_return parsed(rows, &CrmLead::fromJson);
}

fw::Task<CrmLeadRecord> leadRecordOf(ApiPtr api, std::string id, fw::Cancellable cancellable) {
  // The nullptr turns into a JSON null, which sendTo reads as "no body".
  fw::Task<fw::Json> asking = sendTo(std::move(api), "GET", kLeads, std::move(id), "", nullptr, std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return DioCrmRepository::leadRecordFrom(answer);
}

// Creates a record: posts the fields to a collection and reads the answer's `key` member. `key` is
// used only after the answer has come, so it must be a literal or live as long.
template <class R>
fw::Task<R> postRecord(ApiPtr api, std::string path, fw::Json body, const char* key, R (*parse)(const fw::Json&),
                       fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::post(std::move(path), fw::HttpBody::json(objectOf(std::move(body))));
  fw::Task<fw::Json> asking = guarded(std::move(api), std::move(request), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return parse(DioCrmRepository::rowOf(answer, key));
}

// The same for a record that already exists: the id goes into the path through sendTo, which also
// refuses a bad one inside the task. The body is sent as given, so the caller adds the version
// where one is wanted.
template <class R>
fw::Task<R> sendRecord(ApiPtr api, std::string method, const char* base, std::string id, const char* suffix,
                       fw::Json body, const char* key, R (*parse)(const fw::Json&), fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      sendTo(std::move(api), std::move(method), base, std::move(id), suffix, std::move(body), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return parse(DioCrmRepository::rowOf(answer, key));
}

fw::Task<CrmConversion> conversionOf(ApiPtr api, std::string id, fw::Json fields, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = sendTo(std::move(api), "POST", kLeads, std::move(id), "/convert",
                                     objectOf(std::move(fields)), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  // The two halves are read separately. If the answer holds only one of them, the other is parsed
  // from an empty object and the conversion still succeeds.
  co_return CrmConversion{CrmLead::fromJson(DioCrmRepository::firstRow(answer, "lead", {"leads"})),
                          CrmClient::fromDirectoryRow(DioCrmRepository::firstRow(answer, "customer", {"client"}))};
}

// A GET without the guard. Callers add guardApi themselves, or leave it off as activityRows does.
fw::Task<fw::Json> rawGet(ApiPtr api, std::string path, fw::QueryParameters query, fw::Cancellable cancellable) {
  return wire::fetchJson(std::move(api), fw::HttpRequest::get(std::move(path), std::move(query)),
                         std::move(cancellable));
}

fw::Task<std::vector<CrmClient>> clientList(ApiPtr api, std::string orgId, Text search, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      guardApi(rawGet(std::move(api), kClients, clientsQuery(orgId, search), std::move(cancellable)));
  // The answer is held in a local because the rows are picked from it by reference.
  const fw::Json answer = co_await std::move(asking);
  co_return parsed(LocalStore::rowsIn(answer, "clients"), &CrmClient::fromDirectoryRow);
}

fw::Task<CrmClientRecord> clientRecordOf(ApiPtr api, std::string id, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      sendTo(std::move(api), "GET", kClients, std::move(id), "", nullptr, std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return DioCrmRepository::recordFrom(answer);
}

// Stops at the JSON row, so that updateClientContactRow can give it out and contactUpdate can
// parse it from one and the same request.
fw::Task<fw::Json> clientRow(ApiPtr api, std::string id, fw::Json fields, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      sendTo(std::move(api), "PATCH", kClients, std::move(id), "", objectOf(std::move(fields)), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return DioCrmRepository::rowOf(answer, "client");
}

fw::Task<CrmClient> contactUpdate(ApiPtr api, std::string id, fw::Json fields, fw::Cancellable cancellable) {
  // The guard is already inside clientRow, by way of sendTo, so none is added here.
  fw::Task<fw::Json> asking = clientRow(std::move(api), std::move(id), std::move(fields), std::move(cancellable));
  const fw::Json row = co_await std::move(asking);
  co_return CrmClient::fromDirectoryRow(row);
}

// The common path of the list operations. `otherKey` is a second name the list may have, or null
// when there is just one. Both names are read after the wait and must therefore be literals or
// live as long.
template <class R>
fw::Task<std::vector<R>> guardedList(ApiPtr api, std::string path, fw::QueryParameters query, const char* key,
                                     const char* otherKey, R (*parse)(const fw::Json&), fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      guardApi(rawGet(std::move(api), std::move(path), std::move(query), std::move(cancellable)));
  const fw::Json answer = co_await std::move(asking);
  const std::vector<fw::Json> rows =
      otherKey ? DioCrmRepository::rowsAny(answer, {key, otherKey}) : DioCrmRepository::rowsAny(answer, {key});
  co_return parsed(rows, parse);
}

fw::Task<std::vector<CrmPerson>> teammateList(ApiPtr api, Text orgId, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      guardApi(rawGet(std::move(api), "/crm/teammates", orgQuery(orgId), std::move(cancellable)));
  const fw::Json answer = co_await std::move(asking);
  std::vector<CrmPerson> people;
  for (const fw::Json& row : DioCrmRepository::rowsAny(answer, {"teammates"})) {
    CrmPerson person = teammateOf(row);
    // Someone without an id could not be referred to, so such a row is dropped instead of giving a
    // person with an empty id.
    if (!person.id.empty()) people.push_back(std::move(person));
  }
  co_return people;
}

// Unguarded like leadRows, for the same pair of uses: activityList guards it and activitiesRaw
// does not.
fw::Task<std::vector<fw::Json>> activityRows(ApiPtr api, Text kind, bool namedMe, bool open,
                                             fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      rawGet(std::move(api), kActivities, activitiesQuery(kind, namedMe, open), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return LocalStore::rowsIn(answer, "activities");
}

fw::Task<std::vector<CrmActivity>> activityList(ApiPtr api, Text kind, bool namedMe, bool open,
                                                fw::Cancellable cancellable) {
  fw::Task<std::vector<fw::Json>> asking =
      guardApi(activityRows(std::move(api), std::move(kind), namedMe, open, std::move(cancellable)));
  const std::vector<fw::Json> rows = co_await std::move(asking);
  co_return parsed(rows, &CrmActivity::fromJson);
}

fw::Task<std::int64_t> followUpCount(ApiPtr api, std::string orgId, fw::Cancellable cancellable) {
  // One row is enough, since the count is taken from the answer's "total" and the rows are
  // ignored. An answer with 37 open entries brings one row and "total": 37, and the result is 37.
  fw::QueryParameters query = {{"orgId", orgId}, {"open", "true"}, {"limit", "1"}};
  fw::Task<fw::Json> asking = guardApi(rawGet(std::move(api), kActivities, std::move(query), std::move(cancellable)));
  const fw::Json answer = co_await std::move(asking);
  co_return fw::json::truncatedNumber(answer, "total");
}

fw::QueryParameters dealsQuery(const Text& orgId) { return joined(orgQuery(orgId), DioCrmRepository::listQuery()); }

fw::Task<CrmPipeline> pipelineOf(ApiPtr api, Text orgId, CrmClock clock, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = guardApi(rawGet(std::move(api), kDeals, dealsQuery(orgId), std::move(cancellable)));
  const fw::Json answer = co_await std::move(asking);
  // The time is taken once the answer is there, not when the task was made. The clock was copied
  // into the task, so this works even after the repository is gone; an empty clock means the
  // store's time.
  co_return DioCrmRepository::pipelineFrom(answer, clock ? clock() : storeNowMs());
}

fw::Task<CrmDealRecord> dealRecordOf(ApiPtr api, std::string id, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking = sendTo(std::move(api), "GET", kDeals, std::move(id), "", nullptr, std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return DioCrmRepository::dealRecordFrom(answer);
}

fw::Task<CrmDeal> stageMove(ApiPtr api, std::string id, std::string stage, std::int64_t expectedVersion,
                            Text lostReason, fw::Cancellable cancellable) {
  fw::Json body = fw::Json::object();
  body["stage"] = std::move(stage);
  body["expectedVersion"] = expectedVersion;
  // A reason that is only blanks counts as none, and the key is then left out instead of sent
  // empty.
  const std::string reason = lostReason ? fw::trimmedText(*lostReason) : std::string();
  if (!reason.empty()) body["lostReason"] = reason;
  // Deal "42" is first tried as POST /crm/opportunities/42/stage and, on a 404 or 405, as PATCH
  // /crm/opportunities/42. Both carry the same body, so stage, version and reason reach the server
  // by either route. Both paths are built before the first request goes out, which means a refused
  // id sends nothing.
  fw::HttpRequest first = fw::HttpRequest::post(pathOf(kDeals, id, "/stage"), fw::HttpBody::json(body));
  fw::HttpRequest second = fw::HttpRequest::patch(pathOf(kDeals, id), fw::HttpBody::json(body));
  fw::Task<fw::Json> asking =
      guardApi(withFallback(std::move(api), std::move(first), std::move(second), std::move(cancellable)));
  const fw::Json answer = co_await std::move(asking);
  co_return CrmDeal::fromJson(DioCrmRepository::rowOf(answer, "opportunity"));
}

// Reading and changing a quote share this path, so in both cases quoteOf picks up lines that the
// answer carries beside the quote.
fw::Task<CrmQuote> quoteAnswer(ApiPtr api, std::string method, std::string id, fw::Json body,
                               fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      sendTo(std::move(api), std::move(method), kQuotes, std::move(id), "", std::move(body), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  co_return quoteOf(answer);
}

fw::Task<CrmQuote> quoteFromDeal(ApiPtr api, std::string opportunityId, fw::Cancellable cancellable) {
  // The first route names the deal in the path and sends an empty object; the second, used when
  // that route is missing, posts to the quotes themselves and names the deal in the body.
  fw::HttpRequest first =
      fw::HttpRequest::post(pathOf(kDeals, opportunityId, "/quote"), fw::HttpBody::json(fw::Json::object()));
  fw::Json body = fw::Json::object();
  body["opportunityId"] = opportunityId;
  fw::HttpRequest second = fw::HttpRequest::post(kQuotes, fw::HttpBody::json(body));
  fw::Task<fw::Json> asking =
      guardApi(withFallback(std::move(api), std::move(first), std::move(second), std::move(cancellable)));
  const fw::Json answer = co_await std::move(asking);
  co_return CrmQuote::fromJson(DioCrmRepository::rowOf(answer, "quotation"));
}

}  // namespace

// The pointer is shared and the clock kept by value. The methods pass copies of them into their
// tasks and never `this`, which is what lets a task outlive the repository.
DioCrmRepository::DioCrmRepository(std::shared_ptr<KavriApi> api, CrmClock clock)
    : api_(std::move(api)), clock_(std::move(clock)) {}

// ---- answer readers

fw::Json DioCrmRepository::asRow(const fw::Json& value) { return value.is_object() ? value : fw::Json::object(); }

// Looks under one name only and gives an object in any case, so the parsers can be called without
// a check. An empty object is the sign for "not found" that pipelineFrom tests for.
fw::Json DioCrmRepository::rowOf(const fw::Json& answer, std::string_view key) {
  if (!answer.is_object()) return fw::Json::object();
  return asRow(fw::json::memberOrNull(answer, key));
}

std::vector<fw::Json> DioCrmRepository::rowsAny(const fw::Json& answer, std::initializer_list<std::string_view> keys) {
  const fw::Json* list = nullptr;
  // A bare array is taken as the list itself, whatever names were asked for.
  if (answer.is_array()) {
    list = &answer;
  } else if (answer.is_object()) {
    for (std::string_view key : keys) {
      const fw::Json* value = fw::json::member(answer, key);
      // The first name that holds an array wins, even an empty one: {"activities": [], "timeline":
      // [{...}]} gives no rows when asked in that order. A name that holds null or another kind is
      // passed over.
      if (value && value->is_array()) {
        list = value;
        break;
      }
    }
  }
  std::vector<fw::Json> rows;
  // Checked before the loop because `list` stays null when no name matched.
  if (!list) return rows;
  for (const fw::Json& element : *list)
    if (element.is_object()) rows.push_back(element);
  return rows;
}

fw::Json DioCrmRepository::firstRow(const fw::Json& answer, std::string_view key,
                                    std::initializer_list<std::string_view> fallbackKeys) {
  if (!answer.is_object()) return fw::Json::object();
  // `key` has to hold an object, while a fallback name has to hold a list, of which the first
  // object is taken. Asked for "lead" with the fallback "leads", {"leads": [{"id": "7"}, {"id":
  // "8"}]} gives the row with id 7.
  if (const fw::Json* row = fw::json::objectMember(answer, key)) return *row;
  for (std::string_view fallback : fallbackKeys) {
    // The names are tried one at a time, so that an empty list under one name still lets the next
    // have its turn; a single rowsAny call with them all would stop at the empty one.
    std::vector<fw::Json> rows = rowsAny(answer, {fallback});
    if (!rows.empty()) return std::move(rows.front());
  }
  return fw::Json::object();
}

// The search text goes out under two names, and so does the page size. Change both of a pair
// together, or the server may get two different values for one wish.
fw::QueryParameters DioCrmRepository::listQuery(Text search, Text status) {
  fw::QueryParameters query;
  const std::string trimmed = search ? fw::trimmedText(*search) : std::string();
  if (!trimmed.empty()) {
    query.emplace_back("q", trimmed);
    query.emplace_back("search", trimmed);
  }
  putWhenFilled(query, "status", status);
  query.emplace_back("pageSize", "200");
  query.emplace_back("limit", "200");
  return query;
}

// ---- record assemblers

CrmLeadRecord DioCrmRepository::leadRecordFrom(const fw::Json& answer) {
  // The values fill CrmLeadRecord by position: lead, log, deals, contacts. Lists with two names
  // are read under the first one that holds an array.
  return {CrmLead::fromJson(firstRow(answer, "lead", {"leads"})),
          parsed(rowsAny(answer, {"activities", "timeline"}), &CrmActivity::fromJson),
          parsed(rowsAny(answer, {"deals", "opportunities"}), &CrmDeal::fromJson),
          parsed(rowsAny(answer, {"contacts"}), &CrmPerson::fromJson)};
}

CrmClientRecord DioCrmRepository::recordFrom(const fw::Json& answer) {
  // The closing true is `online`: a record read from an answer came from the server and has its
  // change journal.
  return {CrmClient::fromDirectoryRow(rowOf(answer, "client")),
          parsed(LocalStore::rowsIn(answer, "activities"), &CrmActivity::fromJson),
          parsed(LocalStore::rowsIn(answer, "changes"), &CrmChange::fromJson), true};
}

CrmDealRecord DioCrmRepository::dealRecordFrom(const fw::Json& answer) {
  CrmDealRecord record;
  const fw::Json client = firstRow(answer, "customer", {"client", "account"});
  // An empty row means that the deal has no such account, and the optional stays empty. Parsing it
  // anyway would give a client without any data that looks present. The lead below follows the
  // same rule.
  if (!client.empty()) record.client = CrmClient::fromDirectoryRow(client);
  const fw::Json lead = firstRow(answer, "lead");
  if (!lead.empty()) record.lead = CrmLead::fromJson(lead);
  // Unlike the account, the deal is set in any case, from an empty object if need be.
  record.deal = CrmDeal::fromJson(firstRow(answer, "opportunity", {"deal"}));
  record.log = parsed(rowsAny(answer, {"activities", "timeline"}), &CrmActivity::fromJson);
  record.quotes = parsed(rowsAny(answer, {"quotations", "quotes"}), &CrmQuote::fromJson);
  record.contacts = parsed(rowsAny(answer, {"contacts"}), &CrmPerson::fromJson);
  record.lines = parsed(rowsAny(answer, {"lines"}), &CrmDealLine::fromJson);
  // The sums are the server's own and are not worked out from the lines; sheetDisagrees later
  // holds linesTotal against the deal's expected amount. The member reader is called only for an
  // object, because the answer may also be an array.
  record.linesVolume = answer.is_object() ? fw::json::number(answer, "linesVolume") : 0.0;
  record.linesTotal = answer.is_object() ? fw::json::number(answer, "linesTotal") : 0.0;
  return record;
}

CrmPipeline DioCrmRepository::pipelineFrom(const fw::Json& answer, std::int64_t nowMs) {
  // Three sources are tried in order: a "pipeline" summary, a "totals" summary, then the deals
  // themselves. An empty object under "pipeline" counts as absent and lets "totals" have its turn.
  fw::Json summary = rowOf(answer, "pipeline");
  const bool fromTotals = summary.empty();
  if (fromTotals) summary = rowOf(answer, "totals");
  if (!summary.empty()) {
    // The changes go into a copy while `summary` stays as it was, since it is still read below.
    // For {"totals": {"count": 3}} the copy ends up as {"count": 3, "totals": {"count": 3},
    // "stages": []}.
    fw::Json copy = summary;
    // A summary sent as "totals" may hold the totals' members itself.
    if (fromTotals && !fw::json::hasObject(summary, "totals")) copy["totals"] = summary;
    // The stages may also come as "buckets". With neither name an empty array is set, so
    // CrmPipeline::fromJson finds the key in each case.
    if (summary.contains("stages"))
      copy["stages"] = summary["stages"];
    else if (summary.contains("buckets"))
      copy["stages"] = summary["buckets"];
    else
      copy["stages"] = fw::Json::array();
    return CrmPipeline::fromJson(copy);
  }
  // Without a summary the pipeline is worked out from the listed deals, and only here does nowMs
  // play a part. An answer that is a bare array of deals ends up here too.
  return CrmPipeline::fromDeals(parsed(rowsAny(answer, {"opportunities", "deals"}), &CrmDeal::fromJson), nowMs);
}

// ---- raw forms

fw::Task<std::vector<fw::Json>> DioCrmRepository::leadsRaw(Text orgId, Text search, Text status,
                                                           fw::Cancellable cancellable) const {
  // Gives the rows unparsed and without guardApi, so the caller gets the failures as the fetch
  // raises them.
  return leadRows(api_, std::move(orgId), std::move(search), std::move(status), std::move(cancellable));
}

fw::Task<std::vector<fw::Json>> DioCrmRepository::activitiesRaw(Text kind, bool namedMe, bool open,
                                                                fw::Cancellable cancellable) const {
  return activityRows(api_, std::move(kind), namedMe, open, std::move(cancellable));
}

fw::Task<fw::Json> DioCrmRepository::leadRaw(std::string id, fw::Cancellable cancellable) const {
  // Goes through sendTo and is therefore guarded, unlike the two raw lists above. The whole answer
  // is given out, which leadRecordFrom can turn into a record.
  return sendTo(api_, "GET", kLeads, std::move(id), "", nullptr, std::move(cancellable));
}

fw::Task<fw::Json> DioCrmRepository::recordRaw(std::string id, fw::Cancellable cancellable) const {
  // The counterpart for clients: the whole guarded answer, in the shape that recordFrom reads.
  return sendTo(api_, "GET", kClients, std::move(id), "", nullptr, std::move(cancellable));
}

fw::Task<fw::Json> DioCrmRepository::updateClientContactRow(std::string id, fw::Json fields,
                                                            fw::Cancellable cancellable) const {
  return clientRow(api_, std::move(id), std::move(fields), std::move(cancellable));
}

// ---- leads

fw::Task<std::vector<CrmLead>> DioCrmRepository::leads(Text orgId, Text search, Text status,
                                                       fw::Cancellable cancellable) const {
  return leadList(api_, std::move(orgId), std::move(search), std::move(status), std::move(cancellable));
}

fw::Task<CrmLeadRecord> DioCrmRepository::leadRecord(std::string id, fw::Cancellable cancellable) const {
  return leadRecordOf(api_, std::move(id), std::move(cancellable));
}

fw::Task<CrmLead> DioCrmRepository::createLead(fw::Json fields, fw::Cancellable cancellable) const {
  return postRecord(api_, kLeads, std::move(fields), "lead", &CrmLead::fromJson, std::move(cancellable));
}

fw::Task<CrmLead> DioCrmRepository::updateLead(std::string id, fw::Json fields, std::int64_t expectedVersion,
                                               fw::Cancellable cancellable) const {
  // The version is put into the body before the task is made, so the row state the caller saw
  // travels with the change.
  return sendRecord(api_, "PATCH", kLeads, std::move(id), "", versioned(std::move(fields), expectedVersion), "lead",
                    &CrmLead::fromJson, std::move(cancellable));
}

fw::Task<CrmConversion> DioCrmRepository::convertLead(std::string id, fw::Json fields,
                                                      fw::Cancellable cancellable) const {
  return conversionOf(api_, std::move(id), std::move(fields), std::move(cancellable));
}

// ---- clients

fw::Task<std::vector<CrmClient>> DioCrmRepository::clients(std::string orgId, Text search,
                                                           fw::Cancellable cancellable) const {
  return clientList(api_, std::move(orgId), std::move(search), std::move(cancellable));
}

fw::Task<CrmClientRecord> DioCrmRepository::clientRecord(std::string id, fw::Cancellable cancellable) const {
  return clientRecordOf(api_, std::move(id), std::move(cancellable));
}

fw::Task<CrmClient> DioCrmRepository::updateClientContact(std::string id, fw::Json fields,
                                                          fw::Cancellable cancellable) const {
  return contactUpdate(api_, std::move(id), std::move(fields), std::move(cancellable));
}

// ---- contacts and teammates

fw::Task<std::vector<CrmPerson>> DioCrmRepository::contacts(Text customerId, Text leadId,
                                                            fw::Cancellable cancellable) const {
  fw::QueryParameters query;
  putWhenFilled(query, "customerId", customerId);
  putWhenFilled(query, "leadId", leadId);
  // Contacts ask for a page of 100 and do not use listQuery with its 200.
  query.emplace_back("pageSize", "100");
  return guardedList(api_, kContacts, std::move(query), "contacts", nullptr, &CrmPerson::fromJson,
                     std::move(cancellable));
}

fw::Task<CrmPerson> DioCrmRepository::createContact(fw::Json fields, fw::Cancellable cancellable) const {
  return postRecord(api_, kContacts, std::move(fields), "contact", &CrmPerson::fromJson, std::move(cancellable));
}

fw::Task<CrmPerson> DioCrmRepository::updateContact(std::string id, fw::Json fields,
                                                    fw::Cancellable cancellable) const {
  // No version is sent with a contact, so nothing in this request tells the server which state the
  // change was based on.
  return sendRecord(api_, "PATCH", kContacts, std::move(id), "", objectOf(std::move(fields)), "contact",
                    &CrmPerson::fromJson, std::move(cancellable));
}

fw::Task<std::vector<CrmPerson>> DioCrmRepository::teammates(Text orgId, fw::Cancellable cancellable) const {
  return teammateList(api_, std::move(orgId), std::move(cancellable));
}

// ---- activities

fw::Task<std::vector<CrmActivity>> DioCrmRepository::activities(int, Text kind, bool namedMe, bool open,
                                                                fw::Cancellable cancellable) const {
  // The number of rows asked for is not used: activitiesQuery puts a fixed 200 into the request,
  // whatever the caller passes.
  return activityList(api_, std::move(kind), namedMe, open, std::move(cancellable));
}

fw::Task<CrmActivity> DioCrmRepository::logActivity(CrmActivityDraft draft, fw::Cancellable cancellable) const {
  return postRecord(api_, kActivities, draft.toJson(), "activity", &CrmActivity::fromJson, std::move(cancellable));
}

fw::Task<std::int64_t> DioCrmRepository::openFollowUpCount(std::string orgId, fw::Cancellable cancellable) const {
  return followUpCount(api_, std::move(orgId), std::move(cancellable));
}

// ---- deals

fw::Task<std::vector<CrmDeal>> DioCrmRepository::deals(Text orgId, fw::Cancellable cancellable) const {
  // The same request as the one pipelineOf sends; here the answer's deals are read and a summary
  // in it is ignored.
  return guardedList(api_, kDeals, dealsQuery(orgId), "opportunities", "deals", &CrmDeal::fromJson,
                     std::move(cancellable));
}

fw::Task<CrmPipeline> DioCrmRepository::pipeline(Text orgId, fw::Cancellable cancellable) const {
  // The clock is copied into the task, which calls it later, once the answer has come.
  return pipelineOf(api_, std::move(orgId), clock_, std::move(cancellable));
}

fw::Task<CrmDealRecord> DioCrmRepository::dealRecord(std::string id, fw::Cancellable cancellable) const {
  return dealRecordOf(api_, std::move(id), std::move(cancellable));
}

fw::Task<CrmDeal> DioCrmRepository::createDeal(fw::Json fields, fw::Cancellable cancellable) const {
  return postRecord(api_, kDeals, std::move(fields), "opportunity", &CrmDeal::fromJson, std::move(cancellable));
}

fw::Task<CrmDeal> DioCrmRepository::updateDeal(std::string id, fw::Json fields, std::int64_t expectedVersion,
                                               fw::Cancellable cancellable) const {
  return sendRecord(api_, "PATCH", kDeals, std::move(id), "", versioned(std::move(fields), expectedVersion),
                    "opportunity", &CrmDeal::fromJson, std::move(cancellable));
}

fw::Task<CrmDeal> DioCrmRepository::moveDealStage(std::string id, std::string stage, std::int64_t expectedVersion,
                                                  Text lostReason, fw::Cancellable cancellable) const {
  return stageMove(api_, std::move(id), std::move(stage), expectedVersion, std::move(lostReason),
                   std::move(cancellable));
}

// ---- quotes

fw::Task<std::vector<CrmQuote>> DioCrmRepository::quotes(Text orgId, Text status, fw::Cancellable cancellable) const {
  // Quotes are not searched by text: the search is passed as none, which leaves out both of its
  // parameters and keeps the status and the page size.
  return guardedList(api_, kQuotes, joined(orgQuery(orgId), listQuery(std::nullopt, status)), "quotations", "quotes",
                     &CrmQuote::fromJson, std::move(cancellable));
}

fw::Task<CrmQuote> DioCrmRepository::quote(std::string id, fw::Cancellable cancellable) const {
  return quoteAnswer(api_, "GET", std::move(id), nullptr, std::move(cancellable));
}

fw::Task<CrmQuote> DioCrmRepository::createQuote(fw::Json fields, fw::Cancellable cancellable) const {
  // The answer is read by rowOf and not by quoteOf, so lines count only when they stand inside the
  // "quotation" row. The quote made from a deal is read the same way.
  return postRecord(api_, kQuotes, std::move(fields), "quotation", &CrmQuote::fromJson, std::move(cancellable));
}

fw::Task<CrmQuote> DioCrmRepository::updateQuote(std::string id, fw::Json fields, std::int64_t expectedVersion,
                                                 fw::Cancellable cancellable) const {
  // The answer is read like that of quote(), so an updated quote comes back with its lines when
  // the answer has them in either place.
  return quoteAnswer(api_, "PATCH", std::move(id), versioned(std::move(fields), expectedVersion),
                     std::move(cancellable));
}

fw::Task<CrmQuote> DioCrmRepository::createQuoteFromDeal(std::string opportunityId, fw::Cancellable cancellable) const {
  return quoteFromDeal(api_, std::move(opportunityId), std::move(cancellable));
}

}  // namespace app
