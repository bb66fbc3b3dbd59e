/*
 * Links a user to a driver record, either one picked from a searchable list or one newly created,
 * and then invites that driver by the user's email. Both paths ask first, set the busy flag,
 * rebuild, await the request and end in finish or fail. The work runs in static coroutines that
 * hold a lifetime token, because the sheet can close while they wait. The list is rebuilt from the
 * drivers provider, the search text and the busy flag.
 */
#include "features/admin/driver_link_sheet.h"

#include <async/completer.h>
#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <text/filled_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/progress_line.h>
#include <ui/snack_bar_host.h>
#include <ui/window_host.h>

#include "base/api/api_failure.h"
#include "base/api/guard_api.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/ops_chip.h"
#include "components/ops_palette.h"
#include "components/role_aware_error.h"
#include "data/admin/driver_options.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/fleet_writes.h"
#include "features/admin/admin_dialogs.h"
#include "features/admin/admin_glyphs.h"
#include "features/admin/admin_widgets.h"
#include "features/admin/driver_name_dialog.h"

namespace app {

namespace {

constexpr fw::ui::Color kOrange = fw::ui::Color::rgb(0xEA580C);

fw::Task<std::any> askName(Gtk::Widget& context, const std::string& language, const std::string& prefill) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("name asked outside a window");
  auto& dialog = *Gtk::make_managed<DriverNameDialog>(tr("driverLinkNew", language), tr("driverLinkName", language),
                                                      prefill, tr("cancel", language), tr("supConfirm", language));
  fw::Completer<std::any> answered;
  // The completer is captured by value, so the handler and this coroutine work on the same answer;
  // only the first close counts.
  dialog.signalClosed().connect([answered](const std::any& value) mutable {
    if (!answered.isCompleted()) answered.complete(value);
  });
  host->openModal(dialog);
  co_return co_await answered.wait();
}

// The sheet's reader is touched after the creation only while the sheet is still there.
fw::Task<void> createAndInvite(fw::Task<Driver> creation, fw::Ref* ref, fw::LifetimeToken alive, std::string email) {
  Driver driver = co_await std::move(creation);
  // `ref` points into the sheet, so the token is tested before it is used. The throw ends the
  // chain ahead of the invitation and lands in createNew's catch block, which logs it.
  if (!alive) throw std::logic_error("the sheet closed before the driver was linked");
  fw::Task<DriverInviteResult> invitation = inviteDriver(*ref, driver.id, std::move(email));
  co_await std::move(invitation);
}

}  // namespace

DriverLinkSheet::DriverLinkSheet(fw::ProviderContainer& container, std::string orgId, AdminUser user)
    : OpsSheet(container, tr("driverLinkTitle", container.read(localeProvider)), {}),
      container_(container),
      orgId_(std::move(orgId)),
      user_(std::move(user)),
      createButton_({}, fw::ui::ActionButton::Kind::outlined, admin_glyphs::userPlus),
      ref_(container, [this] { build(); }) {
  email_.set_text(user_.email);
  email_.set_xalign(0.0f);
  applyFixedStyle(email_, "* { color: " + OpsPalette::muted.css() + "; }");
  search_.set_name("driver-link-search");
  // The search text is not a provider value, so a change to it has to call build directly.
  search_.signal_search_changed().connect([this] { build(); });
  createButton_.set_name("driver-new");
  createButton_.signal_clicked().connect([this] { fw::spawn(createNew(this, lifetime_.token()), "worker link: "); });
  addChild(email_);
  addChild(search_);
  addChild(options_);
  addChild(createButton_);
  show_all_children();
  // The first build comes last, when the fields it fills are already in place.
  ref_.rebuild();
}

// Replaces only what options_ shows and updates the other widgets in place, so typed search text
// survives a rebuild. It has to run after each change of busy_, since that flag is read only here
// and in optionRow.
void DriverLinkSheet::build() {
  language_ = ref_.watch(localeProvider);
  search_.set_placeholder_text(tr("driverLinkSearch", language_));
  createButton_.setLabel(tr("driverLinkNew", language_));
  createButton_.set_sensitive(!busy_);
  const auto drivers = ref_.watch(driversProvider(orgId_));
  // Errors are tested before values, so an error is shown even if the state also holds drivers.
  // The retry invalidates the provider that is watched above.
  if (drivers.hasError()) {
    return options_.display(*Gtk::make_managed<RoleAwareError>(
        container_, drivers.exception(), [this] { container_.invalidate(driversProvider(orgId_)); }));
  }
  if (!drivers.hasValue()) return options_.display(*Gtk::make_managed<fw::ui::ProgressLine>(), false);
  const auto options = driverOptionsFor(user_, drivers.requireValue(), search_.get_text().raw());
  if (options.empty()) {
    auto& none = *Gtk::make_managed<Gtk::Label>(tr("driverLinkNone", language_));
    none.set_name("driver-link-none");
    applyFixedStyle(none, "* { color: " + OpsPalette::muted.css() + "; }");
    return options_.display(none, false);
  }
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  for (const auto& driver : options) column.pack_start(optionRow(driver, language_), Gtk::PACK_SHRINK);
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The list takes its natural height up to 340 pixels: 120 pixels of rows need no scrolling,
  // while 600 pixels of rows show 340 and scroll.
  scroller.set_propagate_natural_height(true);
  scroller.set_max_content_height(340);
  scroller.add(column);
  options_.display(scroller, false);
}

Gtk::Widget& DriverLinkSheet::optionRow(const Driver& driver, const std::string& language) {
  auto& row = *Gtk::make_managed<Gtk::Button>();
  row.set_name("driver-option-" + driver.id);
  row.set_relief(Gtk::RELIEF_NONE);
  row.set_sensitive(!busy_);
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  line.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::truck), Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto& name = *Gtk::make_managed<Gtk::Label>(driver.name);
  name.set_xalign(0.0f);
  texts.pack_start(name, Gtk::PACK_SHRINK);
  if (driver.phone) {
    auto& phone = *Gtk::make_managed<Gtk::Label>(isolateLeftToRight(*driver.phone));
    phone.set_xalign(0.0f);
    applyFixedStyle(phone, "* { color: " + OpsPalette::muted.css() + "; }");
    texts.pack_start(phone, Gtk::PACK_SHRINK);
  }
  line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  if (driverMatchesUser(driver, user_)) {
    auto& chip = *Gtk::make_managed<OpsChip>(tr("driverLinkSuggested", language), kOrange);
    chip.set_name("driver-suggested-" + driver.id);
    line.pack_end(chip, Gtk::PACK_SHRINK);
  }
  row.add(line);
  // The driver is captured by value because the reference ends with build's local list. link takes
  // its own copy too, as it rebuilds the rows while it is still running.
  row.signal_clicked().connect([this, driver] { fw::spawn(link(this, lifetime_.token(), driver), "worker link: "); });
  return row;
}

void DriverLinkSheet::finish(fw::ui::SnackBarHost* bar, const std::string& language) {
  container_.invalidate(driversProvider(orgId_));
  // Closing can end the sheet's life, so the provider is invalidated before it and only the
  // parameters are used after it.
  admin_dialogs::closeEnclosing(*this);
  if (bar) bar->showMessage(tr("driverLinked", language));
}

void DriverLinkSheet::fail(fw::ui::SnackBarHost* bar, const std::string& language, const std::exception_ptr& error) {
  // Cleared before the rebuild, so that the rows and the create button become usable again for
  // another try.
  busy_ = false;
  build();
  if (bar) bar->showMessage(failureText(language, error, "usersSaveFailed"));
}

fw::Task<void> DriverLinkSheet::link(DriverLinkSheet* self, fw::LifetimeToken alive, Driver driver) {
  // Copied up front, so the texts keep one language across the waits.
  const std::string language = self->language_;
  const std::string question =
      fw::filled(fw::filled(tr("driverLinkConfirm", language), "{email}", self->user_.email), "{name}", driver.name);
  fw::Task<bool> asked = admin_dialogs::confirm(*self, question, tr("cancel", language), tr("supConfirm", language),
                                                "driver-link-confirm");
  const bool confirmed = co_await std::move(asked);
  // The sheet may have closed while the question was open, so the token is tested before `self` is
  // touched again.
  if (!confirmed || !alive) co_return;
  // Looked up while the sheet is still in its window, because finish shows its message after
  // closing it.
  fw::ui::SnackBarHost* bar = admin_dialogs::messageBarOf(*self);
  self->busy_ = true;
  self->build();
  std::exception_ptr failure;
  try {
    fw::Task<DriverInviteResult> invitation = guardApi(inviteDriver(self->ref_, driver.id, self->user_.email));
    co_await std::move(invitation);
  } catch (...) {
    // The error is kept and logged here, but handled only after the token test below, since fail
    // works on the sheet.
    failure = std::current_exception();
    logUnlessCancelled("worker link: ", "the driver was not linked", failure);
  }
  if (!alive) co_return;
  if (failure) co_return self->fail(bar, language, failure);
  self->finish(bar, language);
}

fw::Task<void> DriverLinkSheet::createNew(DriverLinkSheet* self, fw::LifetimeToken alive) {
  const std::string language = self->language_;
  const std::string display = self->user_.displayName();
  // A display name that is just the email leaves the field empty, so the address is not offered as
  // a name; a user shown as "Sam" gets "Sam" filled in.
  const std::string prefill = display == self->user_.email ? std::string() : display;
  fw::Task<std::any> asked = askName(*self, language, prefill);
  const std::any answer = co_await std::move(asked);
  // The pointer form of any_cast gives null instead of throwing when the dialog closed without a
  // string. That case and an empty name both end here with nothing created.
  const auto* name = std::any_cast<std::string>(&answer);
  if (!name || name->empty() || !alive) co_return;
  fw::ui::SnackBarHost* bar = admin_dialogs::messageBarOf(*self);
  self->busy_ = true;
  self->build();
  std::exception_ptr failure;
  try {
    fw::Task<Driver> creation = createDriver(self->ref_, *name, self->orgId_, self->user_.phone);
    // Creation and invitation are guarded as one task, so a failure in either reaches the same
    // catch block. The token goes along because the sheet may close between the two steps.
    fw::Task<void> both = guardApi(createAndInvite(std::move(creation), &self->ref_, alive, self->user_.email));
    co_await std::move(both);
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled("worker link: ", "no driver was created and linked", failure);
  }
  if (!alive) co_return;
  if (failure) co_return self->fail(bar, language, failure);
  self->finish(bar, language);
}

}  // namespace app
