/*
 * Shows the form for a complaint taken by staff and sends it. All widgets are filled and laid out
 * once in the constructor, and their contents are the form's only state until submit() reads them
 * into a draft. submit() runs validate() first, then hands the draft to submit_, which adds the
 * identity, switches showBusy on and off, and reports the new number if the form is still there.
 */
#include "features/quality/staff_complaint_screen.h"

#include <gtkmm/scrolledwindow.h>
#include <text/trimmed_text.h>
#include <ui/centred_column.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/ops_app_bar.h"
#include "data/orgs/org_providers.h"
#include "data/quality/qm_text.h"
#include "data/quality/quality_providers.h"
#include "data/quality/quality_vocabulary.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

// Owns its arguments for as long as the request runs, then reduces the answer to the record's
// number. An answer without a record gives no value, which the submit path treats as a failure.
fw::Task<std::optional<std::string>> recordedNumber(std::shared_ptr<const NcApi> api, std::string orgId,
                                                    StaffComplaintDraft draft, SubmitIdentity identity) {
  fw::Task<std::optional<QualityComplaint>> sending =
      api->recordComplaint(std::move(orgId), std::move(draft), std::move(identity));
  std::optional<QualityComplaint> made = co_await std::move(sending);
  if (!made) co_return std::nullopt;
  co_return made->number;
}

}  // namespace

StaffComplaintScreen::StaffComplaintScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      language_(container.read(localeProvider)),
      bar_(opsAppBar("qm-staff-complaint-bar", tr("qmRecordComplaint", language_))),
      customer_("qm-cp-customer", tr("qmCustomerName", language_), 200, QmTextInput::Lines::one),
      note_("qm-cp-note", tr("qmDeliveryNote", language_), 40, QmTextInput::Lines::one),
      category_("qm-cp-category", tr("qmCategory", language_)),
      channel_("qm-cp-channel", tr("qmChannel", language_)),
      description_("qm-cp-description", tr("qmDescription", language_), 4000, QmTextInput::Lines::area,
                   tr("qmComplaintDescriptionHint", language_)),
      button_("qm-cp-submit", language_),
      submit_(*this, language_, [this](bool busy) { showBusy(busy); }) {
  set_name("qm-staff-complaint-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  for (const std::string& value : complaintCategories())
    category_.addOption(value, qmLabel(complaintCategoryKey, value, language_));
  // Set after the options are added, so that the value is there to select; with both dropdowns
  // preset, validate() has only texts to check.
  category_.setSelected("quality");
  for (const std::string& value : complaintChannels())
    channel_.addOption(value, qmLabel(complaintChannelKey, value, language_));
  channel_.setSelected("phone");
  button_.signal_clicked().connect([this] { submit(); });
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(720, 16);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(16);
  column.set_margin_bottom(32);
  // The order of this list is the order on the screen.
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&customer_, &note_, &category_, &channel_, &description_, &button_})
    column.pack_start(*part, Gtk::PACK_SHRINK);
  scroller.add(column);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(scroller, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
}

StaffComplaintScreen::~StaffComplaintScreen() = default;

// Touches every input as well as the button, so the form cannot be edited between sending and the
// answer.
void StaffComplaintScreen::showBusy(bool busy) {
  for (QmTextInput* input : {&customer_, &note_, &description_}) input->setBusy(busy);
  category_.set_sensitive(!busy);
  channel_.set_sensitive(!busy);
  button_.setBusy(busy);
}

bool StaffComplaintScreen::validate() {
  bool valid = true;
  // Both required inputs are checked even if the first one fails, so that one press marks every
  // gap. With an empty customer and a filled description, the first gets the message, the second
  // has its old one cleared, and the result is false.
  for (QmTextInput* input : {&customer_, &description_}) {
    const bool given = !fw::trimmedText(input->text()).empty();
    input->setError(given ? "" : tr("qmRequired", language_));
    valid = valid && given;
  }
  return valid;
}

void StaffComplaintScreen::submit() {
  // Comes before validation, so a repeated call during sending leaves the error lines as they are.
  if (submit_.busy()) return;
  if (!validate()) return;
  const std::optional<std::string> orgId = container_.read(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) return;
  // The values are matched to the draft's fields by position, and the delivery note comes last
  // here although it is second on the screen. Swapping two texts would still compile.
  StaffComplaintDraft draft{customer_.text(), category_.selected(), channel_.selected(), description_.text(),
                            note_.text()};
  std::shared_ptr<const NcApi> api = container_.read(ncApiProvider);
  // The draft is copied into the sender, and the identity arrives as an argument, so a retry can
  // carry the same one. The empty second callback means that no list is invalidated after a
  // success.
  submit_.run([api, org = *orgId, draft](SubmitIdentity identity) { return recordedNumber(api, org, draft, identity); },
              {},
              [this](const std::string& number) {
                // Shown before closing, while this widget still leads to its window.
                qmSnack(*this, qmFill("qmComplaintCreated", {{"number", number}}, language_));
                closeQualityForm(router_, "/quality");
              });
}

}  // namespace app
