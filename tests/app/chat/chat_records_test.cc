// The chat's records and helpers: the three reading rules on awkward answers, the derived
// titles, peers, "seen" marks and ordering, the preview line of a row, the idempotency
// keys, the MIME and size tables, and the names the thread gives its audio files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/chat/chat_message.h"
#include "data/chat/clip_files.h"
#include "data/chat/conversation.h"
#include "data/chat/conversation_preview_text.h"
#include "data/chat/dio_conversation_repository.h"
#include "data/chat/directory_person.h"
#include "data/chat/outgoing_message.h"

using fw::Json;

namespace {

// Turns small JSON texts into the chat's records and compares what the readers and helpers make of
// them, without a server, a container or a loop. The first tests fix how odd values are read, and
// the later ones build on such records to derive titles, peers, seen marks, order and preview
// lines. The rest cover keys, file types, size limits and clip names, which need no record. Most
// conversations are made by the helper below, so their texts must be valid JSON even where their
// shape is wrong.
app::Conversation conversation(const char* text) { return app::Conversation::fromJson(Json::parse(text)); }

}  // namespace

TEST(ChatRecords, ReadingRules) {
  const auto c = conversation(R"({"id": 7, "unreadCount": "3", "members": [{"userId": 12, "lastReadAt": "  "}, 5],
                                 "name": "   ", "lastMessage": {"deleted": "true", "type": null}})");
  // Reading is one-sided: the number 7 becomes the text "7", but the text "3" does not become a
  // number and leaves the unread count at 0.
  EXPECT_EQ(c.id, "7");
  EXPECT_EQ(c.type, "direct") << "no type is direct";
  EXPECT_EQ(c.unreadCount, 0) << "a numeric text gives the default";
  EXPECT_FALSE(c.name) << "a blank name is none";
  ASSERT_EQ(c.members.size(), 1u) << "members that are no objects are skipped";
  EXPECT_EQ(c.members[0].userId, "12");
  // A time of blanks counts as none, like the blank name, so it is not taken for a read mark.
  EXPECT_FALSE(c.members[0].lastReadAt);
  ASSERT_TRUE(c.lastMessage);
  EXPECT_FALSE(c.lastMessage->deleted) << "only the boolean true deletes";
  // A null type is treated like a missing one and gets the default.
  EXPECT_EQ(c.lastMessage->type, "text");
  // Fractions are cut off, not rounded: 2.9 gives 2, and the duration of 1499.7 further down gives
  // 1499.
  EXPECT_EQ(conversation(R"({"unreadCount": 2.9, "type": "group"})").unreadCount, 2);
  EXPECT_TRUE(conversation(R"({"type": "group"})").isGroup());
  // An object in place of the list gives no members, although it has an entry of its own.
  EXPECT_EQ(conversation(R"({"members": {"a": 1}, "lastMessage": "x"})").members.size(), 0u);
  EXPECT_FALSE(conversation(R"({"lastMessage": "x"})").lastMessage);

  const auto m = app::ChatMessage::fromJson(Json::parse(
      R"({"id": "m1", "body": "  hi ", "attachments": [{"sizeBytes": "9", "durationMs": 1499.7}, "x"], "type": null})"));
  // The blanks matter here, since the body is what the user wrote; the blank name above is dropped
  // instead.
  EXPECT_EQ(m.body, "  hi ") << "text is kept untrimmed";
  EXPECT_EQ(m.type, "text");
  ASSERT_EQ(m.attachments.size(), 1u);
  EXPECT_EQ(m.attachments[0].kind, "file");
  EXPECT_EQ(m.attachments[0].sizeBytes, 0);
  EXPECT_EQ(m.attachments[0].durationMs, 1499);
  EXPECT_EQ(app::ChatMessage::fromJson(Json::array()).id, "") << "no reader ever fails";
}

TEST(ChatRecords, DirectoryPeople) {
  struct Case {
    const char* json;
    const char* name;
    const char* presence;
  } cases[] = {
      {R"({"userId": "u1", "displayName": " ", "firstName": "Lina"})", "Lina", "offline"},
      {R"({"userId": "u2", "firstName": "Lina", "lastName": "Saadi", "presence": {"status": "online"}})", "Lina Saadi",
       "online"},
      {R"({"userId": "u3", "presence": {"status": 1}})", "u3", "offline"},
      {R"({"userId": "u4", "displayName": "Karim", "firstName": "K"})", "Karim", "offline"},
  };
  // The name comes from the display name if it is not blank, then from first and last name, then
  // from the user id. A presence status that is no text, such as 1, falls back to offline.
  std::vector<app::DirectoryPerson> people;
  for (const Case& c : cases) {
    people.push_back(app::DirectoryPerson::fromJson(Json::parse(c.json)));
    EXPECT_EQ(people.back().displayName, c.name) << c.json;
    EXPECT_EQ(people.back().presence, c.presence) << c.json;
  }
  // The second entry for u4 tests duplicates, and its "self" is a text, which does not count as
  // true.
  people.push_back(app::DirectoryPerson::fromJson(Json::parse(R"({"userId": "u4", "displayName": "Later",
                                                                  "avatarUrl": "/a.png", "self": "true"})")));
  EXPECT_FALSE(people.back().self);
  const auto names = app::directoryNames(people);
  EXPECT_EQ(names.at("u4"), "Later") << "a later duplicate wins";
  const auto avatars = app::directoryAvatars(people);
  // Five entries, of which one has a picture: people without one are left out of the map.
  EXPECT_EQ(avatars.size(), 1u);
  EXPECT_EQ(avatars.at("u4"), "/a.png");
}

TEST(ChatRecords, TitlesPeersAndSeen) {
  const auto group = conversation(R"({"type": "group", "members": [{"userId": "me"}, {"userId": "u1", "email": "a@x"},
                                      {"userId": "u2", "email": "b@x"}]})");
  // The own user is left out. The directory's name goes before the e-mail, so u2 is shown as
  // Bilal, while u1 is not in the directory and keeps a@x.
  EXPECT_EQ(group.title(std::string("me"), {{"u2", "Bilal"}}), "a@x, Bilal");
  // A group has no single peer, whatever its members are.
  EXPECT_FALSE(group.directPeerId(std::string("me")));
  const auto alone = conversation(R"({"members": [{"userId": "me"}]})");
  // With the own user left out nobody remains, so a dash stands for the title.
  EXPECT_EQ(alone.title(std::string("me"), {}), "—");
  EXPECT_FALSE(alone.directPeerId(std::string("me")));
  const auto direct = conversation(R"({"members": [{"userId": ""}, {"userId": "me"}, {"userId": "u9"}],
                                       "name": "n"})");
  EXPECT_EQ(direct.directPeerId(std::string("me")), "u9");

  // The own read mark, 12:00, is later than that of u1, 10:00, so counting it by mistake would
  // change the result for a message sent at 11:00.
  const auto read = conversation(R"({"members": [{"userId": "me", "lastReadAt": "2027-01-01T12:00:00Z"},
                                     {"userId": "u1", "lastReadAt": "2027-01-01T10:00:00Z"}]})");
  auto message = [](const char* at) {
    app::ChatMessage m;
    m.createdAt = at;
    return m;
  };
  EXPECT_TRUE(app::seenByOthers(message("2027-01-01T10:00:00Z"), read, std::string("me"))) << "equal counts";
  // 11:00 at +02:00 is 09:00 UTC, before the read at 10:00. Compared as text, 11 would come after
  // 10 and the result would be wrong.
  EXPECT_TRUE(app::seenByOthers(message("2027-01-01T11:00:00+02:00"), read, std::string("me")));
  EXPECT_FALSE(app::seenByOthers(message("2027-01-01T11:00:00Z"), read, std::string("me"))) << "own read ignored";
  // A time that cannot be read gives "not seen" and no error.
  EXPECT_FALSE(app::seenByOthers(message("yesterday"), read, std::string("me")));
}

TEST(ChatRecords, NewestActivityFirst) {
  // The row c is placed by its last message, not by its much older update time. Rows a and b share
  // one time and are ordered by id, and the row without any time goes last: c, a, b, none.
  std::vector<app::Conversation> list = {
      conversation(R"({"id": "none"})"),
      conversation(R"({"id": "b", "updatedAt": "2027-05-01T10:00:00Z"})"),
      conversation(R"({"id": "c", "lastMessageAt": "2027-05-02T09:00:00Z", "updatedAt": "2020-01-01T00:00:00Z"})"),
      conversation(R"({"id": "a", "updatedAt": "2027-05-01T10:00:00Z"})"),
  };
  std::vector<std::string> ids;
  for (const auto& c : app::byLatestActivity(list)) ids.push_back(c.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"c", "a", "b", "none"}));
}

TEST(ChatRecords, PreviewLines) {
  struct Case {
    const char* json;
    const char* line;
  } cases[] = {
      {R"({})", "No messages yet"},
      {R"({"type": "group", "lastMessage": {"senderId": "u1", "senderName": "Lina", "preview": "Hi"}})", "Lina: Hi"},
      {R"({"lastMessage": {"senderId": "u1", "senderName": "Lina", "preview": "Hi"}})", "Hi"},
      {R"({"type": "group", "lastMessage": {"senderId": "me", "senderName": "Me", "preview": "Hi"}})", "You: Hi"},
      {R"({"lastMessage": {"deleted": true, "preview": "gone"}})", "Message deleted"},
      {R"({"lastMessage": {"type": "voice"}})", "Voice note"},
      {R"({"lastMessage": {"type": "image"}})", "Attachment"},
      {R"({"type": "group", "lastMessage": {"preview": "Hi"}})", "Hi"},
  };
  // In a group the sender's name goes before the text, or "You" for the own user; a direct
  // conversation, or a group message without a sender, shows the text alone. A deleted message
  // hides its preview, and a voice or image message without one gets a fixed word.
  for (const Case& c : cases)
    EXPECT_EQ(app::conversationPreviewText("en", conversation(c.json), std::string("me")), c.line) << c.json;
}

TEST(ChatRecords, KeysMimeTypesAndLimits) {
  const std::string a = app::newIdempotencyKey(), b = app::newIdempotencyKey();
  EXPECT_NE(a, b);
  for (const std::string& key : {a, b}) {
    // Asserted first, because the checks below index into the key. The length, the 4 and the set
    // 89ab are those of a random (version 4) UUID in text form.
    ASSERT_EQ(key.size(), 36u);
    EXPECT_EQ(key[14], '4');
    EXPECT_NE(std::string("89ab").find(key[19]), std::string::npos) << key;
  }
  const auto m1 = app::OutgoingMessage::text("x");
  // The two ids are made separately, so the local one cannot stand in for the key that the server
  // gets.
  EXPECT_NE(m1.localId, m1.idempotencyKey);

  // The type follows the last extension, whatever its case: PHOTO.JPG is a JPEG, while a.tar.gz is
  // looked up as gz, which is not in the table. No type means that the file is not one of the
  // known kinds.
  struct Mime {
    const char* path;
    std::optional<std::string> type;
  } mimes[] = {{"a/PHOTO.JPG", "image/jpeg"}, {"x.aac", "audio/mp4"},     {"noext", std::nullopt},
               {"dot.", std::nullopt},        {"a.tar.gz", std::nullopt}, {"v.webm", "audio/webm"},
               {"d.Pdf", "application/pdf"},  {"s.WAV", "audio/wav"}};
  for (const Mime& m : mimes) EXPECT_EQ(app::attachmentMimeFor(m.path), m.type) << m.path;
  // The limit depends on the kind of file: 5 × 1024 × 1024 bytes for an image, 2 MiB for audio and
  // 10 MiB for a document.
  EXPECT_EQ(app::attachmentMaxBytes("image/png"), 5'242'880);
  EXPECT_EQ(app::attachmentMaxBytes("audio/ogg"), 2'097'152);
  EXPECT_EQ(app::attachmentMaxBytes("application/pdf"), 10'485'760);
}

TEST(ChatRecords, AnswersOfTheWrongShape) {
  EXPECT_TRUE(app::DioConversationRepository::rows(Json::parse(R"({"members": {"a": 1}})"), "members").empty());
  // Of the three entries the object alone counts as a row, even though it is empty.
  EXPECT_EQ(app::DioConversationRepository::rows(Json::parse(R"({"members": [1, {}, "x"]})"), "members").size(), 1u);
  // The message is looked for under "message", so an id at the top level is not mistaken for its
  // id. The same holds for createdId, which reads inside "conversation".
  EXPECT_EQ(app::DioConversationRepository::messageOf(Json::parse(R"({"id": "m1"})")).id, "");
  EXPECT_EQ(app::DioConversationRepository::createdId(Json::parse(R"({"conversation": {"id": 42}})")), "42");
  EXPECT_EQ(app::DioConversationRepository::createdId(Json::parse(R"({"id": "c1"})")), "");
}

// A server's message id never leads a clip outside the thread's directory.
TEST(ChatRecords, ClipNamesKeepToTheirDirectory) {
  namespace clips = app::clip_files;
  // Letters, digits, hyphen and underscore are kept as they are, so an ordinary id can be
  // recognised in the file name.
  EXPECT_EQ(clips::clipPath("/t", "m-1_A", "audio/mp4"), "/t/conv_m-1_A.m4a");
  EXPECT_EQ(clips::clipPath("/t", "m1", "audio/ogg"), "/t/conv_m1.ogg");
  // The extension comes from known types, not from the type's own text; an unknown one gives .bin,
  // so its slashes and dots do not reach the path.
  EXPECT_EQ(clips::clipPath("/t", "m1", "audio/x-../../evil"), "/t/conv_m1.bin");
  for (const char* id : {"../x", "a/b", "", "..", "a.b"}) {
    const std::string path = clips::clipPath("/t", id, "audio/mp4");
    const std::string safe = clips::safeId(id);
    // An id with other characters, even one dot as in "a.b", is replaced by a name of fixed length
    // that holds no separator.
    EXPECT_EQ(safe.size(), 64u) << id;
    EXPECT_EQ(path, "/t/conv_" + safe + ".m4a");
    EXPECT_EQ(std::filesystem::path(path).parent_path(), "/t") << id;
  }
  // Two replaced ids must stay apart, or the clip of one message would be stored over that of
  // another.
  EXPECT_NE(clips::safeId("../x"), clips::safeId("a/b"));
}
