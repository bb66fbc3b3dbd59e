#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <string>

#include "components/record_detail_frame.h"
#include "data/lab/sample_detail.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/lab/samples/<id>": one sample with the backend's verdicts. The
// sample card, the non-conformity line, the fresh tests with their failures, the
// strength line and one card per specimen, its due time or its result; with "lab.manage"
// a specimen awaiting its result opens the result dialog, and a saved result reloads the
// sample. The title is the sample number once loaded. Widget names: qc-sample-screen,
// qc-sample-bar, qc-sample-list, qc-sample-card, qc-sample-nc, qc-section-fresh,
// qc-no-fresh-test, qc-fresh-<n>, qc-section-specimens, qc-strength-line,
// qc-specimen-<id>.
class SampleDetailScreen : public RecordDetailFrame {
 public:
  // The container and the router must outlive the screen.
  SampleDetailScreen(fw::ProviderContainer& container, fw::Router& router, std::string sampleId);

  // Reloads the sample and completes when its next answer is in (or failed).
  static fw::Task<void> refresh(SampleDetailScreen* self);
  // Opens the result dialog for the specimen and reloads the sample after a saved result.
  void enter(const Specimen& specimen);

 private:
  static fw::Task<void> entering(SampleDetailScreen* self, fw::LifetimeToken alive, Specimen specimen);
  void build() override;
  void showDetail(const SampleDetail& detail, bool mayManage, const std::string& language);

  std::string sampleId_;
  fw::Lifetime lifetime_;
};

}  // namespace app
