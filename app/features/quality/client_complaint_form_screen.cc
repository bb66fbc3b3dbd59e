/*
 * Lets a customer write a complaint and file it, tied either to a picked delivery or to a typed
 * delivery note number. The choices live in category_ and chosen_; the handlers change these and
 * ask for a rebuild, and build() then brings chips, picker and note field into line with them.
 * drawing_ keeps those updates from being taken for user input. submit() checks the description,
 * makes a draft and hands it to submit_, which reports its busy state through showBusy().
 */
#include "features/quality/client_complaint_form_screen.h"

#include <gtkmm/scrolledwindow.h>
#include <text/trimmed_text.h>
#include <ui/centred_column.h>
#include <ui/chip.h>
#include <ui/dropdown.h>
#include <ui/release_child.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/ops_app_bar.h"
#include "data/orgs/org_providers.h"
#include "data/quality/qm_text.h"
#include "data/quality/quality_providers.h"
#include "data/quality/quality_vocabulary.h"
#include "features/quality/qm_widgets.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

// Reduces the filed complaint to its number, the only part the success message needs, and passes a
// missing complaint on as none. The arguments are taken by value so that they live in the
// coroutine's frame.
fw::Task<std::optional<std::string>> filedNumber(std::shared_ptr<const NcApi> api, ClientComplaintDraft draft,
                                                 SubmitIdentity identity) {
  fw::Task<std::optional<QualityComplaint>> sending = api->fileClientComplaint(std::move(draft), std::move(identity));
  std::optional<QualityComplaint> made = co_await std::move(sending);
  if (!made) co_return std::nullopt;
  co_return made->number;
}

std::string deliveryLabel(const ClientDeliveryChoice& choice, const std::string& zone, const std::string& language) {
  std::string label =
      qmFill("qmDeliveryLabel", {{"order", choice.orderNumber}, {"n", std::to_string(choice.tripNumber)}}, language);
  if (choice.time) {
    // The time is converted to UTC text first, so 14:05 at +01:00 is passed as 13:05 with a "Z",
    // and the zone argument then settles the day.
    const std::optional<std::string> day =
        qmShownDay(choice.time->to_utc().format("%Y-%m-%dT%H:%M:%SZ").raw(), zone, language);
    if (day) label += " · " + *day;
  }
  return label;
}

// Compares ids only, position by position, so the same trips in another order count as a change.
bool sameTrips(const std::vector<ClientDeliveryChoice>& a, const std::vector<ClientDeliveryChoice>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].tripId != b[i].tripId || a[i].requestId != b[i].requestId) return false;
  return true;
}

}  // namespace

// language_ is declared before the bar, inputs and button because their initialisers read it. ref_
// comes last, after all that build() touches.
ClientComplaintFormScreen::ClientComplaintFormScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      language_(container.read(localeProvider)),
      bar_(opsAppBar("qm-client-form-bar", tr("qmNewComplaint", language_))),
      note_("qm-client-note", tr("qmDeliveryNote", language_), 40, QmTextInput::Lines::one),
      description_("qm-client-description", tr("qmDescription", language_), 4000, QmTextInput::Lines::area,
                   tr("qmClientDescriptionHint", language_)),
      button_("qm-client-submit", language_),
      submit_(*this, language_, [this](bool busy) { showBusy(busy); }),
      ref_(container, [this] { build(); }) {
  set_name("qm-client-form-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  categoryCaption_.set_text(tr("qmCategory", language_));
  categoryCaption_.set_xalign(0.0f);
  categories_.set_homogeneous(false);
  for (const std::string& value : complaintCategories()) {
    auto* chip = Gtk::make_managed<fw::ui::Chip>(qmLabel(complaintCategoryKey, value, language_));
    chip->set_name("qm-client-cat-" + value);
    chip->signal_toggled().connect([this, value] {
      // Ignores toggles caused by build(). A tap on the chip already chosen sets the same
      // category, and the rebuild selects it again, so a category stays chosen.
      if (drawing_) return;
      category_ = value;
      ref_.rebuild();
    });
    categoryChips_[value] = chip;
    categories_.pack_start(*chip, Gtk::PACK_SHRINK);
  }
  // Keeps a show_all from above from revealing the note while a delivery is picked.
  // show_all_children() below passes it by too, hence the separate show().
  note_.set_no_show_all(true);
  button_.signal_clicked().connect([this] { submit(); });
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(720, 16);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(16);
  column.set_margin_bottom(32);
  column.pack_start(categoryCaption_, Gtk::PACK_SHRINK);
  column.pack_start(categories_, Gtk::PACK_SHRINK);
  column.pack_start(pickerSlot_, Gtk::PACK_SHRINK);
  column.pack_start(note_, Gtk::PACK_SHRINK);
  column.pack_start(description_, Gtk::PACK_SHRINK);
  column.pack_start(button_, Gtk::PACK_SHRINK);
  scroller.add(column);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(scroller, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  note_.show();
  ref_.rebuild();
}

ClientComplaintFormScreen::~ClientComplaintFormScreen() = default;

void ClientComplaintFormScreen::build() {
  ref_.watch(localeProvider);
  drawing_ = true;
  for (auto& [value, chip] : categoryChips_) chip->setSelected(value == category_);
  const fw::AsyncValue<std::vector<ClientDeliveryChoice>> deliveries = ref_.watch(clientComplaintDeliveriesProvider);
  std::vector<ClientDeliveryChoice> shown;
  if (deliveries.hasValue()) shown = deliveries.requireValue();
  // The picker is replaced only when the trips differ, so a rebuild after a chip tap keeps the
  // same widget.
  if (!picker_ || !sameTrips(shown, deliveries_)) showPicker(shown);
  if (picker_) picker_->setSelected(chosen_ ? chosen_->tripId : "");
  note_.set_visible(!chosen_);
  drawing_ = false;
}

void ClientComplaintFormScreen::showPicker(const std::vector<ClientDeliveryChoice>& deliveries) {
  deliveries_ = deliveries;
  fw::ui::releaseChildren(pickerSlot_);
  picker_ = nullptr;
  if (deliveries.empty()) {
    // Without deliveries there is no picker to undo a choice with, so the choice is dropped and
    // build() shows the note again.
    chosen_.reset();
    return;
  }
  const std::string zone = container_.read(orgTimezoneProvider);
  picker_ = Gtk::make_managed<fw::ui::Dropdown>("qm-client-delivery", tr("qmPickDelivery", language_));
  picker_->addOption("", tr("qmNoDelivery", language_));
  for (const ClientDeliveryChoice& choice : deliveries)
    picker_->addOption(choice.tripId, deliveryLabel(choice, zone, language_));
  picker_->signalChanged().connect([this] {
    if (!drawing_) pickDelivery(picker_->selected());
  });
  // A list that arrives during sending gets a new picker, which must start disabled like the other
  // inputs.
  picker_->set_sensitive(!busy_);
  pickerSlot_.pack_start(*picker_, Gtk::PACK_SHRINK);
  pickerSlot_.show_all();
}

void ClientComplaintFormScreen::pickDelivery(const std::string& tripId) {
  // Cleared first, so an empty or unknown id ends as no delivery. The choice is stored as a copy
  // and does not depend on deliveries_ staying the same.
  chosen_.reset();
  for (const ClientDeliveryChoice& choice : deliveries_)
    if (!tripId.empty() && choice.tripId == tripId) {
      chosen_ = choice;
      break;
    }
  ref_.rebuild();
}

void ClientComplaintFormScreen::showBusy(bool busy) {
  busy_ = busy;
  categories_.set_sensitive(!busy);
  if (picker_) picker_->set_sensitive(!busy);
  note_.setBusy(busy);
  description_.setBusy(busy);
  button_.setBusy(busy);
}

void ClientComplaintFormScreen::submit() {
  if (submit_.busy()) return;
  // Trimming serves the check alone: a description of spaces is refused, but an accepted one is
  // sent as typed.
  const bool described = !fw::trimmedText(description_.text()).empty();
  description_.setError(described ? "" : tr("qmRequired", language_));
  if (!described) return;
  ClientComplaintDraft draft{category_, description_.text(), std::nullopt, std::nullopt, std::nullopt};
  // A picked delivery wins over the note: text typed earlier stays in the hidden field and is not
  // sent.
  if (chosen_) {
    draft.requestId = chosen_->requestId;
    draft.tripId = chosen_->tripId;
  } else {
    draft.deliveryNoteNumber = note_.text();
  }
  std::shared_ptr<const NcApi> api = container_.read(ncApiProvider);
  fw::ProviderContainer* container = &container_;
  // The first two callbacks capture no screen, only the api, the draft and the container; the last
  // one uses the screen for its message and for closing. The draft is copied on each call, so a
  // repeated call would send the same content.
  submit_.run([api, draft](SubmitIdentity identity) { return filedNumber(api, draft, identity); },
              [container] { container->invalidate(clientComplaintsProvider); },
              [this](const std::string& number) {
                qmSnack(*this, qmFill("qmComplaintSent", {{"number", number}}, language_));
                closeQualityForm(router_, "/client/complaints");
              });
}

}  // namespace app
