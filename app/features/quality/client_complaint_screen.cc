/*
 * Turns one loaded complaint into a scrolling column of managed GTK widgets. The constructor hands
 * the provider family, the id and the look to QmRecordScreen, whose build watches the record and
 * calls titleOf and view once there is one to show. view makes a fresh tree from its arguments and
 * keeps no pointer to it, so a new record, language or time zone is shown by another call and not
 * by updating old widgets.
 */
#include "features/quality/client_complaint_screen.h"

#include <gtkmm/scrolledwindow.h>
#include <ui/centred_column.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/quality/qm_text.h"
#include "data/quality/quality_providers.h"
#include "data/quality/quality_vocabulary.h"
#include "features/quality/qm_widgets.h"

namespace app {

namespace {

// The five strings are positional and share one type, so a swap would still compile: screen name,
// bar name, title key, log prefix, failure words.
constexpr QmRecordLook kLook{"qm-client-complaint-screen", "qm-client-complaint-bar", "qmComplaintTitle",
                             "complaint: ", "the complaint did not load"};

}  // namespace

ClientComplaintScreen::ClientComplaintScreen(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : QmRecordScreen(container, router, clientComplaintProvider, std::move(id), kLook) {
  // Comes last because the build reaches titleOf and view, which are overridden here; a virtual
  // call made while the base constructor runs would not arrive in this class.
  start();
}

std::string ClientComplaintScreen::titleOf(const QualityComplaint& record) const { return record.number; }

Gtk::Widget& ClientComplaintScreen::view(const QualityComplaint& complaint, const std::string& language,
                                         const std::string& zone) {
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  // With no sideways scrolling the column has to fit the width, so the answer's label below must
  // wrap.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(720, 0);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(16);
  column.set_margin_bottom(32);
  auto& status = QmChip::status(qmLabel(complaintStatusKey, complaint.status, language), complaint.status);
  status.set_name("qm-client-status");
  status.set_margin_bottom(16);
  column.pack_start(status, Gtk::PACK_SHRINK);
  // An absent value adds no row, so no caption stands alone; a value that is present but empty
  // still gets its row.
  const auto field = [&column, &language](const char* key, const std::optional<std::string>& value) {
    if (value) column.pack_start(*Gtk::make_managed<QmField>(tr(key, language), *value), Gtk::PACK_SHRINK);
  };
  const auto day = [&zone, &language](const std::optional<std::string>& text) {
    return qmShownDay(text, zone, language);
  };
  // qmLabel gives a plain string, so the category row is there whatever the record holds, while
  // the rows after it depend on their values.
  field("qmCategory", qmLabel(complaintCategoryKey, complaint.category, language));
  field("qmReceivedOn", day(complaint.receivedAt));
  field("qmSite", complaint.siteName);
  field("qmDeliveryNoteShort", complaint.deliveryNoteNumber);
  field("qmDescription", complaint.description);

  auto& answer = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  answer.set_name("qm-client-response");
  applyFixedStyle(answer, "* { background-color: rgba(15,118,110,0.08); border-radius: 12px; padding: 14px; }");
  auto& heading = *Gtk::make_managed<Gtk::Label>(tr("qmResponse", language));
  heading.set_xalign(0.0f);
  applyFixedStyle(heading, "* { color: #0F766E; font-weight: bold; }");
  answer.pack_start(heading, Gtk::PACK_SHRINK);
  auto& text = *Gtk::make_managed<Gtk::Label>(complaint.response.value_or(tr("qmAwaitingResponse", language)));
  text.set_name("qm-client-response-text");
  text.set_xalign(0.0f);
  text.set_line_wrap(true);
  text.set_selectable(true);
  answer.pack_start(text, Gtk::PACK_SHRINK);
  // The date line needs both the answer and its day: a respondedAt without a response leaves just
  // the awaiting text.
  if (complaint.response) {
    if (const auto responded = day(complaint.respondedAt))
      answer.pack_start(qmGreyLine(qmFill("qmRespondedOn", {{"date", *responded}}, language), "qm-client-responded-on"),
                        Gtk::PACK_SHRINK);
  }
  answer.set_margin_bottom(14);
  column.pack_start(answer, Gtk::PACK_SHRINK);
  field("qmClosedOn", day(complaint.closedAt));
  scroller.add(column);
  scroller.show_all();
  return scroller;
}

}  // namespace app
