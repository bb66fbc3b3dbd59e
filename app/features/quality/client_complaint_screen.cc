#include "features/quality/client_complaint_screen.h"

#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <ui/centred_column.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "data/orgs/org_providers.h"
#include "data/quality/qm_text.h"
#include "data/quality/quality_providers.h"
#include "data/quality/quality_vocabulary.h"
#include "features/quality/qm_widgets.h"
#include "navigation/router/route_opening.h"

namespace app {

ClientComplaintScreen::ClientComplaintScreen(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      id_(std::move(id)),
      bar_(opsAppBar("qm-client-complaint-bar", tr("qmComplaintTitle", container.read(localeProvider)))),
      ref_(container, [this] { build(); }) {
  set_name("qm-client-complaint-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void ClientComplaintScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const fw::AsyncValue<QualityComplaint> complaint = ref_.watch(clientComplaintProvider(id_));
  if (!complaint.hasValue()) {
    bar_.setTitle(tr("qmComplaintTitle", language));
    if (complaint.hasError()) {
      logUnlessCancelled("complaint: ", "the complaint did not load", complaint.exception());
      return body_.display(*Gtk::make_managed<QmErrorView>(
          container_, complaint.exception(), [this] { container_.invalidate(clientComplaintProvider(id_)); }));
    }
    return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  bar_.setTitle(complaint.requireValue().number);
  body_.display(complaintView(complaint.requireValue(), language, zone));
}

Gtk::Widget& ClientComplaintScreen::complaintView(const QualityComplaint& complaint, const std::string& language,
                                                  const std::string& zone) {
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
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
  const auto field = [&column, &language](const char* key, const std::optional<std::string>& value) {
    if (value) column.pack_start(*Gtk::make_managed<QmField>(tr(key, language), *value), Gtk::PACK_SHRINK);
  };
  const auto day = [&zone, &language](const std::optional<std::string>& text) {
    return qmShownDay(text, zone, language);
  };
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
