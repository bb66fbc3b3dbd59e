/*
 * Fills a tappable card with one paper's kind, state, owner and number, top to bottom. The base
 * class takes the widget name and the tap action, and fill() packs the rows into the column it is
 * given, reading the stored document and the base's container and ref.
 */
#include "features/documents/document_card.h"

#include <gtkmm/label.h>

#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/card_line.h"
#include "components/ops_chip.h"
#include "components/pending_badge.h"
#include "components/truck_link.h"
#include "data/concrete/concrete_labels.h"
#include "data/documents/document_labels.h"
#include "features/documents/document_texts.h"

namespace app {

// The base gets its name from document.id before the document is moved into document_; bases are
// initialised ahead of members, so the id is still there.
DocumentCard::DocumentCard(fw::ProviderContainer& container, fw::Router& router, FleetDocument document,
                           std::function<void()> onTap)
    : TappableCard(container, "doc-card-" + document.id, std::move(onTap)),
      router_(router),
      document_(std::move(document)) {
  // Called in this constructor's body because by now router_ and document_ are set, and a virtual
  // call reaches this class's fill().
  start();
}

void DocumentCard::fill(Gtk::Box& column, const std::string& language) {
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  head.pack_start(cardLine("doc-card-kind", documentKindLabel(language, document_.documentType),
                           "* { color: #FFFFFF; font-size: 15px; font-weight: bold; }"),
                  Gtk::PACK_EXPAND_WIDGET);
  head.pack_start(*Gtk::make_managed<PendingBadge>(container_, "fleetDocuments", document_.id), Gtk::PACK_SHRINK);
  // A paper without an expiry gets no chip at all, neither red nor teal.
  if (document_.expiresAt) {
    const bool expired = document_.isExpired();
    auto& chip = *Gtk::make_managed<OpsChip>(
        expired ? tr("docsExpired", language) : isolateLeftToRight(formatPlanTime(ref_, document_.expiresAt)),
        expired ? kExpiredRed : kValidTeal);
    chip.set_name("doc-card-expiry");
    head.pack_start(chip, Gtk::PACK_SHRINK);
  }
  column.pack_start(head, Gtk::PACK_SHRINK);
  const std::string owner = documentTargetText(ref_, language, document_);
  // A vehicle paper with an empty id has nothing to link to, so it falls through to the plain
  // owner text.
  if (document_.entityType == "vehicle" && !document_.entityId.empty()) {
    auto& link = *Gtk::make_managed<TruckLink>(container_, router_, document_.entityId, owner, kOwnerLinkColour);
    link.set_halign(Gtk::ALIGN_START);
    column.pack_start(link, Gtk::PACK_SHRINK);
  } else {
    column.pack_start(cardLine("doc-card-owner", owner, "* { color: #94A3B8; font-size: 13px; }"), Gtk::PACK_SHRINK);
  }
  if (document_.documentNumber && !document_.documentNumber->empty())
    column.pack_start(cardLine("doc-card-number", isolateLeftToRight(*document_.documentNumber),
                               "* { color: #E2E8F0; font-family: monospace; font-weight: bold; font-size: 13px; }"),
                      Gtk::PACK_SHRINK);
}

}  // namespace app
