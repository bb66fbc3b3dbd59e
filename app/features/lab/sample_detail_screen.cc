/*
 * Shows one lab sample from a watched provider and refreshes it by invalidating that provider
 * instead of editing widgets. build picks what to show, and showDetail lays a loaded sample out as
 * one column. A tap on a specimen goes through enter to entering, which waits for the dialog and
 * invalidates the sample after a save; pulling the list runs refresh. Both coroutines are static
 * and take the screen as a pointer, so what they touch after a wait has to allow for the screen
 * being gone.
 */
#include "features/lab/sample_detail_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/lucide.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/pull_list.h"
#include "data/lab/lab_providers.h"
#include "data/lab/qc_text.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/lab/lab_bench_texts.h"
#include "features/lab/lab_card.h"
#include "features/lab/qc_conformity_chip.h"
#include "features/lab/qc_load_failed_view.h"
#include "features/lab/specimen_result_dialog.h"
#include "features/lab/time_limit_card.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "sample detail: ";
constexpr const char* kRed = "color: #DC2626;";

void heading(Gtk::Box& column, const std::string& name, const std::string& text) {
  auto& label = labText(text, "font-weight: 800; font-size: 13px; opacity: 0.8;");
  label.set_name(name);
  label.set_margin_top(8);
  column.pack_start(label, Gtk::PACK_SHRINK);
}

}  // namespace

SampleDetailScreen::SampleDetailScreen(fw::ProviderContainer& container, fw::Router& router, std::string sampleId)
    : RecordDetailFrame(
          container, router, "qc-sample-screen",
          *Gtk::make_managed<fw::ui::AppBar>("qc-sample-bar", tr("qcSample", container.read(localeProvider)),
                                             tr("routeBack", container.read(localeProvider)))),
      sampleId_(std::move(sampleId)) {
  // Called here and not from the base constructor, where sampleId_ would not exist yet and a
  // virtual call would not reach this class's build.
  start();
}

void SampleDetailScreen::build() {
  // Watched, not read, so that a change of language, permission or sample builds the screen again.
  const std::string language = ref_.watch(localeProvider);
  const bool mayManage = ref_.watch(hasOrgPermissionProvider("lab.manage"));
  const auto detail = ref_.watch(labSampleProvider(sampleId_));
  // Null means there is no record to draw and the frame has dealt with the state itself. The
  // failure factory borrows language by reference and so must run within this call; the retry
  // callback lives longer and captures only the screen.
  const SampleDetail* shown = recordToShow<SampleDetail>(
      detail, tr("qcSample", language), [](const SampleDetail& loaded) { return loaded.sample.number; },
      [this, &language]() -> Gtk::Widget& {
        fw::debugLog(kLogPrefix, "the sample did not load");
        return *Gtk::make_managed<QcLoadFailedView>(language,
                                                    [this] { container_.invalidate(labSampleProvider(sampleId_)); });
      },
      LaterFailure::replacesRecord);
  if (shown) showDetail(*shown, mayManage, language);
}

void SampleDetailScreen::showDetail(const SampleDetail& detail, bool mayManage, const std::string& language) {
  const LabSample& sample = detail.sample;
  auto& column = labColumn();
  // A sample without a mix leaves both values empty, and dotJoined then skips them, so the card
  // shows just the delivery note number with no stray separators.
  const std::optional<std::string> mixCode = sample.mix ? std::optional(sample.mix->code) : std::nullopt;
  const std::optional<std::string> strengthClass = sample.mix ? sample.mix->strengthClass : std::nullopt;
  column.pack_start(
      labCard("qc-sample-card", nullptr, dotJoined({mixCode, strengthClass, sample.deliveryNoteNumber}),
              {{dotJoined({tr(labLocationKey(sample.location), language),
                           qcDate(sample.sampledAt, container_.read(orgTimezoneProvider)), sample.sampledByName}),
                ""}},
              Gtk::make_managed<QcConformityChip>(sample.conformity, language)),
      Gtk::PACK_SHRINK);
  if (sample.ncId) {
    auto& nc = labText(tr("qcNcOpened", language), std::string("font-weight: 800; ") + kRed);
    nc.set_name("qc-sample-nc");
    column.pack_start(nc, Gtk::PACK_SHRINK);
  }
  heading(column, "qc-section-fresh", tr("qcFreshTest", language));
  if (detail.freshTests.empty()) {
    auto& none = labText(tr("qcNoFreshTest", language), "opacity: 0.8;");
    none.set_name("qc-no-fresh-test");
    column.pack_start(none, Gtk::PACK_SHRINK);
  }
  // Fresh tests are named by position, qc-fresh-0, qc-fresh-1 and so on, while specimens below are
  // named by their id.
  int n = 0;
  for (const FreshTest& test : detail.freshTests) {
    std::vector<LabCardLine> failures;
    for (const LabFailureField& failure : test.failures) failures.push_back({failureLine(failure, language), kRed});
    column.pack_start(labCard("qc-fresh-" + std::to_string(n++), nullptr, freshLine(test, language), failures,
                              Gtk::make_managed<QcConformityChip>(test.conformity, language)),
                      Gtk::PACK_SHRINK);
  }
  heading(column, "qc-section-specimens", tr("qcSpecimens", language));
  auto& strength = labText(strengthLine(detail.evaluation.strength, language), "font-size: 13px;");
  strength.set_name("qc-strength-line");
  column.pack_start(strength, Gtk::PACK_SHRINK);
  for (const Specimen& specimen : detail.specimens) {
    // An empty function makes a card without a tap action. The specimen is captured by value
    // because the callback outlives this call and the detail it was given.
    std::function<void()> tap;
    if (mayManage && specimen.awaitsResult()) tap = [this, specimen] { enter(specimen); };
    column.pack_start(
        labCard("qc-specimen-" + specimen.id,
                &labGlyph(specimen.kind == "cylinder" ? fw::ui::lucide::circle : fw::ui::lucide::package),
                specimenTitle(specimen, language),
                {{specimenSubtitle(specimen, mayManage, container_.read(orgTimezoneProvider), language), ""}},
                Gtk::make_managed<QcConformityChip>(specimen.conformity, language), std::move(tap)),
        Gtk::PACK_SHRINK);
  }
  body_.display(pullList("qc-sample-list", column, [this] { fw::spawn(refresh(this), kLogPrefix); }));
}

void SampleDetailScreen::enter(const Specimen& specimen) {
  // The token is taken while the screen certainly exists, so entering can test it after the dialog
  // closes.
  fw::spawn(entering(this, lifetime_.token(), specimen), kLogPrefix);
}

fw::Task<void> SampleDetailScreen::entering(SampleDetailScreen* self, fw::LifetimeToken alive, Specimen specimen) {
  fw::ProviderContainer* container = &self->container_;
  fw::Task<bool> entered = enterSpecimenResult(*self, *container, std::move(specimen));
  const bool saved = co_await std::move(entered);
  // The token is tested before self is used again, since the screen may have been destroyed while
  // the dialog was open. A cancelled dialog changes nothing, so it causes no reload.
  if (!alive || !saved) co_return;
  container->invalidate(labSampleProvider(self->sampleId_));
}

fw::Task<void> SampleDetailScreen::refresh(SampleDetailScreen* self) {
  fw::ProviderContainer* container = &self->container_;
  // Invalidated before the wait, so that the pull ends with the new answer and not with the value
  // already loaded.
  container->invalidate(labSampleProvider(self->sampleId_));
  try {
    // The wait is tied to the screen's lifetime and can end by cancellation, which is why the
    // handler below uses nothing of self.
    fw::Task<SampleDetail> settled =
        awaitSettled(*container, labSampleProvider(self->sampleId_), self->lifetime_.cancellable());
    co_await std::move(settled);
  } catch (...) {
    // the screen shows the failure through the provider's state
    logUnlessCancelled(kLogPrefix, "the sample was not refreshed", std::current_exception());
  }
}

}  // namespace app
