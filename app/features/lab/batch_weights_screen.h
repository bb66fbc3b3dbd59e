#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/label.h>
#include <ui/text_field.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/record_detail_frame.h"
#include "data/lab/batch_record.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/production/batch": one trip's batch, the weights its recipe asks beside
// the weights that went into the mixer, which the plant types in by hand. Without a trip
// it lists today's batched trips, each opening "/production/batch?trip=<id>".
//
// The weight fields belong to the screen, one per material label, and outlive the
// rebuilds of the view: a record fills them only when its weights differ from the last
// record's, so typing survives a reload of the same record. Each change of a field redraws
// that line's deviation. Weights are entered with "deliveries.load" or "plant.manage" once
// the trip is batched; a field that holds anything but a number of zero or more refuses
// the save and is marked, and empty fields are left out.
//
// Widget names: qc-batch-screen, qc-batch-bar; the picker: qc-batch-picker,
// qc-batch-trip-<id>, qc-empty; the record: qc-batch-record, qc-batch-header,
// qc-batch-title, qc-batch-line, qc-reconstructed, qc-batch-held-reason, qc-not-batched,
// qc-weights-heading, qc-no-recipe, qc-weight-<label>, qc-theoretical-<label>,
// qc-actual-<label>, qc-unit-<label>, qc-deviation-<label>, qc-consumption-basis,
// qc-weights-save, qc-batch-samples, qc-batch-sample-<id>.
class BatchWeightsScreen : public RecordDetailFrame {
 public:
  // The container and the router must outlive the screen. An empty trip id shows the
  // picker.
  BatchWeightsScreen(fw::ProviderContainer& container, fw::Router& router, std::string tripId);
  ~BatchWeightsScreen() override;

  // Saves what the fields hold, as the save button does.
  void save();
  // The weight field of a material label, once a record has asked for it.
  fw::ui::TextField* actualField(const std::string& label);

 private:
  struct WeightRow {
    std::unique_ptr<fw::ui::TextField> field;
    Gtk::Label* deviation = nullptr;  // in the view shown, when the line is in it
    double theoretical = 0;
  };

  static fw::Task<void> saving(BatchWeightsScreen* self, fw::LifetimeToken alive, std::string tripId,
                               std::vector<BatchWeightLine> lines);
  void build() override;
  void showPicker(const std::string& language);
  void showRecord(const BatchRecord& record, bool mayEdit, const std::string& language);
  void fill(const BatchRecord& record);
  WeightRow& row(const std::string& label);
  void showDeviation(WeightRow& row);
  void detachFields();

  std::string tripId_;
  std::map<std::string, WeightRow> rows_;
  std::optional<std::string> signature_;
  std::optional<BatchRecord> record_;
  bool saving_ = false;
  fw::Lifetime lifetime_;
};

}  // namespace app
