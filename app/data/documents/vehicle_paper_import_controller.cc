/*
 * Takes one vehicle's paper import from picked photos to filed papers: pick, analyze, prepare,
 * then confirm, with cancel open while the batch is not terminal. Each of these wraps its
 * coroutine in run(), which admits one operation at a time and keeps a failure in lastError_
 * instead of throwing it. Every batch the server answers with goes through accept(), which
 * replaces batch_ and links photos to stored files. guard() ends an operation once the controller
 * is disposed or the scope check fails, so it is asked again after waits.
 */
#include "data/documents/vehicle_paper_import_controller.h"

#include <log/debug_log.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "data/documents/paper_import_failure.h"
#include "data/sync/ids.h"
#include "data/uploads/upload_mime.h"

namespace app {

namespace {

[[noreturn]] void fail(const char* key) { throw PaperImportFailure(key); }

// Gives the ending of the upload name. doPick has refused every other type by then, so "bin" is
// only a fallback; an absent type equals none of the literals.
std::string extensionOf(const std::optional<std::string>& mime) {
  if (mime == "image/jpeg") return "jpg";
  if (mime == "image/png") return "png";
  if (mime == "image/webp") return "webp";
  return "bin";
}

std::string lastSegment(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Groups that are not selected do not matter, but one selected group that cannot be edited, or
// whose pairing still needs confirming, blocks them all. With nothing selected the answer is false
// too.
bool preparable(const std::vector<PaperImportGroup>& groups) {
  bool any = false;
  for (const PaperImportGroup& g : groups) {
    if (!g.selected) continue;
    if (!g.editable() || (g.needsPairing() && !g.pairingConfirmed)) return false;
    any = true;
  }
  return any;
}

}  // namespace

VehiclePaperImportController::VehiclePaperImportController(VehiclePaperImportApi api, std::function<bool()> scopeCheck,
                                                           ImportPicker picker)
    : api_(std::move(api)), scopeCheck_(std::move(scopeCheck)), picker_(std::move(picker)) {}

std::size_t VehiclePaperImportController::uploaded() const {
  return static_cast<std::size_t>(
      std::count_if(photos_.begin(), photos_.end(), [](const ImportPhoto& p) { return p.fileId.has_value(); }));
}

// Uses the same rule for the groups as doPrepare, so that what is offered here is not refused
// there for its groups.
bool VehiclePaperImportController::canPrepare() const {
  return !busy_ && !confirming_ && !terminal() && batch_ && preparable(batch_->groups);
}

void VehiclePaperImportController::notify() {
  if (!disposed_) notifyListeners();
}

// Throws instead of returning a flag, so one call stops an operation at any depth and run()
// records the reason.
void VehiclePaperImportController::guard() const {
  if (disposed_ || !scopeCheck_()) fail("piScopeChanged");
}

void VehiclePaperImportController::accept(PaperImportBatch batch) {
  batch_ = std::move(batch);
  std::set<std::string> taken;
  // Links each photo to a file by the id it already has, else by its upload name. `taken` keeps
  // two photos from claiming one file. A photo that finds no match keeps the id it had, and an
  // absent id equals no file id.
  for (ImportPhoto& photo : photos_) {
    for (const ImportFile& file : batch_->files) {
      if (taken.count(file.id)) continue;
      if (file.id != photo.fileId && file.name != photo.uploadName) continue;
      photo.fileId = file.id;
      taken.insert(file.id);
      break;
    }
  }
  notify();
}

// A call made while another operation runs returns at once, without awaiting its own or touching
// the error shown. The task completes normally even after a failure, so callers have to look at
// the stored error.
fw::Task<void> VehiclePaperImportController::run(Self self, fw::Task<void> operation) {
  if (self->busy_) co_return;
  self->busy_ = true;
  self->phaseKey_ = "piWorking";
  self->lastError_ = nullptr;
  self->notify();
  try {
    self->guard();
    co_await std::move(operation);
  } catch (...) {
    self->lastError_ = std::current_exception();
  }
  // Reached after success and failure alike, because the catch above takes everything; otherwise
  // one failure would block all later operations.
  self->busy_ = false;
  self->notify();
}

fw::Task<void> VehiclePaperImportController::pick(fw::ImageSource source) {
  // The shared pointer travels inside the coroutines and keeps the controller alive until they
  // end, even when its screen has let go of it. The controller therefore has to be owned by a
  // shared_ptr.
  Self self = shared_from_this();
  return run(self, doPick(self, source));
}
fw::Task<void> VehiclePaperImportController::analyze() {
  Self self = shared_from_this();
  return run(self, doAnalyze(self));
}
fw::Task<void> VehiclePaperImportController::prepare() {
  Self self = shared_from_this();
  return run(self, doPrepare(self));
}
fw::Task<void> VehiclePaperImportController::confirm() {
  Self self = shared_from_this();
  return run(self, doConfirm(self));
}
fw::Task<void> VehiclePaperImportController::cancel() {
  Self self = shared_from_this();
  return run(self, doCancel(self));
}

fw::Task<void> VehiclePaperImportController::doPick(Self self, fw::ImageSource source) {
  // The photos are fixed once a batch exists; remove() and move() keep to the same rule.
  if (self->batch_) co_return;
  fw::Task<std::vector<PickedImportFile>> picking = self->picker_(source);
  const std::vector<PickedImportFile> files = co_await std::move(picking);
  // The picker may stay open for a long time, so the scope is checked again before its files are
  // used.
  self->guard();
  if (self->photos_.size() + files.size() > kMaxPhotos) fail("piFileLimit");
  std::int64_t total = 0;
  for (const ImportPhoto& photo : self->photos_) total += static_cast<std::int64_t>(photo.bytes.size());
  // New photos are collected aside first, so one refused file leaves the existing list as it was
  // and none of its companions is added.
  std::vector<ImportPhoto> added;
  for (const PickedImportFile& file : files) {
    if (file.length < 1 || file.length > kMaxPhotoBytes) fail("piFileSize");
    total += file.length;
    if (total > kMaxBatchBytes) fail("piBatchSize");
    // The limits above are checked on the stated length; this makes sure the bytes at hand really
    // have it.
    if (static_cast<std::int64_t>(file.bytes.size()) != file.length) fail("piFileSize");
    const std::string name = lastSegment(file.path);
    std::optional<std::string> mime = uploadMimeOf(file.bytes, name);
    if (mime != "image/jpeg" && mime != "image/png" && mime != "image/webp") fail("piImageType");
    // The photo keeps its own name and gets a fresh unique one for the upload, so accept() can
    // tell apart two photos that are both called "image.jpg".
    added.push_back(ImportPhoto{name, newUuidV4() + "." + extensionOf(mime), mime, file.bytes, std::nullopt});
  }
  self->guard();
  for (ImportPhoto& photo : added) self->photos_.push_back(std::move(photo));
}

void VehiclePaperImportController::remove(std::size_t index) {
  if (busy_ || batch_ || disposed_ || !scopeCheck_() || index >= photos_.size()) return;
  photos_.erase(photos_.begin() + static_cast<long>(index));
  lastError_ = nullptr;
  notify();
}

void VehiclePaperImportController::move(std::size_t index, int step) {
  if (busy_ || batch_ || disposed_ || !scopeCheck_() || index >= photos_.size()) return;
  // Signed arithmetic, so that index 0 with step -1 gives -1 and is refused instead of wrapping
  // around. With three photos, index 1 and step 1 swap the last two.
  const long target = static_cast<long>(index) + step;
  if (target < 0 || target >= static_cast<long>(photos_.size())) return;
  std::swap(photos_[index], photos_[static_cast<std::size_t>(target)]);
  notify();
}

void VehiclePaperImportController::edit(const std::function<void(std::vector<PaperImportGroup>& groups)>& change) {
  if (busy_ || confirming_ || !batch_ || terminal() || disposed_ || !scopeCheck_()) return;
  change(batch_->groups);
  // The callback may set any member, so the rule that only editable groups are selected is
  // restored after it.
  for (PaperImportGroup& group : batch_->groups)
    if (!group.editable()) group.selected = false;
  // The token was issued for the groups as they were last sent. After a change they have to be
  // prepared again.
  token_.reset();
  lastError_ = nullptr;
  notify();
}

fw::Task<void> VehiclePaperImportController::doAnalyze(Self self) {
  if (self->photos_.empty() || self->terminal()) co_return;
  if (!self->batch_) {
    fw::Task<PaperImportBatch> creating = self->api_.create();
    self->accept(co_await std::move(creating));
  } else {
    // Reading the batch again before going on also links files that were stored although their
    // answer was lost, so a second attempt uploads only what is still missing.
    fw::Task<PaperImportBatch> reading = self->api_.get(self->batch_->id);
    self->accept(co_await std::move(reading));
  }
  self->guard();
  const std::string status = self->batch_->status;
  // In these states the analysis is already done, and the batch just accepted is the result.
  if (status == "review" || status == "prepared" || status == "executed") co_return;
  if (status == "analyzing") fail("piAnalyzing");
  if (status != "draft") fail("piClosed");
  self->phaseKey_ = "piUploading";
  for (std::size_t i = 0; i < self->photos_.size(); ++i) {
    // If the first of three photos already has its file id, only the other two are sent.
    if (self->photos_[i].fileId) continue;
    self->guard();
    const ImportPhoto photo = self->photos_[i];
    fw::Task<PaperImportBatch> sending =
        self->api_.upload(self->batch_->id, photo.uploadName, photo.mimeType, photo.bytes);
    self->accept(co_await std::move(sending));
    // accept() sets the id when the answer lists the file under its upload name. Without it nobody
    // knows whether the photo is stored, so the analysis does not start.
    if (!self->photos_[i].fileId) fail("piUploadUncertain");
  }
  self->guard();
  if (self->uploaded() != self->photos_.size()) fail("piUploadUncertain");
  self->phaseKey_ = "piAnalyzing";
  self->notify();
  // Each upload replaced batch_ with its answer, so this is the version after the last photo, not
  // the one from the start.
  fw::Task<PaperImportBatch> reading = self->api_.analyze(self->batch_->id, self->batch_->version);
  self->accept(co_await std::move(reading));
}

fw::Task<void> VehiclePaperImportController::doPrepare(Self self) {
  if (self->confirming_ || !self->batch_ || self->terminal()) co_return;
  if (!preparable(self->batch_->groups)) fail("piReviewRequired");
  // Dropped before the request, so that a failed preparation leaves no older token to confirm
  // with.
  self->token_.reset();
  std::exception_ptr failure;
  try {
    fw::Json groups = fw::Json::array();
    // Every group is sent, the unselected ones too, so the server learns what was left out.
    for (const PaperImportGroup& group : self->batch_->groups) groups.push_back(group.toEdit());
    fw::Task<PreparedImport> preparing = self->api_.prepare(self->batch_->id, self->batch_->version, std::move(groups));
    PreparedImport answer = co_await std::move(preparing);
    self->accept(std::move(answer.batch));
    const PaperImportBatch& batch = *self->batch_;
    // Only selected groups have to be "ready": an unselected one in "needs_review" does no harm, a
    // selected one fails the preparation.
    const bool allReady = std::all_of(batch.groups.begin(), batch.groups.end(),
                                      [](const PaperImportGroup& g) { return !g.selected || g.status == "ready"; });
    if (batch.status != "prepared" || batch.selectedCount() == 0 || !allReady || answer.token.empty())
      fail("piReviewRequired");
    // Token, version and key belong together and are set only after all checks have passed. The
    // key is new for each preparation and stays the same when its confirm is repeated.
    self->token_ = answer.token;
    self->preparedVersion_ = batch.version;
    self->idempotencyKey_ = newUuidV4();
    co_return;
  } catch (...) {
    // Kept for later because a coroutine cannot co_await inside a catch block, and the batch is to
    // be read again first.
    failure = std::current_exception();
  }
  // The batch as the server now holds it, read again unless the scope has gone.
  if (!self->disposed_ && self->scopeCheck_()) {
    try {
      fw::Task<PaperImportBatch> reading = self->api_.get(self->batch_->id);
      self->accept(co_await std::move(reading));
    } catch (...) {
      fw::logFailure("paper import: ", "the batch could not be read again", std::current_exception());
    }
  }
  // The caller gets the reason the preparation failed, even when reading the batch again failed as
  // well.
  std::rethrow_exception(failure);
}

fw::Task<bool> VehiclePaperImportController::readBackSaved(Self self) {
  self->guard();
  fw::Task<PaperImportBatch> reading = self->api_.get(self->batch_->id);
  self->accept(co_await std::move(reading));
  co_return self->saved();
}

fw::Task<void> VehiclePaperImportController::doConfirm(Self self) {
  if (!self->prepared() && !self->confirming_) co_return;
  // An earlier confirm was sent and its outcome is unknown. The batch is read first, and only if
  // it is neither saved nor terminal is the same request repeated.
  if (self->confirming_) {
    fw::Task<PaperImportBatch> reading = self->api_.get(self->batch_->id);
    self->accept(co_await std::move(reading));
    if (self->saved()) co_return;
    self->guard();
    if (self->terminal()) fail("piClosed");
  }
  // Set before anything is sent and left set when the attempt fails. From then on edit() and
  // doPrepare() do nothing, so the repeated confirm goes out with unchanged values.
  self->confirming_ = true;
  if (!self->batch_ || !self->preparedVersion_ || !self->token_ || self->idempotencyKey_.empty()) {
    fw::Task<bool> checking = readBackSaved(self);
    const bool savedAlready = co_await std::move(checking);
    if (savedAlready) co_return;
    // Nothing names what went missing: the papers are not known to be filed.
    fail("piNotVerified");
  }
  std::exception_ptr failure;
  try {
    fw::Task<PaperImportBatch> confirming =
        self->api_.confirm(self->batch_->id, *self->preparedVersion_, *self->token_, self->idempotencyKey_);
    self->accept(co_await std::move(confirming));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // A lost answer may hide a confirmation the server carried out: the batch tells.
    self->guard();
    bool savedAnyway = false;
    try {
      fw::Task<bool> checking = readBackSaved(self);
      savedAnyway = co_await std::move(checking);
    } catch (...) {
      fw::logFailure("paper import: ", "the batch could not be read back after a lost answer",
                     std::current_exception());
    }
    if (savedAnyway) co_return;
    std::rethrow_exception(failure);
  }
  // Even a good answer is not taken as proof: success is reported only when the batch, read once
  // more, counts as saved.
  fw::Task<bool> verifying = readBackSaved(self);
  const bool verified = co_await std::move(verifying);
  if (!verified) fail("piNotVerified");
}

fw::Task<void> VehiclePaperImportController::doCancel(Self self) {
  if (!self->batch_ || self->terminal()) co_return;
  // The batch may have moved on since it was last seen. Reading it gives the current version for
  // the request and skips the cancel when the batch has meanwhile ended.
  fw::Task<PaperImportBatch> reading = self->api_.get(self->batch_->id);
  self->accept(co_await std::move(reading));
  self->guard();
  if (self->terminal()) co_return;
  fw::Task<PaperImportBatch> cancelling = self->api_.cancel(self->batch_->id, self->batch_->version);
  self->accept(co_await std::move(cancelling));
}

void VehiclePaperImportController::dispose() {
  // Set first, so that an operation still running sends no more notifications and fails at its
  // next guard().
  disposed_ = true;
  fw::ChangeNotifier::dispose();
}

}  // namespace app
