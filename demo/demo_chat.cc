/*
 * Serves a small chat from memory: a directory, conversations, their messages and attachments.
 * addChat builds one Chat with seeded and shares it among the route handlers. The asking account
 * is stored as kMe, and conversationFor and messageFor put the real id in on the way out, so two
 * accounts can read the same data as themselves. A new message is stored first, then announced to
 * the open sockets, then returned to its sender.
 */
#include "demo_chat.h"

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "demo_common.h"
#include "demo_fleet.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

// The account that asks stands in the conversations under this id.
constexpr const char* kMe = "@me";

// The ids are what the conversations hold as members and senders; nameOf and emailOf look them up
// here.
struct Person {
  const char* id;
  const char* first;
  const char* last;
  const char* email;
  bool online;
};

// The account itself is not in this list; directory puts it in front.
const std::vector<Person> kPeople = {
    {"u-karim", "Karim", "Benali", "karim@demo.test", true},
    {"u-amina", "Amina", "Haddad", "amina@demo.test", false},
    {"u-yacine", "Yacine", "Merabet", "yacine@demo.test", true},
    {"u-sofia", "Sofia", "Khelifi", "sofia@demo.test", false},
    {"u-nadir", "Nadir", "Bouzid", "nadir@demo.test", false},
    {"u-lina", "Lina", "Saadi", "lina@demo.test", true},
};

struct Message {
  Json row;           // as the server sends it, with kMe for the account
  std::string bytes;  // of its attachment
};

// Filled by position in seeded and addChat, so a change in the order of the fields must be made
// there too.
struct Conversation {
  std::string id;
  std::string type;
  std::string name;
  std::vector<std::string> members;  // kMe among them
  std::vector<Message> messages;     // oldest first
  // Keyed by the stored member id, thus kMe for the account. A member with no entry has read
  // nothing.
  std::map<std::string, std::string> lastReadAt;
  // Set when the conversation is made; later messages show in "lastMessageAt" instead.
  std::string updatedAt;
};

struct Chat {
  std::vector<Conversation> conversations;
  // One counter for messages, conversations and attachments. The nine seeded messages take 1 to 9,
  // so the next id ends in 10 whatever its prefix.
  int nextId = 1;

  std::string newId(const char* prefix) { return std::string(prefix) + std::to_string(nextId++); }

  // Returns null for an unknown id. The pointer goes into the vector, so it must not be kept while
  // conversations are added.
  Conversation* find(const std::string& id) {
    for (auto& c : conversations)
      if (c.id == id) return &c;
    return nullptr;
  }
  // Searches the conversations one after the other, as a message route gets no conversation id.
  // Either both pointers are set or both are null, and they last as long as the vectors are not
  // added to.
  std::pair<Conversation*, Message*> findMessage(const std::string& id) {
    for (auto& c : conversations)
      for (auto& m : c.messages)
        if (m.row.value("id", "") == id) return {&c, &m};
    return {nullptr, nullptr};
  }
};

// Whoever is not the administrator counts as the dispatcher.
std::string me(const RecordedRequest& request) { return isAdministrator(request) ? "u-admin" : "u-demo"; }

// An id that is neither in kPeople nor "u-admin" gets the dispatcher's address; "u-demo" takes
// this way too.
std::string emailOf(const std::string& id) {
  for (const Person& p : kPeople)
    if (id == p.id) return p.email;
  return id == "u-admin" ? "admin@demo.test" : "dispatch@demo.test";
}

std::string nameOf(const std::string& id) {
  for (const Person& p : kPeople)
    if (id == p.id) return std::string(p.first) + " " + p.last;
  return id == "u-admin" ? "Demo Administrator" : "Demo Dispatcher";
}

// The account's own id in place of kMe.
std::string as(const std::string& id, const std::string& self) { return id == kMe ? self : id; }

// Works on a copy, so the stored row keeps kMe. One message stored as "@me" reaches the
// administrator with the sender "u-admin" and the dispatcher with "u-demo", each with the matching
// address.
Json messageFor(const Message& m, const std::string& self) {
  Json row = m.row;
  if (row.contains("senderId")) {
    const std::string sender = as(row["senderId"].get<std::string>(), self);
    row["senderId"] = sender;
    row["senderEmail"] = emailOf(sender);
  }
  return row;
}

// Builds the list entry of a conversation for one account: members with their read times, the
// unread count and a preview of the last message.
Json conversationFor(const Conversation& c, const std::string& self) {
  Json members = Json::array();
  for (const std::string& id : c.members) {
    Json member = {{"userId", as(id, self)}, {"email", emailOf(as(id, self))}};
    // Looked up by the stored id, not the translated one, because the account's marker is kept
    // under kMe.
    const auto read = c.lastReadAt.find(id);
    member["lastReadAt"] = read != c.lastReadAt.end() ? Json(read->second) : Json(nullptr);
    members.push_back(member);
  }
  Json row = {{"id", c.id},         {"organizationId", kOrg},   {"type", c.type},
              {"members", members}, {"updatedAt", c.updatedAt}, {"messageCount", c.messages.size()}};
  if (!c.name.empty()) row["name"] = c.name;
  const auto myRead = c.lastReadAt.find(kMe);
  // An empty string sorts before a time, so without a marker the messages of others all count as
  // unread.
  const std::string readAt = myRead != c.lastReadAt.end() ? myRead->second : "";
  int unread = 0;
  // The times are compared as text, which works because isoAgo writes them in one format. The
  // account's own messages and retracted ones do not count. In "conv-karim", read 5000 s ago,
  // Karim's messages are 5400, 4800 and 600 s old, so two are unread.
  for (const Message& m : c.messages)
    if (m.row.value("senderId", "") != kMe && !m.row.contains("deletedAt") && m.row.value("createdAt", "") > readAt)
      ++unread;
  row["unreadCount"] = unread;
  row["myLastReadAt"] = readAt.empty() ? Json(nullptr) : Json(readAt);
  // A conversation without messages, such as "conv-yacine", gets no last message at all.
  if (!c.messages.empty()) {
    const Json last = messageFor(c.messages.back(), self);
    const bool deleted = last.contains("deletedAt");
    Json preview = {{"senderId", last.value("senderId", "")},
                    {"senderName", nameOf(last.value("senderId", ""))},
                    {"type", last.value("type", "text")},
                    {"deleted", deleted},
                    {"createdAt", last.value("createdAt", "")}};
    // A retracted message and an attachment have no text to show, so the preview field is left
    // out.
    if (!deleted && last.contains("body")) preview["preview"] = last["body"];
    row["lastMessage"] = preview;
    row["lastMessageAt"] = last.value("createdAt", "");
  }
  return row;
}

// `ago` is in seconds before now. The message takes its id from the chat's counter, and its bytes
// stay empty because a text has no attachment.
Message text(Chat& chat, const std::string& conversation, const std::string& sender, const std::string& body,
             long ago) {
  return {Json{{"id", chat.newId("msg-")},
               {"conversationId", conversation},
               {"senderId", sender},
               {"type", "text"},
               {"body", body},
               {"createdAt", isoAgo(ago)},
               {"attachments", Json::array()}},
          {}};
}

// Builds the history with times relative to the start of the backend. Messages must be added
// oldest first, because paging and the preview rely on that order.
std::shared_ptr<Chat> seeded() {
  auto chat = std::make_shared<Chat>();
  Chat& c = *chat;
  Conversation karim{"conv-karim", "direct", "", {kMe, "u-karim"}, {}, {}, isoAgo(86400 * 3)};
  karim.messages.push_back(text(c, karim.id, "u-karim", "Truck 12 is at the plant, loading now.", 5400));
  karim.messages.push_back(text(c, karim.id, kMe, "Good. The pour at Bab Ezzouar starts at 10:30.", 5100));
  karim.messages.push_back(text(c, karim.id, "u-karim", "Understood, I leave in 15 minutes.", 4800));
  karim.messages.push_back(text(c, karim.id, "u-karim", "Traffic on the N5, about 20 minutes late.", 600));
  karim.lastReadAt[kMe] = isoAgo(5000);
  karim.lastReadAt["u-karim"] = isoAgo(5000);
  Conversation amina{"conv-amina", "direct", "", {kMe, "u-amina"}, {}, {}, isoAgo(86400 * 2)};
  amina.messages.push_back(text(c, amina.id, "u-amina", "Can you send me the delivery notes of yesterday?", 86400));
  amina.messages.push_back(text(c, amina.id, kMe, "Sent by e-mail this morning.", 80000));
  amina.lastReadAt[kMe] = isoAgo(70000);
  amina.lastReadAt["u-amina"] = isoAgo(70000);
  Conversation team{"conv-team", "group", "Dispatch team",   {kMe, "u-karim", "u-yacine", "u-lina"},
                    {},          {},      isoAgo(86400 * 10)};
  team.messages.push_back(text(c, team.id, "u-lina", "Pump P2 is back from maintenance.", 7200));
  team.messages.push_back(text(c, team.id, "u-yacine", "Great, I book it for tomorrow's slab.", 7000));
  team.messages.push_back(text(c, team.id, "u-lina", "Silo 3 cement level is low, order placed.", 1800));
  // Between the first message (7200 s) and the second (7000 s), so the group opens with two unread
  // messages.
  team.lastReadAt[kMe] = isoAgo(7100);
  Conversation yacine{"conv-yacine", "direct", "", {kMe, "u-yacine"}, {}, {}, isoAgo(86400 * 20)};
  // This order is the one the conversation list is sent in; nothing sorts it later.
  c.conversations = {karim, amina, team, yacine};
  return chat;
}

// The account comes first, marked "self" and online, with one display name; the others have first
// and last names apart.
Json directory(const RecordedRequest& request) {
  const std::string self = me(request);
  Json members = Json::array();
  members.push_back({{"userId", self},
                     {"displayName", nameOf(self)},
                     {"self", true},
                     {"organizationIds", {kOrg}},
                     {"presence", {{"status", "online"}}}});
  for (const Person& p : kPeople)
    members.push_back({{"userId", p.id},
                       {"firstName", p.first},
                       {"lastName", p.last},
                       {"status", "active"},
                       {"organizationIds", {kOrg}},
                       {"presence", {{"status", p.online ? "online" : "offline"}}}});
  return {{"members", members}};
}

// The bytes and content type of the part named "file" of a multipart body.
std::pair<std::string, std::string> filePart(const std::string& body) {
  // Without such a part, or without the blank line that ends its headers, both returned strings
  // are empty.
  const auto name = body.find("name=\"file\"");
  if (name == std::string::npos) return {};
  // Stays when the part states no type of its own.
  std::string type = "application/octet-stream";
  const auto typeAt = body.find("Content-Type:", name);
  const auto start = body.find("\r\n\r\n", name);
  if (start == std::string::npos) return {};
  // A "Content-Type:" found after the blank line belongs to the content or to a later part, so it
  // is not used.
  if (typeAt != std::string::npos && typeAt < start) {
    const auto end = body.find("\r\n", typeAt);
    // 13 is the length of "Content-Type:". From "Content-Type: image/png" this leaves "
    // image/png", and the next line drops the space in front.
    type = body.substr(typeAt + 13, end - typeAt - 13);
    type.erase(0, type.find_first_not_of(' '));
  }
  // The content starts after the four characters of the blank line and ends before the line break
  // and dashes of the next boundary. With no boundary after it, it runs to the end of the body.
  const auto stop = body.find("\r\n--", start + 4);
  return {body.substr(start + 4, stop == std::string::npos ? std::string::npos : stop - start - 4), type};
}

}  // namespace

void addChat(testsupport::LoopbackServer& server, const std::string& api) {
  auto chat = seeded();
  server.on("GET", api + "/communication/directory",
            [](const RecordedRequest& request) { return LoopbackReply::json(200, directory(request).dump()); });
  server.on("GET", api + "/conversations", [chat](const RecordedRequest& request) {
    Json list = Json::array();
    for (const Conversation& c : chat->conversations) list.push_back(conversationFor(c, me(request)));
    return LoopbackReply::json(200, Json{{"conversations", list}}.dump());
  });
  server.on("POST", api + "/conversations", [chat](const RecordedRequest& request) {
    const Json body = bodyOf(request);
    if (body.value("type", "") == "direct") {
      const std::string peer = body.value("memberId", "");
      // A direct conversation with the same person is opened again with 200; a new one is made
      // with 201. The account need not be compared, as it is in each conversation.
      for (const Conversation& c : chat->conversations)
        if (c.type == "direct" && std::find(c.members.begin(), c.members.end(), peer) != c.members.end())
          return LoopbackReply::json(200, Json{{"conversation", {{"id", c.id}}}}.dump());
      Conversation c{chat->newId("conv-"), "direct", "", {kMe, peer}, {}, {}, isoAgo(0)};
      chat->conversations.push_back(c);
      return LoopbackReply::json(201, Json{{"conversation", {{"id", c.id}}}}.dump());
    }
    Conversation c{chat->newId("conv-"), "group", body.value("name", "Group"), {kMe}, {}, {}, isoAgo(0)};
    // Entries that are not strings are passed over, and the group is made even if nobody but the
    // account is in it.
    if (body.contains("memberIds") && body["memberIds"].is_array())
      for (const Json& id : body["memberIds"])
        if (id.is_string()) c.members.push_back(id.get<std::string>());
    chat->conversations.push_back(c);
    return LoopbackReply::json(201, Json{{"conversation", {{"id", c.id}}}}.dump());
  });
  // Tells every open realtime socket of a new message, as the server does.
  auto announce = [&server](const Conversation& c, const Message& m) {
    // Carries ids and no text or sender, so nothing in it depends on the account that hears it; a
    // listener fetches the message through the routes.
    const Json event = {{"type", "message.created"},
                        {"orgId", kOrg},
                        {"payload", {{"conversationId", c.id}, {"messageId", m.row.value("id", "")}}}};
    server.sendWebSocketText(Json{{"type", "comms"}, {"event", event}}.dump());
  };
  server.on("*", api + "/conversations/*", [chat, api, announce](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/conversations/");
    // Expects the conversation id and one word after it, such as "conv-team/messages".
    if (parts.size() != 2) return LoopbackReply::json(404, R"({"error":"not_found"})");
    Conversation* c = chat->find(parts[0]);
    if (!c) return LoopbackReply::json(404, R"({"message":"Conversation not found","error":"not_found"})");
    const std::string self = me(request);
    if (parts[1] == "messages" && request.method == "GET") {
      // Newest first in pages of "take", older ones by cursor (the index to start below).
      const std::size_t take = std::clamp(std::atoi(request.queryValue("take").value_or("30").c_str()), 1, 100);
      std::size_t end = c->messages.size();
      if (auto cursor = request.queryValue("cursor")) end = std::min<std::size_t>(std::atoi(cursor->c_str()), end);
      // The test avoids going below zero in unsigned numbers. With 45 messages and pages of 30,
      // the first page holds indexes 15 to 44 and gives the cursor "15"; the second holds 0 to 14
      // and gives null. Inside a page the messages run from oldest to newest.
      const std::size_t start = end > take ? end - take : 0;
      Json list = Json::array();
      for (std::size_t i = start; i < end; ++i) list.push_back(messageFor(c->messages[i], self));
      Json answer = {{"messages", list}};
      answer["nextCursor"] = start > 0 ? Json(std::to_string(start)) : Json(nullptr);
      return LoopbackReply::json(200, answer.dump());
    }
    if (parts[1] == "messages" && request.method == "POST") {
      const Json body = bodyOf(request);
      const std::string key = body.value("idempotencyKey", "");
      // A repeated send with the same key gets the stored message back with 200, and it is neither
      // added nor announced again. An empty key matches nothing.
      for (const Message& m : c->messages)
        if (!key.empty() && m.row.value("idempotencyKey", "") == key)
          return LoopbackReply::json(200, Json{{"message", messageFor(m, self)}}.dump());
      Message m = text(*chat, c->id, kMe, body.value("body", ""), 0);
      m.row["idempotencyKey"] = key;
      c->messages.push_back(m);
      // Sending also counts as having read the conversation up to this message.
      c->lastReadAt[kMe] = m.row.value("createdAt", "");
      announce(*c, m);
      return LoopbackReply::json(201, Json{{"message", messageFor(m, self)}}.dump());
    }
    if (parts[1] == "attachments" && request.method == "POST") {
      // The key comes in the query here because the body is the multipart upload.
      const std::string key = request.queryValue("idempotencyKey").value_or("");
      for (const Message& m : c->messages)
        if (!key.empty() && m.row.value("idempotencyKey", "") == key)
          return LoopbackReply::json(200, Json{{"message", messageFor(m, self)}}.dump());
      // If the upload has no "file" part, both are empty, and the message is stored as a "file" of
      // 0 bytes.
      auto [bytes, type] = filePart(request.body);
      // rfind with position 0 tests whether the type starts with the given text. "audio/ogg" gives
      // the kind "audio" and a "voice" message; "application/pdf" gives "file" for both.
      const std::string kind = type.rfind("image/", 0) == 0 ? "image" : type.rfind("audio/", 0) == 0 ? "audio" : "file";
      // The size is read here, before the bytes are moved into the message.
      Json attachment = {{"id", chat->newId("att-")}, {"kind", kind}, {"mimeType", type}, {"sizeBytes", bytes.size()}};
      if (auto duration = request.queryValue("durationMs")) attachment["durationMs"] = std::atoll(duration->c_str());
      Message m{Json{{"id", chat->newId("msg-")},
                     {"conversationId", c->id},
                     {"senderId", kMe},
                     {"type", kind == "audio" ? "voice" : kind},
                     {"createdAt", isoAgo(0)},
                     {"attachments", Json::array({attachment})},
                     {"idempotencyKey", key}},
                std::move(bytes)};
      c->messages.push_back(m);
      announce(*c, m);
      return LoopbackReply::json(201, Json{{"message", messageFor(m, self)}}.dump());
    }
    return LoopbackReply::json(404, R"({"error":"not_found"})");
  });
  server.on("*", api + "/messages/*", [chat, api](const RecordedRequest& request) {
    const auto parts = segmentsAfter(request.path, api + "/messages/");
    if (parts.empty()) return LoopbackReply::json(404, R"({"error":"not_found"})");
    auto [c, m] = chat->findMessage(parts[0]);
    if (!m) return LoopbackReply::json(404, R"({"message":"Message not found","error":"not_found"})");
    if (parts.size() == 2 && parts[1] == "attachment" && request.method == "GET") {
      // Texts and retracted messages have no bytes, so both end here.
      if (m->bytes.empty()) return LoopbackReply::json(404, R"({"error":"no_attachment"})");
      // The json helper carries the raw bytes as its body, and the content type is then replaced
      // so that they are not taken for JSON.
      LoopbackReply reply = LoopbackReply::json(200, m->bytes);
      reply.contentType = "application/octet-stream";
      return reply;
    }
    if (parts.size() == 2 && parts[1] == "read" && request.method == "POST") {
      // Uses the time of the message, not the present, so that messages after it stay unread.
      c->lastReadAt[kMe] = m->row.value("createdAt", "");
      return LoopbackReply::json(200, R"({"ok":true})");
    }
    if (parts.size() == 1 && request.method == "DELETE") {
      // The row stays in its place with its content removed. Taking it out would shift the indexes
      // that the paging cursors stand for.
      m->row["deletedAt"] = isoAgo(0);
      m->row.erase("body");
      m->row["attachments"] = Json::array();
      m->bytes.clear();
      return LoopbackReply::json(200, R"({"ok":true})");
    }
    return LoopbackReply::json(404, R"({"error":"not_found"})");
  });
}

}  // namespace demo
