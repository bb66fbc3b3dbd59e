#pragma once

#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/filtered_entry.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/view_slot.h"
#include "data/supply/stock_item.h"
#include "data/supply/supply_drafts.h"

namespace fw::ui {
class ModalLayer;
}

namespace app::supply {

class QtyStepper;

// Where a line being written comes from.
enum class LineSource { stock, plant, free };

// The sources a user may take a line from: the store with a stock right, the plant with a
// plant right, free text always, in that order.
std::vector<LineSource> lineSources(bool holdsStock, bool holdsPlant);

// The source a line is shown on: its stock item, else its plant material, else free text;
// a new line prefers the plant in the "plant" department and the store elsewhere. A
// source that is not available becomes free text, which clears nothing on the line.
LineSource startingSource(const RequestDraftLine& line, bool isNew, const std::string& department,
                          const std::vector<LineSource>& available);

// The contents of the sheet that writes one line of a request, over a copy of the line:
// the source selector, the store search or the plant materials, the description, the type,
// the quantity with its unit, the price and "Save the line", which closes `layer` with the
// line when it is valid. Widget names: supply-line-sheet, supply-line-source (choices
// supply-line-source-stock/-plant/-free), supply-line-search, supply-line-picks,
// supply-line-pick-<id>, supply-line-picks-error, supply-line-description,
// supply-line-type, supply-line-kind, supply-line-unit, supply-line-price,
// supply-line-price-help, supply-line-save, and the stepper's.
class RequestLineSheet : public Gtk::Box {
 public:
  // The container must outlive the sheet; `line` is none for a new line.
  RequestLineSheet(fw::ProviderContainer& container, const std::optional<RequestDraftLine>& line,
                   std::string department, fw::ui::ModalLayer* layer);

  const RequestDraftLine& line() const { return line_; }
  LineSource source() const { return source_; }

 private:
  void build();
  void rebuildLater();
  void rebuildNow() { ref_.rebuild(); }
  void chooseSource(LineSource source);
  void refreshPicks();
  void refreshType();
  void refreshPrice();
  void pickStock(const StockItem& item);
  void save();

  fw::ProviderContainer& container_;
  fw::ui::ModalLayer* layer_;
  const bool isNew_;
  const std::string department_;
  const std::string language_;
  RequestDraftLine line_;
  LineSource source_ = LineSource::free;
  std::vector<LineSource> available_;
  std::string search_;
  bool firstBuild_ = true;
  Gtk::Box sources_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Entry searchField_;
  ViewSlot picks_;
  Gtk::Entry description_;
  Gtk::Box type_{Gtk::ORIENTATION_VERTICAL, 0};
  QtyStepper* stepper_ = nullptr;
  Gtk::Entry unit_;
  fw::ui::FilteredEntry price_;
  Gtk::Label priceHelp_;
  bool writing_ = false;
  fw::WidgetRef ref_;
};

// Opens the sheet over the window of `context` and gives the saved line, or none when it
// was dismissed.
fw::Task<std::optional<RequestDraftLine>> editRequestLine(Gtk::Widget& context, fw::ProviderContainer& container,
                                                          std::optional<RequestDraftLine> line,
                                                          std::string department);

}  // namespace app::supply
