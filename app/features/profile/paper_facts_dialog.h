#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/date.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/modal_layer.h>
#include <ui/text_field.h>

#include <optional>
#include <string>

#include "data/profile/my_papers.h"
#include "data/profile/staff_paper.h"

namespace Gtk {
class Widget;
}

namespace app {

// The facts of a paper asked before it is scanned, as its kind wants them: the number, the
// category (a driving licence only) and the day it is valid until, chosen with the date
// picker (typed first), from 1 January five years back to 1 January 30 years ahead. The
// next button waits for a number on a licence and for the day on a truck paper. Widget
// names: paper-facts (the dialog), paper-facts-title, paper-number, paper-category (text
// fields with their -entry), paper-expiry, paper-facts-cancel, paper-facts-next; the
// picker's paper-expiry-picker.
class PaperFactsDialog : public fw::ui::ModalLayer {
 public:
  PaperFactsDialog(const std::string& language, const std::string& kind, const Glib::Date& today);

  const std::optional<Glib::Date>& expiry() const { return expiry_; }
  // Takes the day as the picker would have given it.
  void setExpiry(const Glib::Date& day);
  bool nextEnabled() const;

 private:
  void refresh();
  void pickExpiry();
  void confirm();
  static fw::Task<void> askExpiry(PaperFactsDialog* self, fw::LifetimeToken alive);

  std::string language_;
  PaperFactsAsked asked_;
  Glib::Date today_;
  std::optional<Glib::Date> expiry_;
  bool picking_ = false;
  Gtk::Label title_;
  fw::ui::TextField number_;
  fw::ui::TextField category_;
  fw::ui::ActionButton expiryButton_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton cancel_;
  fw::ui::ActionButton next_;
  fw::Lifetime lifetime_;
};

// Opens the dialog over `context`'s window; none when it closed without facts, or at once
// without a window host.
fw::Task<std::optional<PaperFacts>> askPaperFacts(Gtk::Widget* context, std::string language, std::string kind);

}  // namespace app
