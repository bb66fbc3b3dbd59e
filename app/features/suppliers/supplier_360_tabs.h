#pragma once

#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <cstdint>
#include <functional>
#include <string>

#include "data/suppliers/supplier_360.h"

namespace fw {
class ProviderContainer;
}

// The four tabs of the supplier's full view. Each is built afresh from the view it shows
// and holds nothing: the window of the history and every action live in the screen.
namespace app::suppliers {

class Supplier360Screen;

// An offer's status in a capsule: the label of "supDirOfferSt_" + the upper-cased status
// (the status itself without one), "Expired" for an open offer the server says is expired
// and no longer valid; green when accepted, red when rejected, grey when expired, amber
// otherwise. Widget name: offer-pill-<offer id>.
class OfferPill : public Gtk::Label {
 public:
  OfferPill(const std::string& language, const SupplierOffer& offer);

  std::uint32_t color() const { return color_; }

 private:
  std::uint32_t color_;
};

// The facts, the statistics and, when `evaluations`, the evaluations card. Widget names:
// supplier-360-profile, supplier-360-name, supplier-360-chips (chips supplier-360-chip),
// supplier-360-fact-<label key>, supplier-360-stat-<orders|open|on-time|accepted|total>,
// supplier-360-evaluations, supplier-360-evaluation-<i>.
Gtk::Widget& profileTab(const Supplier360& view, const std::string& language, bool evaluations);

// The catalogue lines; `tapOf` gives the tap of a line's stock item (empty for none).
// Widget names: supplier-360-catalog, supDirCatalogAdd, supDirCatalogRow-<id> (with
// -title, -subtitle, -price), supDirCatalogDel-<id>, supply-empty.
Gtk::Widget& catalogTab(Supplier360Screen& screen, const Supplier360& view, const std::string& language,
                        bool canManage, const std::function<std::function<void()>(const std::string&)>& tapOf);

// The offers, with their decisions and conversion. Widget names: supplier-360-offers,
// supDirLogOffer, supplier-360-offers-empty, supDirOffer-<id> (the expander, with -title,
// -subtitle, -line-<i>), offer-pill-<id>, supDirAccept-<id>, supDirReject-<id>,
// supDirToPo-<id>.
Gtk::Widget& offersTab(Supplier360Screen& screen, const Supplier360& view, const std::string& language,
                       bool canOfferWrites, bool canManage);

// The day window, its totals, its rows and its export. Widget names: supplier-360-history,
// supDirHistFrom, supDirHistTo (day pickers), supDirHistClear, report-export-<path>,
// supplier-360-history-totals, supplier-360-history-row-<i> (with -title, -subtitle,
// -amount, -variance), supply-empty.
Gtk::Widget& historyTab(Supplier360Screen& screen, fw::ProviderContainer& container, const std::string& supplierId,
                        const Supplier360& view, const std::string& language);

}  // namespace app::suppliers
