#pragma once

#include <async/task.h>
#include <channels/image_picker.h>
#include <state/change_notifier.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/documents/paper_import_batch.h"
#include "data/documents/vehicle_paper_import_api.h"

namespace app {

// One photo held for the import.
struct ImportPhoto {
  std::string name;        // the picked file's last path segment
  std::string uploadName;  // a new UUID, "." and the extension of its type
  std::optional<std::string> mimeType;
  std::string bytes;
  std::optional<std::string> fileId;  // the server file that holds it, once matched
};

// One file the picker gave: its path, the length it reported and the bytes read.
struct PickedImportFile {
  std::string path;
  std::int64_t length = 0;
  std::string bytes;
};
// One photo from the camera or any number from the gallery; none on a cancel.
using ImportPicker = std::function<fw::Task<std::vector<PickedImportFile>>(fw::ImageSource source)>;

// Drives one import of a vehicle's papers, safely against lost answers and repeated
// presses: photos carry client-made upload names that link them to the server's files,
// every change states the batch version it expects, and a confirmation keeps one token
// and one idempotency key across repeats and only counts once the executed batch has been
// read back. One operation at a time (busy); each checks the scope (the sheet open, the
// same organisation, the rights still held) before it starts and after its requests.
// Owned through a shared pointer: each operation holds the controller until it ends.
class VehiclePaperImportController : public fw::ChangeNotifier,
                                     public std::enable_shared_from_this<VehiclePaperImportController> {
 public:
  static constexpr std::size_t kMaxPhotos = 40;
  static constexpr std::int64_t kMaxPhotoBytes = 5'242'880;
  static constexpr std::int64_t kMaxBatchBytes = 33'554'432;

  VehiclePaperImportController(VehiclePaperImportApi api, std::function<bool()> scopeCheck, ImportPicker picker);

  const std::vector<ImportPhoto>& photos() const { return photos_; }
  const std::optional<PaperImportBatch>& batch() const { return batch_; }
  bool busy() const { return busy_; }
  const std::exception_ptr& lastError() const { return lastError_; }
  const std::string& phaseKey() const { return phaseKey_; }
  bool confirming() const { return confirming_; }
  bool disposed() const { return disposed_; }
  const std::optional<std::string>& token() const { return token_; }
  const std::string& idempotencyKey() const { return idempotencyKey_; }

  bool terminal() const { return batch_ && batch_->terminal(); }
  bool saved() const { return batch_ && batch_->savedCount().has_value(); }
  bool prepared() const { return batch_ && batch_->status == "prepared" && token_.has_value(); }
  std::size_t uploaded() const;
  bool canPrepare() const;

  // Through the runner: ignored while another operation runs; a failure becomes lastError.
  fw::Task<void> pick(fw::ImageSource source);
  fw::Task<void> analyze();
  fw::Task<void> prepare();
  fw::Task<void> confirm();
  fw::Task<void> cancel();

  // Direct changes, ignored while busy or once a batch is held (remove, move) or while
  // confirming or after the batch ended (edit).
  void remove(std::size_t index);
  void move(std::size_t index, int step);
  void edit(const std::function<void(std::vector<PaperImportGroup>& groups)>& change);

  void dispose() override;

 private:
  using Self = std::shared_ptr<VehiclePaperImportController>;
  static fw::Task<void> run(Self self, fw::Task<void> operation);
  static fw::Task<void> doPick(Self self, fw::ImageSource source);
  static fw::Task<void> doAnalyze(Self self);
  static fw::Task<void> doPrepare(Self self);
  static fw::Task<void> doConfirm(Self self);
  static fw::Task<void> doCancel(Self self);
  static fw::Task<bool> readBackSaved(Self self);
  void guard() const;
  void accept(PaperImportBatch batch);
  void notify();

  VehiclePaperImportApi api_;
  std::function<bool()> scopeCheck_;
  ImportPicker picker_;
  std::vector<ImportPhoto> photos_;
  std::optional<PaperImportBatch> batch_;
  bool busy_ = false;
  std::exception_ptr lastError_;
  std::string phaseKey_ = "piUploading";
  std::optional<std::string> token_;
  std::string idempotencyKey_;
  std::optional<std::int64_t> preparedVersion_;
  bool confirming_ = false;
  bool disposed_ = false;
};

}  // namespace app
