/*
 * Runs a six-stage wizard for installing a tracker, either new or resumed from an id. Every change
 * of state ends in a rebuild through ref_, and build() picks the view: locked, loading, failed, or
 * the current stage with its bottom bar. The input fields belong to the screen and are moved from
 * page to page, so their text survives a change of stage. stage_ runs from 1 to 6, and busy_
 * blocks both navigation and a second request while one is running.
 */
#include "features/devices/installation_wizard_screen.h"

#include <async/spawn.h>
#include <gtkmm/separator.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <algorithm>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "components/theme/ops_dark.h"
#include "data/gps/gps_providers.h"
#include "data/gps/installation_status.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/devices/installation_locked_view.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "installation wizard: ";
constexpr const char* kAccent = "#F79527";
// Indexed by stage minus one, so the order here must follow the stage numbers.
const char* const kStageKeys[] = {"wiStageDevice", "wiStageSim",    "wiStageDetect",
                                  "wiStageConnect", "wiStageVerify", "wiStageFinish"};

}  // namespace

InstallationWizardScreen::InstallationWizardScreen(fw::ProviderContainer& container, fw::Router& router,
                                                   std::optional<std::string> installationId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      installationId_(std::move(installationId)),
      bar_(opsAppBar("wizard-bar", tr("wiTitle", container.read(localeProvider)))),
      backButton_(tr("wiBack", container.read(localeProvider)), fw::ui::ActionButton::Kind::outlined),
      name_("wizard-name", tr("wiDeviceName", container.read(localeProvider))),
      serial_("wizard-serial", tr("wiSerial", container.read(localeProvider))),
      search_("wizard-profile-search", tr("wiProfileSearch", container.read(localeProvider))),
      phone_("wizard-phone", tr("wiPhone", container.read(localeProvider))),
      operator_("wizard-operator", tr("wiOperator", container.read(localeProvider))),
      iccid_("wizard-iccid", tr("wiIccid", container.read(localeProvider))),
      imei_("wizard-imei", tr("wiImei", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  // An empty id is treated as none, which starts a new installation instead of loading one.
  if (installationId_ && installationId_->empty()) installationId_.reset();
  set_name("wizard-screen");
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  opsDark(*this);
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  errorLine_.set_name("wizard-error");
  errorLine_.set_xalign(0.0f);
  errorLine_.set_line_wrap(true);
  // The error line and the back button are shown or hidden by buildBottom(). Without this flag a
  // show_all on a parent, such as the one below, would reveal them regardless.
  errorLine_.set_no_show_all(true);
  applyFixedStyle(errorLine_, "* { color: #F87171; font-size: 13px; }");
  backButton_.set_name("wizard-back");
  backButton_.set_no_show_all(true);
  backButton_.signal_clicked().connect([this] { back(); });
  nextButton_.set_hexpand(true);
  nextButton_.signal_clicked().connect([this] { next(); });
  buttons_.pack_start(backButton_, Gtk::PACK_SHRINK);
  buttons_.pack_start(nextButton_, Gtk::PACK_EXPAND_WIDGET);
  bottom_.set_name("wizard-bottom");
  bottom_.set_margin_start(16);
  bottom_.set_margin_end(16);
  bottom_.set_margin_top(8);
  bottom_.set_margin_bottom(16);
  bottom_.pack_start(errorLine_, Gtk::PACK_SHRINK);
  bottom_.pack_start(buttons_, Gtk::PACK_SHRINK);
  column_.pack_start(stageSlot_, Gtk::PACK_EXPAND_WIDGET);
  column_.pack_start(bottom_, Gtk::PACK_SHRINK);
  search_.setHint("");
  // On stage 1 this rebuild leaves the page in place and only refreshes the profiles, so the
  // search field is not taken out while the user types.
  search_.signalChanged().connect([this] { ref_.rebuild(); });
  phone_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
  phone_.setHint("+212611234567");
  phone_.signalChanged().connect([this] { refreshSimPreview(container_.read(localeProvider)); });
  reply_.set_name("wizard-reply");
  reply_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  reply_.set_left_margin(8);
  reply_.set_right_margin(8);
  reply_.set_top_margin(6);
  reply_.set_bottom_margin(6);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  if (installationId_) {
    // Set before the rebuild below, so that the first view is the loading one and not an empty
    // stage 1.
    loading_ = true;
    fw::spawn(load(this), kLogPrefix);
  }
  ref_.rebuild();
}

// The checks run in order of precedence: permission, loading, failure, then the stages. Permission
// and language are watched, so a change in either brings the screen here again.
void InstallationWizardScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("wiTitle", language));
  if (!ref_.watch(hasOrgPermissionProvider(std::string("gps.devices.manage")))) {
    // No stage has the number 0, so the next buildStage() is sure to lay out a new page after
    // another view took the body.
    builtStage_ = 0;
    return body_.display(installationLockedView("wizard-locked", language));
  }
  if (loading_) {
    builtStage_ = 0;
    auto& view = *Gtk::make_managed<LiveLoading>(container_);
    view.set_name("wizard-loading");
    return body_.display(view);
  }
  if (loadFailed_) {
    builtStage_ = 0;
    auto& failed = *Gtk::make_managed<LiveError>(container_, [this] {
      loadFailed_ = false;
      loading_ = true;
      // The provider may still hold the failure; without the invalidation a retry could get it
      // back at once. The id exists here because only load() sets loadFailed_, and it runs only
      // with an id.
      container_.invalidate(installationDetailProvider(*installationId_));
      ref_.rebuild();
      fw::spawn(load(this), kLogPrefix);
    });
    failed.set_name("wizard-failed");
    return body_.display(failed);
  }
  buildStage(language);
  buildBottom(language);
}

// Lays out a new page when the stage, the language or the presence of an installation changed, and
// on stages 3 to 6 every time. On stages 1 and 2 it otherwise keeps the page and refreshes only
// the parts that vary, so typing is not disturbed.
void InstallationWizardScreen::buildStage(const std::string& language) {
  const bool locked = installation_.has_value();
  // The later stages show what each request brings: they are laid out again at every
  // change, their one field kept.
  if (builtStage_ != stage_ || builtLanguage_ != language || builtLocked_ != locked || stage_ >= 3) {
    builtStage_ = stage_;
    builtLanguage_ = language;
    builtLocked_ = locked;
    builtVehicles_.clear();
    // The fields are the screen's own: they leave the old page before it goes.
    for (Gtk::Widget* field : std::initializer_list<Gtk::Widget*>{&name_, &serial_, &search_, &phone_, &operator_,
                                                                  &iccid_, &imei_, &profiles_, &simPreview_,
                                                                  &vehicles_, &vehiclesFailed_, &reply_})
      if (Gtk::Container* parent = field->get_parent()) parent->remove(*field);
    auto& page = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    page.pack_start(stageBar(language), Gtk::PACK_SHRINK);
    page.pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
    if (stage_ == 1) {
      page.pack_start(deviceStage(language), Gtk::PACK_EXPAND_WIDGET);
    } else if (stage_ == 2) {
      page.pack_start(simStage(language), Gtk::PACK_EXPAND_WIDGET);
    } else if (stage_ == 3 || stage_ == 4) {
      page.pack_start(commandStage(stage_ == 3 ? "check_config" : "set_server", language), Gtk::PACK_EXPAND_WIDGET);
    } else if (stage_ == 5) {
      page.pack_start(verifyStage(language), Gtk::PACK_EXPAND_WIDGET);
    } else {
      page.pack_start(finishStage(language), Gtk::PACK_EXPAND_WIDGET);
    }
    // The column leaves the body while a locked, loading or failed view is shown, and is put back
    // only then.
    if (!column_.get_parent()) body_.display(column_);
    stageSlot_.display(page);
  } else if (!column_.get_parent()) {
    body_.display(column_);
  }
  if (stage_ == 1) refreshProfiles(language);
  if (stage_ == 2) {
    refreshSimPreview(language);
    refreshVehicles(language);
  }
}

// Draws the six numbered steps. At stage 3 the circles 1 to 3 have the accent colour and 4 to 6
// are slate, while only the third label is bold and accented.
Gtk::Widget& InstallationWizardScreen::stageBar(const std::string& language) {
  auto& bar = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  bar.set_name("wizard-stage-bar");
  bar.set_homogeneous(true);
  bar.set_margin_top(12);
  bar.set_margin_bottom(12);
  for (int n = 1; n <= 6; ++n) {
    auto& cell = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    cell.set_name("wizard-stage-" + std::to_string(n) + "-step");
    auto& number = *Gtk::make_managed<Gtk::Label>(std::to_string(n));
    number.set_size_request(26, 26);
    number.set_halign(Gtk::ALIGN_CENTER);
    const bool reached = n <= stage_;
    // A radius of 13 px is half of the 26 px size, which makes the number's background a circle.
    applyFixedStyle(number, std::string("* { color: #FFFFFF; border-radius: 13px; font-size: 12px; font-weight: bold; "
                                        "background-color: ") +
                                (reached ? kAccent : "#334155") + "; }");
    cell.pack_start(number, Gtk::PACK_SHRINK);
    auto& label = *Gtk::make_managed<Gtk::Label>(tr(kStageKeys[n - 1], language));
    label.set_justify(Gtk::JUSTIFY_CENTER);
    label.set_line_wrap(true);
    applyFixedStyle(label, n == stage_ ? std::string("* { color: ") + kAccent + "; font-size: 11px; font-weight: bold; }"
                                       : std::string("* { color: #94A3B8; font-size: 11px; }"));
    cell.pack_start(label, Gtk::PACK_SHRINK);
    bar.pack_start(cell, Gtk::PACK_EXPAND_WIDGET);
  }
  return bar;
}

void InstallationWizardScreen::buildBottom(const std::string& language) {
  errorLine_.set_text(error_.value_or(""));
  errorLine_.set_visible(error_.has_value());
  backButton_.setLabel(tr("wiBack", language));
  backButton_.set_visible(stage_ >= 2);
  backButton_.set_sensitive(!busy_);
  nextButton_.setLabel(tr(stage_ == 6 ? "wiDone" : "wiNext", language));
  nextButton_.setBusy(busy_);
  for (fw::ui::TextField* field : {&name_, &phone_, &operator_, &iccid_, &imei_}) field->set_sensitive(!busy_);
}

// Reads the installation and fills the fields and slots from it. It must be called with
// installationId_ set and loading_ true; it clears loading_ on both outcomes.
fw::Task<void> InstallationWizardScreen::load(InstallationWizardScreen* self) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::ProviderContainer* container = &self->container_;
  const std::string id = *self->installationId_;
  self->error_.reset();
  std::optional<InstallationDetail> detail;
  try {
    fw::Task<InstallationDetail> reading =
        awaitSettled(*container, installationDetailProvider(id), self->lifetime_.cancellable());
    detail = co_await std::move(reading);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the installation did not load", std::current_exception());
  }
  // Checked outside the catch, so that it covers success and failure before self is used again.
  if (!alive) co_return;
  self->loading_ = false;
  if (!detail) {
    self->loadFailed_ = true;
    self->ref_.rebuild();
    co_return;
  }
  const GpsInstallation& installation = detail->installation;
  self->detail_ = detail;
  self->installation_ = installation;
  // The wizard resumes at the stage that matches the saved status; clamping keeps an unexpected
  // number within the six stages.
  self->stage_ = std::clamp(installationStageForStatus(installation.status), 1, 6);
  self->name_.setText(installation.deviceName);
  self->serial_.setText(installation.serialNumber);
  self->phone_.setText(installation.simPhoneNumber);
  self->operator_.setText(installation.simOperator);
  self->iccid_.setText(installation.simIccid);
  self->imei_.setText(installation.simImei);
  self->vehicleId_ = installation.vehicleId.empty() ? std::nullopt : std::optional<std::string>(installation.vehicleId);
  self->profile_ = installation.profile;
  // The first command of each type stands for it; later ones of the same type are older.
  for (const GpsCommand& command : detail->commands) {
    if (command.type != "check_config" && command.type != "set_server") continue;
    CommandSlot& held = self->slotOf(command.type);
    // A filled commandId marks the slot as taken. For check_config c3, set_server c2, check_config
    // c1, the slots get c3 and c2, and c1 is passed over.
    if (!held.commandId.empty()) continue;
    held.rendered = command.renderedCommand;
    held.commandId = command.id;
    held.last = command;
  }
  self->ref_.rebuild();
}

// Clamps the stage to 1 to 6 and rebuilds. It does not check whether the stage may be left; that
// is up to next() and back().
void InstallationWizardScreen::setStage(int stage) {
  stage_ = std::clamp(stage, 1, 6);
  ref_.rebuild();
}

// Checks what the current stage requires before moving on. Stages 3 and 4 may be left without a
// recorded answer.
void InstallationWizardScreen::next() {
  if (busy_) return;
  switch (stage_) {
    case 1: {
      // An existing installation keeps its serial and profile: only the name is asked.
      const bool fresh = !installation_;
      // One message at a time, in the order profile, name, serial; fields holding only blanks
      // count as empty.
      if (fresh && !profile_) return tell("wiProfileRequired");
      if (fw::trimmedText(name_.text().raw()).empty()) return tell("wiNameRequired");
      if (fresh && fw::trimmedText(serial_.text().raw()).empty()) return tell("wiSerialRequired");
      return setStage(2);
    }
    case 2:
      // Stage 2 has to save first, so this coroutine, not the switch, decides about advancing.
      fw::spawn(saveSimAndAdvance(this), kLogPrefix);
      return;
    case 3:
    case 4:
      return setStage(stage_ + 1);
    case 5:
      // Only an active installation passes. Otherwise the button does nothing here, and the user
      // has to verify first.
      if (installation_ && installation_->status == "active") setStage(6);
      return;
    default:
      finish();
  }
}

void InstallationWizardScreen::back() {
  if (busy_ || stage_ < 2) return;
  setStage(stage_ - 1);
}

// Invalidates the organisation's list so that it shows the result, then leaves. With nothing to
// pop, as when the wizard was the first route opened, it goes to the list instead.
void InstallationWizardScreen::finish() {
  container_.invalidate(installationsProvider(container_.read(effectiveOrgIdProvider)));
  if (router_.canPop())
    router_.pop();
  else
    router_.go("/more/installations");
}

// Shows a translated message in the window's snack bar. When no host is found for the screen, the
// message is dropped.
void InstallationWizardScreen::tell(const std::string& key) {
  if (auto* host = fw::ui::WindowHost::of(*this)) host->snackBars().showMessage(tr(key, container_.read(localeProvider)));
}

}  // namespace app
