#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <http/url_encoding.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>

#include <string>

namespace fw {
class ProviderContainer;
}

namespace app {

// "Export CSV" in a report's title bar: asks the server for the report's CSV at `path`
// with `query`, saves it as `fileName` in the exports folder, puts the text on the
// clipboard and tells where the file went (6 s, two lines); a failure is told with
// failureText and "repExportFailed". While an export runs the button shows a small
// spinner and cannot be pressed. Once the button has left the screen the export ends
// silently. The caller decides whether the user may export. Widget names: <key>,
// <key>-label, <key>-icon, <key>-progress, where key is "report-export-" + path.
class ReportExportButton : public Gtk::Button {
 public:
  static constexpr std::chrono::milliseconds kSavedDuration{6000};

  // The container must outlive the button.
  ReportExportButton(fw::ProviderContainer& container, std::string path, fw::QueryParameters query,
                     std::string fileName);

  bool busy() const { return busy_; }
  void press();

 private:
  void setBusy(bool busy);
  static fw::Task<void> run(ReportExportButton* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  const std::string path_;
  const fw::QueryParameters query_;
  const std::string fileName_;
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon icon_;
  fw::ui::LoadingSpinner spinner_{16};
  Gtk::Label label_;
  bool busy_ = false;
  fw::Lifetime lifetime_;
};

}  // namespace app
