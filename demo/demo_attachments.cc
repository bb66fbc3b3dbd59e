/*
 * Keeps the files attached to purchase records in memory and takes new ones by two routes. A
 * multipart POST on a record's attachments path goes straight through upload; a resumable upload
 * is opened by openSession, filled and completed through onSession, and its bytes wait in a
 * Session until then. Both routes end in Store::file, which refuses repeated content and appends
 * the row that list returns. The handlers share one Store and hold its mutex while they touch it,
 * and requests that are not for attachments or a known upload are declined with notMine.
 */
#include "demo_attachments.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "demo_common.h"
#include "support/form_parts.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

constexpr long kDay = 24 * 3600;

// The segment of each upload target's record kind.
const std::map<std::string, std::string> kTargets{{"purchase_attachment", "requests"},
                                                  {"purchase_order_attachment", "orders"},
                                                  {"supplier_invoice_attachment", "invoices"}};

struct Session {
  std::string owner;  // "<segment>/<id>"
  std::string filename;
  std::string mimeType;
  // The size announced when the upload was opened; completion compares it with the bytes that
  // arrived.
  std::size_t size = 0;
  Json fields;
  std::string bytes;
};

// The mutex is not recursive, so file() takes no lock itself and relies on its caller to hold it.
struct Store {
  std::mutex mutex;
  std::map<std::string, Json> lists;  // "<segment>/<id>" -> attachments
  std::map<std::string, std::set<std::size_t>> seen;  // the files each record holds, by content
  std::map<std::string, Session> sessions;
  // One counter numbers both uploads and attachments: if the first upload opened is "up-1", the
  // file it completes into can be "att-new-2".
  int next = 1;

  // The seeded rows have no bytes behind them, so nothing is entered in `seen` for them. Their
  // times are counted back from the moment the store is built.
  Store() {
    lists["requests/pr-1"] = Json::array(
        {{{"id", "att-1"}, {"kind", "paper_form"}, {"mimeType", "image/jpeg"}, {"sizeBytes", 184320},
          {"createdAt", isoAgo(2 * kDay)}},
         {{"id", "att-2"}, {"kind", "quote"}, {"mimeType", "application/pdf"}, {"sizeBytes", 96256},
          {"createdAt", isoAgo(kDay)}}});
    lists["orders/po-1"] = Json::array({{{"id", "att-3"}, {"kind", "delivery_note"}, {"mimeType", "image/png"},
                                         {"sizeBytes", 412000}, {"createdAt", isoAgo(3 * 3600)}}});
    // the scan of the first delivery against the order received in part
    lists["orders/po-2"] = Json::array({{{"id", "att-4"}, {"kind", "delivery_note"}, {"mimeType", "application/pdf"},
                                         {"sizeBytes", 238000}, {"createdAt", isoAgo(5 * 3600)}}});
  }

  // Files the attachment unless the record holds the same content already.
  LoopbackReply file(const std::string& owner, const Json& fields, const std::string& mimeType,
                     const std::string& bytes) {
    const std::size_t content = std::hash<std::string>{}(bytes);
    // The set belongs to one record: the same bytes sent to orders/po-1 and then to orders/po-2
    // are filed twice, while a second copy for po-1 gets the 409 and leaves its list unchanged.
    if (!seen[owner].insert(content).second)
      return LoopbackReply::json(
          409, R"({"error":"duplicate_file","message":"This exact file is already attached here."})");
    // An id sent among the fields is kept, so the client can find its own file in the list again;
    // the counter moves on only when none came.
    const std::string id = fields.contains("id") ? fields.value("id", "") : "att-new-" + std::to_string(next++);
    Json attachment{{"id", id},
                    {"kind", fields.value("kind", "other")},
                    {"mimeType", mimeType},
                    {"sizeBytes", bytes.size()},
                    {"createdAt", isoAgo(0)}};
    lists[owner].push_back(attachment);
    return LoopbackReply::json(201, Json{{"attachment", attachment}}.dump());
  }
};

// "<segment>/<id>" of an attachments path, or "" for any other path.
std::string ownerOf(const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/purchasing/");
  // Exactly three segments are needed: "orders/po-1/attachments" after the prefix gives
  // "orders/po-1", while "orders/po-1" alone gives "" and is left to other handlers.
  if (parts.size() != 3 || parts[2] != "attachments") return "";
  if (parts[0] != "requests" && parts[0] != "orders" && parts[0] != "invoices") return "";
  return parts[0] + "/" + parts[1];
}

LoopbackReply list(Store& store, const RecordedRequest& request, const std::string& api) {
  const std::string owner = ownerOf(request, api);
  if (owner.empty()) return LoopbackReply::notMine();
  const std::lock_guard lock(store.mutex);
  const auto found = store.lists.find(owner);
  // A record with nothing filed answers 200 with an empty array, and the lookup by find does not
  // create an entry for it.
  return LoopbackReply::json(200, Json{{"attachments", found == store.lists.end() ? Json::array() : found->second}}.dump());
}

LoopbackReply upload(Store& store, const RecordedRequest& request, const std::string& api) {
  const std::string owner = ownerOf(request, api);
  if (owner.empty()) return LoopbackReply::notMine();
  Json fields = Json::object();
  // Points into `parts`, which therefore has to stay alive until the file is stored. If several
  // parts are named "file", the last one is used.
  const testsupport::FormPart* file = nullptr;
  const auto parts = testsupport::formPartsOf(request);
  for (const auto& part : parts)
    if (part.name == "file")
      file = &part;
    else
      fields[part.name] = part.bytes;
  if (!file || file->bytes.empty())
    return LoopbackReply::json(400, R"({"error":"invalid","message":"No file was sent."})");
  const std::lock_guard lock(store.mutex);
  return store.file(owner, fields, file->contentType.value_or("application/octet-stream"), file->bytes);
}

LoopbackReply openSession(Store& store, const RecordedRequest& request) {
  const Json body = bodyOf(request);
  const auto target = kTargets.find(body.value("target", ""));
  if (target == kTargets.end()) return LoopbackReply::notMine();
  const std::lock_guard lock(store.mutex);
  const std::string id = "up-" + std::to_string(store.next++);
  Session session;
  session.owner = target->second + "/" + body.value("targetId", "");
  session.filename = body.value("filename", "");
  session.mimeType = body.value("mimeType", "");
  session.size = body.value("sizeBytes", std::size_t{0});
  // Anything but an object becomes an empty one, because file() later looks up keys in these
  // fields.
  session.fields = body.contains("fields") && body["fields"].is_object() ? body["fields"] : Json::object();
  store.sessions[id] = std::move(session);
  return LoopbackReply::json(201, Json{{"uploadId", id}, {"received", 0}, {"chunkSize", 1048576}}.dump());
}

// PUT a chunk, GET how much arrived, POST its completion.
LoopbackReply onSession(Store& store, const RecordedRequest& request, const std::string& api) {
  const auto parts = segmentsAfter(request.path, api + "/uploads/");
  if (parts.empty()) return LoopbackReply::notMine();
  const std::lock_guard lock(store.mutex);
  const auto found = store.sessions.find(parts[0]);
  if (found == store.sessions.end()) return LoopbackReply::notMine();
  Session& session = found->second;
  if (request.method == "GET") return LoopbackReply::json(200, Json{{"received", session.bytes.size()}}.dump());
  if (request.method == "PUT") {
    const std::string offset = request.queryValue("offset").value_or("0");
    // Chunks are accepted strictly in sequence. After 1048576 bytes the next PUT must say
    // offset=1048576; any other value changes nothing and gets a 409 with the count held, from
    // which the client can resume.
    if (offset != std::to_string(session.bytes.size()))
      return LoopbackReply::json(409, Json{{"error", "offset_mismatch"}, {"received", session.bytes.size()}}.dump());
    session.bytes += request.body;
    return LoopbackReply::json(200, Json{{"received", session.bytes.size()}}.dump());
  }
  if (request.method == "POST" && parts.size() == 2 && parts[1] == "complete") {
    if (session.bytes.size() != session.size)
      return LoopbackReply::json(400, R"({"error":"upload_incomplete","message":"The file did not arrive whole."})");
    // Moved out first, since erasing the entry destroys the object `session` refers to. The upload
    // is gone from here on, even if file() then refuses the content as a duplicate.
    const Session done = std::move(session);
    store.sessions.erase(found);
    return store.file(done.owner, done.fields, done.mimeType, done.bytes);
  }
  return LoopbackReply::notMine();
}

}  // namespace

void addPurchaseAttachments(testsupport::LoopbackServer& server, const std::string& api) {
  // Each handler captures the shared pointer, so the store lives as long as any of them.
  const auto store = std::make_shared<Store>();
  server.on("GET", api + "/purchasing/*", [store, api](const RecordedRequest& r) { return list(*store, r, api); });
  server.on("POST", api + "/purchasing/*", [store, api](const RecordedRequest& r) { return upload(*store, r, api); });
  server.on("POST", api + "/uploads", [store](const RecordedRequest& r) { return openSession(*store, r); });
  server.on("*", api + "/uploads/*", [store, api](const RecordedRequest& r) { return onSession(*store, r, api); });
}

}  // namespace demo
