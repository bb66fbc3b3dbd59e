#pragma once

#include <async/task.h>
#include <glibmm/date.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/switch.h>
#include <gtkmm/textview.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/date_picker.h>
#include <ui/text_field.h>

#include <optional>
#include <string>
#include <vector>

#include "components/view_slot.h"
#include "data/suppliers/supplier_360_view.h"
#include "json/json.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app::suppliers {

// What a supplier sells: a stock item found by the typed text (8 at most) and picked, or
// the text itself; the supplier's reference and the preferred switch. Widget names:
// supDirCatalogWhat (a text field), supDirCatalogPick-<item id>, supDirCatalogPicked,
// supDirCatalogSku, supDirCatalogPreferred.
class CatalogLineForm : public Gtk::Box {
 public:
  CatalogLineForm(fw::ProviderContainer& container, std::string language, fw::ui::ActionButton& save);

  fw::ui::TextField& what() { return what_; }
  fw::ui::TextField& sku() { return sku_; }
  Gtk::Switch& preferred() { return preferred_; }
  CatalogDraft draft() const;

 private:
  void build();
  void pick(std::string id, std::string label);

  std::string language_;
  fw::ui::ActionButton& save_;
  std::optional<std::string> picked_;
  fw::ui::TextField what_;
  ViewSlot matches_;
  fw::ui::TextField sku_;
  Gtk::Box preferredRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Switch preferred_;
  fw::WidgetRef ref_;
};

// The lines of a logged offer and its other fields. Widget names: supDirLineWhat<i>,
// supDirLineQty<i>, supDirLineUnit<i>, supDirLinePrice<i> (text fields),
// supDirLineRemove<i>, supDirAddLine, supDirOfferRef, supDirOfferValidUntil (a day
// picker), supDirOfferTerms, supDirOfferNotes (a text view).
class OfferDraftForm : public Gtk::Box {
 public:
  OfferDraftForm(std::string language, fw::ui::ActionButton& save);

  int lineCount() const { return static_cast<int>(lines_.size()); }
  void addLine();
  void removeLine(int index);
  const std::vector<OfferDraftLine>& lines() const { return lines_; }
  fw::ui::TextField& reference() { return reference_; }
  fw::ui::TextField& terms() { return terms_; }
  bool canSave() const { return canSaveOffer(lines_); }
  fw::Json body() const;

 private:
  void showLines();
  void refreshSave() { save_.set_sensitive(canSave()); }

  std::string language_;
  fw::ui::ActionButton& save_;
  std::vector<OfferDraftLine> lines_{1};
  std::optional<Glib::Date> validUntil_;
  ViewSlot editors_;
  fw::ui::TextField reference_;
  Gtk::Box validRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::DatePicker validPicker_;
  fw::ui::TextField terms_;
  Gtk::Label notesLabel_;
  Gtk::ScrolledWindow notesScroll_;
  Gtk::TextView notes_;
};

// The catalogue dialog ("What do they sell?") over the window of `context`: the body of the
// line to add, or none when it is cancelled. Dialog name: supplier-catalog-add, its
// buttons cancel and supDirCatalogSave.
fw::Task<std::optional<fw::Json>> askCatalogLine(Gtk::Widget& context, fw::ProviderContainer& container,
                                                 std::string language);

// The offer dialog ("Log an offer"): the body of the offer, or none when it is cancelled.
// Dialog name: supplier-offer-draft, its buttons cancel and supDirOfferSave.
fw::Task<std::optional<fw::Json>> askOfferDraft(Gtk::Widget& context, fw::ProviderContainer& container,
                                                std::string language);

}  // namespace app::suppliers
