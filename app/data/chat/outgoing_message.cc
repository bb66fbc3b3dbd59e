/*
 * Creates outgoing messages with their identifiers and decides from a file's name and MIME type
 * what the chat accepts and how large it may be. The file's content is never opened here.
 */
#include "data/chat/outgoing_message.h"

#include <glib.h>

#include <array>
#include <utility>

#include "data/sync/ids.h"

namespace app {

namespace {

struct Extension {
  const char* extension;
  const char* mimeType;
};

// Extensions are in lower case because the lookup lowers its input first. "mp4" and "webm" map to
// audio types, so attachmentMaxBytes gives them the audio limit.
constexpr std::array<Extension, 12> kMimeTypes{{
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"webp", "image/webp"},
    {"pdf", "application/pdf"},
    {"m4a", "audio/mp4"},
    {"mp4", "audio/mp4"},
    {"aac", "audio/mp4"},
    {"mp3", "audio/mpeg"},
    {"ogg", "audio/ogg"},
    {"wav", "audio/wav"},
    {"webm", "audio/webm"},
}};

}  // namespace

OutgoingMessage OutgoingMessage::text(std::string body) {
  OutgoingMessage m;
  // Two separate UUIDs: the first names the message locally, the second goes with each attempt to
  // send it, so neither can stand in for the other.
  m.localId = newIdempotencyKey();
  m.idempotencyKey = newIdempotencyKey();
  m.body = std::move(body);
  return m;
}

OutgoingMessage OutgoingMessage::file(std::string path, std::string mimeType, bool ownsFile,
                                      std::optional<std::int64_t> durationMs) {
  OutgoingMessage m;
  m.localId = newIdempotencyKey();
  m.idempotencyKey = newIdempotencyKey();
  m.path = std::move(path);
  m.mimeType = std::move(mimeType);
  m.ownsFile = ownsFile;
  m.durationMs = durationMs;
  return m;
}

std::string newIdempotencyKey() { return newUuidV4(); }

std::optional<std::string> attachmentMimeFor(std::string_view path) {
  const auto dot = path.rfind('.');
  // A name ending in a dot has no extension. A dot in a directory does no harm: "/a.b/c" yields
  // "b/c", which matches no entry.
  if (dot == std::string_view::npos || dot + 1 == path.size()) return std::nullopt;
  std::string extension(path.substr(dot + 1));
  // Lowers ASCII letters alone, whatever the locale, so "JPG" matches "jpg" everywhere.
  for (char& c : extension) c = g_ascii_tolower(c);
  for (const Extension& e : kMimeTypes)
    if (extension == e.extension) return std::string(e.mimeType);
  return std::nullopt;
}

std::int64_t attachmentMaxBytes(std::string_view mimeType) {
  if (mimeType.starts_with("audio/")) return 2'097'152;
  if (mimeType.starts_with("image/")) return 5'242'880;
  return 10'485'760;
}

}  // namespace app
