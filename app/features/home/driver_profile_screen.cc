/*
 * Shows the signed-in driver's record as one of four views: loading, error, no record, or the
 * cards. Each build reads the language, the e-mail and the record, picks a view and hands it to
 * place, which swaps it into the slot. The shown fields remember what the current view was made
 * from, and build returns early when none of it has changed, so the cards are not remade and do
 * not rise in again.
 */
#include "features/home/driver_profile_screen.h"

#include <gtkmm/label.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/card.h>
#include <ui/release_child.h>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/avatar_identity.h"
#include "components/btp_eyebrow.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/rise_in.h"
#include "components/role_aware_error.h"
#include "components/theme/kavri_colors.h"
#include "data/auth/auth_provider.h"
#include "data/driver_live/driver_live_providers.h"
#include "data/fleet/truck_label.h"
#include "features/home/assigned_vehicle_row.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr std::chrono::milliseconds kVehicleDelay{80};
// The cards are white on every theme, so their text is dark on every theme.
const std::string kCardText = "* { color: #0F172A; }";

// A white card with a border, corners of 16 and a faint shadow.
fw::ui::Card* whiteCard(const std::string& name, Gtk::Orientation orientation) {
  // Managed: the container that takes the card deletes it with itself, so a caller has to pack
  // what it gets back.
  auto* card = Gtk::make_managed<fw::ui::Card>(orientation, 12);
  card->set_name(name);
  applyFixedStyle(*card,
                  "* { background-color: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 16px; "
                  "box-shadow: 0 1px 3px rgba(15, 23, 42, 0.06); padding: 14px; }");
  return card;
}

Gtk::Widget* identityCard(const std::string& nameLine, const std::string& language) {
  auto* card = whiteCard("driver-profile-identity", Gtk::ORIENTATION_HORIZONTAL);
  auto* avatar = Gtk::make_managed<Gtk::Label>(avatarLetter(nameLine));
  avatar->set_name("driver-profile-avatar");
  avatar->set_size_request(DriverProfileScreen::kAvatar, DriverProfileScreen::kAvatar);
  avatar->set_valign(Gtk::ALIGN_CENTER);
  // A radius of 24 is half of kAvatar (48), which makes the square a circle; the two have to
  // change together.
  applyFixedStyle(*avatar, "* { color: " + KavriColors::white.css() +
                               "; background-color: " + KavriColors::accentOrange.css() +
                               "; border-radius: 24px; font-size: 18pt; "
                               "font-weight: 800; }");
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  texts->set_valign(Gtk::ALIGN_CENTER);
  texts->pack_start(*Gtk::make_managed<BtpEyebrow>(tr("moreDriver", language)), Gtk::PACK_SHRINK);
  auto* name = Gtk::make_managed<Gtk::Label>(nameLine);
  name->set_name("driver-profile-name");
  name->set_halign(Gtk::ALIGN_START);
  name->set_ellipsize(Pango::ELLIPSIZE_END);
  name->get_style_context()->add_class("title-medium");
  applyFixedStyle(*name, kCardText);
  texts->pack_start(*name, Gtk::PACK_SHRINK);
  card->pack_start(*avatar, Gtk::PACK_SHRINK);
  card->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  return card;
}

}  // namespace

DriverProfileScreen::DriverProfileScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("driver-profile-bar", tr("drvTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("driver-profile");
  // Decided once here; build renews the title but not the back button.
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  page_.set_vexpand(true);
  applyFixedStyle(page_, "* { background-color: #F8FAFC; }");
  page_.add(slot_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(page_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

std::string DriverProfileScreen::nameLineOf(const std::optional<std::string>& email, const std::string& language) {
  // An e-mail that is present but empty counts as missing.
  return email && !email->empty() ? *email : tr("moreDriver", language);
}

// Keeps a single view in the slot by releasing the old one before packing the new. showing_ is set
// here and nowhere else, so build can rely on it to name the view on screen.
void DriverProfileScreen::place(Showing what, Gtk::Widget* view) {
  showing_ = what;
  fw::ui::releaseChildren(slot_);
  slot_.pack_start(*view, Gtk::PACK_EXPAND_WIDGET);
  view->show_all();
}

void DriverProfileScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("drvTitle", language));
  const auto email = ref_.watch(authProvider, [](const AuthState& state) { return state.email; });
  const auto record = ref_.watch(driverSelfProvider);
  const auto self = record.valueOrNull();
  // Loading and error count only while there is no value: a record that holds one keeps its view
  // even if it also carries an error.
  if (!self) {
    if (record.hasError()) {
      // An error view already up is left alone, so its retry is not replaced under the user's
      // hand.
      if (showing_ == Showing::error) return;
      auto* error = Gtk::make_managed<RoleAwareError>(
          container_, record.exception(), [this] { container_.invalidate(driverSelfProvider); }, LoadedSubject::record);
      error->set_name("driver-profile-error");
      place(Showing::error, error);
    } else if (showing_ != Showing::loading) {
      auto* loading = Gtk::make_managed<LiveLoading>(container_);
      loading->set_name("driver-profile-loading");
      place(Showing::loading, loading);
    }
    return;
  }
  // Compared before shownLanguage_ is overwritten, since both views below hold text that was
  // translated when they were made.
  const bool sameLanguage = language == shownLanguage_;
  shownLanguage_ = language;
  // The outer optional says that an answer has arrived, the inner one that the driver has a
  // record. An empty inner value is a normal answer and leads to its own text, not to the error
  // view.
  if (!*self) {
    if (showing_ == Showing::noRecord && sameLanguage) return;
    auto* none = Gtk::make_managed<Gtk::Label>(tr("noDriverProfile", language));
    none->set_name("driver-profile-none");
    none->set_line_wrap(true);
    none->set_justify(Gtk::JUSTIFY_CENTER);
    none->set_valign(Gtk::ALIGN_CENTER);
    none->set_margin_start(24);
    none->set_margin_end(24);
    none->get_style_context()->add_class("dim-label");
    place(Showing::noRecord, none);
    return;
  }
  const std::string nameLine = nameLineOf(email, language);
  // The right is asked only when there is a vehicle, as the route needs its id.
  const bool mayOpen = (*self)->vehicle && canOpenRoute(ref_, "/vehicles/" + (*self)->vehicle->id);
  // All five must match for the cards to stay. A change of mayOpen from false to true is enough to
  // remake them, because the row takes its tap action at construction.
  if (showing_ == Showing::cards && shownSelf_ == **self && shownLine_ == nameLine && shownMayOpen_ == mayOpen &&
      sameLanguage)
    return;
  // Stored before cardsOf runs, as it reads shownMayOpen_ to decide on the tap.
  shownSelf_ = **self;
  shownLine_ = nameLine;
  shownMayOpen_ = mayOpen;
  place(Showing::cards, cardsOf(**self, nameLine, language));
}

Gtk::Widget* DriverProfileScreen::cardsOf(const DriverSelf& self, const std::string& nameLine,
                                          const std::string& language) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<fw::ui::CentredColumn>(kMaxWidth, 12);
  column->set_margin_top(16);
  column->set_margin_bottom(16);
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->pack_start(*Gtk::make_managed<RiseIn>(*identityCard(nameLine, language), std::chrono::milliseconds(0)),
                     Gtk::PACK_SHRINK);
  if (self.vehicle) {
    auto* card = whiteCard("driver-profile-vehicle-card", Gtk::ORIENTATION_VERTICAL);
    card->pack_start(*Gtk::make_managed<BtpEyebrow>(tr("driversVehicle", language)), Gtk::PACK_SHRINK);
    const DriverSelfVehicle vehicle = *self.vehicle;
    std::function<void()> tap;
    const std::string target = recordRoute("/vehicles/", vehicle.id);
    // An empty route leaves the row without a tap, even with the right to open it. The action
    // holds pointers to the container and the router and its own copy of the route, so it does not
    // reach back into the screen.
    if (shownMayOpen_ && !target.empty())
      tap = [container = &container_, router = &router_, target] { openRoute(*container, *router, target); };
    card->pack_start(*Gtk::make_managed<AssignedVehicleRow>(truckLabel(vehicle.name, vehicle.plate, vehicle.id), tap),
                     Gtk::PACK_SHRINK);
    column->pack_start(*Gtk::make_managed<RiseIn>(*card, kVehicleDelay), Gtk::PACK_SHRINK);
  }
  scroller->add(*column);
  return scroller;
}

}  // namespace app
