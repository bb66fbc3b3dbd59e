#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/card.h>
#include <ui/progress_line.h>

#include <functional>
#include <optional>
#include <string>

#include "components/view_slot.h"
#include "data/profile/my_papers.h"
#include "data/scanner/document_scan_result.h"

namespace app {

// Opens the document scanner and gives its scan, none when the user left it.
using PaperScanner = std::function<fw::Task<std::optional<DocumentScanResult>>()>;

// The member's papers: the personal kinds the organisation expects, then the other kinds
// they sent, then three truck papers for each truck they drive, each row with its review
// state (accepted, being checked, refused with the reason, to scan). A tap asks the facts
// the kind carries, opens the scanner and sends the scan; an accepted paper is not sent
// again from its row. While a paper is sent its row shows a progress circle (the marker:
// kind, ":" and the truck id, empty for a personal paper).
// Widget names: my-papers (the card), my-papers-title, my-papers-loading,
// paper-<kind> (a personal row), truck-papers-<truck id>, paper-<kind>-<truck id>, each
// row with -icon (or -busy), -title, -subtitle, -chevron; paper-add; the choice sheet
// paper-kind-sheet with paper-kind-<kind>.
class MyPapersCard : public Gtk::Box {
 public:
  static constexpr const char* kKey = "my-papers";

  // The container must outlive the card; `scanner` is called for each scan.
  MyPapersCard(fw::ProviderContainer& container, PaperScanner scanner);
  ~MyPapersCard() override;

  const std::optional<std::string>& marker() const { return marker_; }

  // What a tap on a row starts: for a truck paper, `truckId` names the truck.
  void scan(std::string kind, std::optional<std::string> truckId);

 private:
  void build();
  void placeRows();
  Gtk::Widget& row(const std::string& kind, const std::optional<std::string>& truckId, const std::string& key);
  void addOther();
  static fw::Task<void> chooseOther(MyPapersCard* self, fw::LifetimeToken alive);
  static fw::Task<void> scanAndSend(MyPapersCard* self, fw::LifetimeToken alive, std::string kind,
                                    std::optional<std::string> truckId);

  fw::ProviderContainer& container_;
  PaperScanner scanner_;
  std::string language_;
  std::optional<MyPapers> papers_;
  std::optional<std::string> marker_;
  bool choosing_ = false;
  fw::ui::Card card_{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Label title_;
  fw::ui::ProgressLine loading_;
  ViewSlot rows_;
  fw::ui::ActionButton add_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
