/*
 * Shows the form for a new non-conformity and sends it. The constructor lays out the widgets once;
 * afterwards build() only marks the current source and severity, and runs again when a severity is
 * picked or a watched provider changes. submit() checks the description, gathers a draft and
 * passes it to submit_, which supplies the identity, drives showBusy and calls back on success.
 * The drawing_ flag separates changes made by build() from those made by the user.
 */
#include "features/quality/report_nc_screen.h"

#include <gtkmm/scrolledwindow.h>
#include <text/trimmed_text.h>
#include <ui/centred_column.h>
#include <ui/chip.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/more_details.h"
#include "components/ops_app_bar.h"
#include "data/orgs/org_providers.h"
#include "data/quality/qm_text.h"
#include "data/quality/quality_providers.h"
#include "data/quality/quality_vocabulary.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

// The parameters are taken by value because a coroutine keeps them in its frame: references could
// dangle once the caller returns while the request is under way. The shared pointer likewise holds
// the api until the answer arrives.
fw::Task<std::optional<std::string>> reportedNumber(std::shared_ptr<const NcApi> api, std::string orgId, NcDraft draft,
                                                    SubmitIdentity identity) {
  fw::Task<std::optional<NonConformity>> sending =
      api->reportNonConformity(std::move(orgId), std::move(draft), std::move(identity));
  std::optional<NonConformity> made = co_await std::move(sending);
  if (!made) co_return std::nullopt;
  co_return made->number;
}

}  // namespace

std::string defaultNcSource(fw::ProviderContainer& container) {
  // One of the three permissions is enough, and the search stops at the first one held.
  for (const char* permission : {"deliveries.load", "plant.read", "lab.read"})
    if (container.read(hasOrgPermissionProvider(permission))) return "load";
  return "other";
}

ReportNcScreen::ReportNcScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      language_(container.read(localeProvider)),
      bar_(opsAppBar("qm-report-nc-bar", tr("qmReportNc", language_))),
      description_("qm-nc-description", tr("qmDescription", language_), 4000, QmTextInput::Lines::area,
                   tr("qmNcDescriptionHint", language_)),
      source_("qm-nc-source", tr("qmSource", language_)),
      note_("qm-nc-note", tr("qmDeliveryNote", language_), 40, QmTextInput::Lines::one),
      button_("qm-nc-submit", language_),
      submit_(*this, language_, [this](bool busy) { showBusy(busy); }),
      ref_(container, [this] { build(); }) {
  set_name("qm-report-nc-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  for (const std::string& value : ncSources()) source_.addOption(value, qmLabel(ncSourceKey, value, language_));
  source_.signalChanged().connect([this] {
    // Only a user's choice is stored. If the selection made by build() were stored too, the
    // default would be fixed as though it had been picked.
    if (!drawing_) chosenSource_ = source_.selected();
  });
  severityCaption_.set_text(tr("qmSeverity", language_));
  severityCaption_.set_xalign(0.0f);
  severityCaption_.set_margin_top(8);
  for (const std::string& value : ncSeverities()) {
    auto* chip = Gtk::make_managed<fw::ui::Chip>(qmLabel(ncSeverityKey, value, language_));
    chip->set_name("qm-nc-severity-" + value);
    chip->signal_toggled().connect([this, value] {
      // Without the guard, the marks set by build() could come back as picks and start another
      // rebuild.
      if (!drawing_) pickSeverity(value);
    });
    severityChips_[value] = chip;
    severities_.pack_start(*chip, Gtk::PACK_SHRINK);
  }
  details_ = Gtk::make_managed<MoreDetails>(
      tr("moreDetails", language_), std::vector<Gtk::Widget*>{&source_, &severityCaption_, &severities_, &note_});
  details_->set_name("qm-nc-details");
  button_.signal_clicked().connect([this] { submit(); });

  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(720, 16);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(16);
  column.set_margin_bottom(32);
  column.pack_start(description_, Gtk::PACK_SHRINK);
  column.pack_start(*details_, Gtk::PACK_SHRINK);
  column.pack_start(button_, Gtk::PACK_SHRINK);
  scroller.add(column);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(scroller, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Comes last because build() needs the options and chips to exist.
  ref_.rebuild();
}

ReportNcScreen::~ReportNcScreen() = default;

void ReportNcScreen::build() {
  ref_.watch(localeProvider);
  drawing_ = true;
  source_.setSelected(source());
  // Marks one chip and clears the others, which makes the chips act as a single choice: picking a
  // second severity unmarks the first, and toggling the current one marks it again.
  for (auto& [value, chip] : severityChips_) chip->setSelected(value == severity_);
  drawing_ = false;
}

std::string ReportNcScreen::source() const { return chosenSource_.value_or(defaultNcSource(container_)); }

void ReportNcScreen::pickSeverity(const std::string& severity) {
  severity_ = severity;
  ref_.rebuild();
}

// The bar is left alone, so the user can still go back while the report is being sent.
void ReportNcScreen::showBusy(bool busy) {
  description_.setBusy(busy);
  note_.setBusy(busy);
  source_.set_sensitive(!busy);
  severities_.set_sensitive(!busy);
  button_.setBusy(busy);
}

void ReportNcScreen::submit() {
  if (submit_.busy()) return;
  // Trimming serves the check only: a description of three spaces is refused, while an accepted
  // one is sent just as typed.
  const bool described = !fw::trimmedText(description_.text()).empty();
  description_.setError(described ? "" : tr("qmRequired", language_));
  if (!described) return;
  const std::optional<std::string> orgId = container_.read(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) return;
  NcDraft draft{source(), severity_, description_.text(), note_.text()};
  std::shared_ptr<const NcApi> api = container_.read(ncApiProvider);
  // The second callback may run after this screen has gone, so it captures the container, which
  // outlives the screen, and not this.
  fw::ProviderContainer* container = &container_;
  // The sender owns copies of all it needs, so later edits to the form do not reach a draft
  // already handed over.
  submit_.run([api, org = *orgId, draft](SubmitIdentity identity) { return reportedNumber(api, org, draft, identity); },
              [container] { container->invalidate(nonConformitiesProvider); },
              [this](const std::string& number) {
                // The message goes first because qmSnack finds the window through this widget,
                // which closing may take out of it.
                qmSnack(*this, qmFill("qmNcCreated", {{"number", number}}, language_));
                closeQualityForm(router_, "/quality");
              });
}

}  // namespace app
