#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// The fleet papers' document service as the driver file uses it: the reading of a photo
// of a paper by the server, which proposes its kind, number and days.
namespace app {

// A new fleet paper.
struct DocumentDraft {
  std::string orgId;
  std::string entityType;  // "driver", "vehicle", "company"
  std::string entityId;
  std::string documentType;
  std::string storageKey;
  bool omitStorageKey = false;  // the storage key is left out of the request
  std::optional<std::string> documentNumber;
  std::optional<std::string> issuedAt;
  std::optional<std::string> expiresAt;
};

// The failure of the fleet paper repositories, with the server's message when it gave one.
class DocumentFailure : public std::runtime_error {
 public:
  explicit DocumentFailure(std::optional<std::string> message)
      : std::runtime_error(message.value_or("document request failed")), message_(std::move(message)) {}
  const std::optional<std::string>& message() const { return message_; }

 private:
  std::optional<std::string> message_;
};

// What the server read on a photo: each a trimmed text that is not empty, or none.
struct DocumentPhotoProposal {
  std::optional<std::string> documentType;
  std::optional<std::string> documentNumber;
  std::optional<std::string> issuedAt;
  std::optional<std::string> expiresAt;
};

class FleetDocumentService {
 public:
  virtual ~FleetDocumentService() = default;
  // Every failure reaches the caller as a DocumentFailure.
  virtual fw::Task<DocumentPhotoProposal> readPhoto(DocumentDraft draft, std::string path) = 0;
};

// None until the fleet papers bring their service: then no photo is read.
extern const fw::Provider<std::shared_ptr<FleetDocumentService>> fleetDocumentServiceProvider;

}  // namespace app
