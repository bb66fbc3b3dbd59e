#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace app {

// A message of this desktop that the server has not confirmed yet: one on its way from an
// open thread, held in that thread's memory, or one waiting in the offline store's outbox
// (`queued`), which the store's synchronisation sends. Every attempt of it, online or
// queued, carries its idempotency key.
struct OutgoingMessage {
  std::string localId;
  std::string idempotencyKey;
  std::optional<std::string> body;
  std::optional<std::string> path;  // a file message has one
  std::optional<std::string> mimeType;
  std::optional<std::int64_t> durationMs;
  bool ownsFile = false;  // the file is ours and goes once the message is sent or dropped
  bool sending = false;
  bool queued = false;  // kept in the outbox: sent when the server answers again
  std::exception_ptr error;

  static OutgoingMessage text(std::string body);
  static OutgoingMessage file(std::string path, std::string mimeType, bool ownsFile,
                              std::optional<std::int64_t> durationMs = std::nullopt);
};

// A fresh random version-4 UUID, as the offline store makes them.
std::string newIdempotencyKey();

// The MIME type of a file by its extension (case-insensitive); none when it has none or
// it is not one the chat takes.
std::optional<std::string> attachmentMimeFor(std::string_view path);

// The size limit of a MIME type: 2 MiB for audio, 5 MiB for images, 10 MiB otherwise.
std::int64_t attachmentMaxBytes(std::string_view mimeType);

}  // namespace app
