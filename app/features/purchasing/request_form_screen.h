#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>
#include <ui/app_bar.h>
#include <ui/date_picker.h>

#include <optional>
#include <string>
#include <vector>

#include "components/supply/big_button.h"
#include "data/supply/supply_drafts.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::supply {

// "/supply/requests/new": a new purchase request with its department, its lines (each
// written in the line sheet), for whom, why and by when, its estimated total, and "Send
// for approval" or "Save as draft". Nothing is kept locally: the request exists once the
// server has created it. Widget names: supply-request-form, supply-form-department,
// supply-form-add-line, supply-form-empty, supply-form-line-<i> (with
// supply-form-line-remove-<i>), supply-for-whom, supply-form-reason, supply-form-needed-by,
// supply-form-needed-by-clear, supply-request-total, supply-form-submit, supply-form-draft.
class RequestFormScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen; `initialLine` becomes the first
  // line.
  RequestFormScreen(fw::ProviderContainer& container, fw::Router& router,
                    std::optional<RequestDraftLine> initialLine = std::nullopt);

  const std::vector<RequestDraftLine>& lines() const { return lines_; }
  const std::string& department() const { return department_; }
  bool saving() const { return saving_; }
  void save(bool submit);
  void editLine(std::optional<std::size_t> index);

  // The bounds of the needed-by picker at `now`: today at midnight to now plus 365 days.
  static std::pair<Glib::Date, Glib::Date> neededByRange(const Glib::DateTime& now);
  // The day the needed-by picker opens on at `now` while none is chosen: now plus 7 days.
  static Glib::Date neededByOpening(const Glib::DateTime& now);

 private:
  void refreshLines();
  void refreshTotal();
  static fw::Task<void> editing(RequestFormScreen* self, std::optional<std::size_t> index);
  static fw::Task<void> saving(RequestFormScreen* self, bool submit);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  const std::string language_;
  std::string department_ = "fleet";
  std::vector<RequestDraftLine> lines_;
  bool saving_ = false;
  fw::ui::AppBar bar_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::ComboBoxText departmentField_;
  Gtk::Box linesBox_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Entry forWhom_;
  Gtk::TextView reason_;
  fw::ui::DatePicker neededBy_;
  Gtk::Label total_;
  BigButton submit_;
  Gtk::Button draft_;
  fw::Lifetime lifetime_;
};

}  // namespace app::supply
