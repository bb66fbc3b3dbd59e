/*
 * Lays the more screen out once and refills only its menu when the menu has changed. The
 * constructor packs the fixed widgets around body_ and starts the first build(). build() watches
 * the providers through ref_, updates the fixed widgets in place and gathers the menu into a Shown
 * value; place() replaces the contents of body_ only when that value differs from shown_. Taps on
 * tiles and rows end in open(), and signing out runs as a spawned coroutine guarded by a lifetime
 * token.
 */
#include "features/more/more_screen.h"

#include <async/spawn.h>
#include <gtkmm/separator.h>
#include <json/json_members.h>
#include <state/state.h>
#include <ui/card.h>
#include <ui/lucide.h>
#include <ui/text_scale.h>

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/api/api_failure.h"
#include "base/api/best_effort.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/btp_eyebrow.h"
#include "components/dark_page.h"
#include "components/fixed_style.h"
#include "components/resolve_avatar_url.h"
#include "data/admin/admin_providers.h"
#include "data/auth/auth_provider.h"
#include "data/crm/crm_deal_providers.h"
#include "data/crm/crm_providers.h"
#include "data/documents/papers_to_renew.h"
#include "data/me/me_provider.h"
#include "data/orgs/org_providers.h"
#include "data/profile/own_profile_provider.h"
#include "features/auth/sign_in_navigation.h"
#include "features/more/action_grid.h"
#include "features/more/menu_row.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "more: ";
constexpr fw::ui::Color kSignOutColour = fw::ui::Color::rgb(0xEF4444);

// Route and visibility are enough, because toolRows and preferenceRows tie key, glyph and
// highlight to the route. If one of those starts to vary, it must be compared here, or a change
// would not be drawn.
bool sameMenu(const std::vector<more::MenuEntry>& a, const std::vector<more::MenuEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].route != b[i].route || a[i].visible != b[i].visible) return false;
  return true;
}

}  // namespace

// The language counts because place() translates section titles and row labels itself; Shown holds
// only their keys.
bool MoreScreen::Shown::operator==(const Shown& other) const {
  return language == other.language && sections == other.sections && sameMenu(tools, other.tools) &&
         sameMenu(preferences, other.preferences);
}

MoreScreen::MoreScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("more-bar", tr("moreTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      bell_(container),
      service_(container),
      logout_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::logOut),
      ref_(container, [this] { build(); }) {
  set_name("more-screen");
  bar_.addAction(bell_);
  // Set before the first build(), whose profile_.update() may already bring a photo address.
  profile_.setPhotoLoader(container_.read(avatarPhotoLoaderProvider));
  profile_.signal_clicked().connect([this] { open("/more/profile"); });
  logout_.set_name("more-logout");
  logout_.set_halign(Gtk::ALIGN_FILL);
  applyFixedStyle(logout_, "* { color: " + kSignOutColour.css() + "; border-color: " + kSignOutColour.css() + "; }");
  // The label inside the button is a widget of its own, so it is given the colour separately.
  forEachLabel(logout_,
               [](Gtk::Label& label) { applyFixedStyle(label, "* { color: " + kSignOutColour.css() + "; }"); });
  logout_.signal_clicked().connect(sigc::mem_fun(*this, &MoreScreen::signOut));
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.set_margin_top(16);
  column_.set_margin_bottom(24);
  column_.pack_start(profile_, Gtk::PACK_SHRINK);
  column_.pack_start(service_, Gtk::PACK_SHRINK);
  column_.pack_start(body_, Gtk::PACK_SHRINK);
  column_.pack_start(logout_, Gtk::PACK_SHRINK);
  layOutDarkPage(*this, bar_, scroller_, "more-list", column_, container_, router_);
  show_all();
  // Comes last, when the widgets are packed and connected; it sets the texts left open above, such
  // as the label of logout_.
  ref_.rebuild();
}

MoreScreen::~MoreScreen() = default;

more::ProfileCard::Facts MoreScreen::profileFacts() {
  const auto auth = ref_.watch(authProvider);
  // While a provider has no value, an empty one stands in, so the card can be drawn at once and
  // filled by a later build.
  const MeData me = ref_.watch(meProvider).valueOrNull().value_or(MeData{});
  const fw::Json own = ref_.watch(ownProfileProvider).valueOrNull().value_or(fw::Json::object());
  more::ProfileCard::Facts facts;
  // The signed-in session wins; the account data only fills in what the session lacks.
  facts.email = auth.email.value_or(me.email);
  facts.userId = auth.userId.value_or(me.id);
  facts.displayName = me.displayName();
  const fw::Json* avatar = fw::json::anyMember(own, "avatarUrl");
  facts.photoUrl = avatar ? resolveAvatarUrl(ref_, *avatar) : std::nullopt;
  // The second source is tried when the own profile has no "avatarUrl" and also when that one did
  // not resolve.
  if (!facts.photoUrl && me.avatarUrl) facts.photoUrl = resolveAvatarUrl(ref_, fw::Json(*me.avatarUrl));
  return facts;
}

// Each count shows only while its value is there: none while it loads or after it failed.
more::Badges MoreScreen::badges() {
  more::Badges badges;
  // Part of the key of both the papers and the pipeline count, so a change of organisation leads
  // to counts for the new one.
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  // The papers expired and expiring (missing ones are not counted).
  if (canOpenRoute(ref_, "/more/papers/renew")) {
    const auto renew = ref_.watch(papersToRenewProvider(orgId));
    // A provider may hold a value and an error together, so both are tested; the third test is
    // there because the value itself may be empty. With 2 expired and 3 expiring the badge shows
    // 5.
    if (renew.hasValue() && !renew.hasError() && renew.requireValue()) {
      const PapersToRenew& list = *renew.requireValue();
      badges.counts["renewTitle"] = std::max(0, list.expired + list.expiring);
    }
  }
  if (ref_.watch(canReviewAccessProvider)) {
    const auto page = ref_.watch(adminAccessRequestsProvider("pending")).valueOrNull();
    // Raised to at least 0 before narrowing; visibleSections adds its suffix only from 1 on.
    if (page) badges.pendingPeople = static_cast<int>(std::max<std::int64_t>(0, page->pendingCount));
  }
  // The open follow-ups beside the clients and the call-backs; none shown while the count
  // loads or failed.
  if (ref_.watch(canUseCrmProvider)) {
    const auto open = ref_.watch(crmOpenFollowUpsProvider);
    if (open.hasValue() && !open.hasError()) {
      // One count serves two tiles, so the provider is watched once and both show the same number.
      const int count = static_cast<int>(std::max<std::int64_t>(0, open.requireValue()));
      badges.counts["crmClientsTitle"] = count;
      badges.counts["crmFollowUpsTitle"] = count;
    }
  }
  // The open deals that are rotting, over every deal type.
  if (canOpenRoute(ref_, "/more/clients")) {
    // The count is stored even for a user who may not open the pipeline tile; visibleSections then
    // drops the tile and the count with it.
    const auto pipeline = ref_.watch(crmPipelineProvider(CrmPipelineKey{std::nullopt, orgId}));
    if (pipeline.hasValue() && !pipeline.hasError())
      badges.counts["crmPipelineTitle"] =
          static_cast<int>(std::max<std::int64_t>(0, pipeline.requireValue().totals.staleCount));
  }
  return badges;
}

void MoreScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("moreTitle", language));
  profile_.update(profileFacts(), language);
  const more::CanOpen canOpen = [this](std::string_view route) { return canOpenRoute(ref_, route); };
  // Counts as 0 until the organisations are there, which hides the row for switching between them.
  const std::size_t memberships = ref_.watch(orgsProvider).valueOrNull().value_or(std::vector<OrgMembership>{}).size();
  Shown shown{language,
              more::visibleSections(canOpen, badges(), [&language](std::string_view key) { return tr(key, language); }),
              more::toolRows(canOpen, ref_.watch(isDriverMemberProvider)), more::preferenceRows(memberships)};
  logout_.setLabel(tr("logout", language));
  // The badges are part of the compared sections, so a new count does redraw the menu. Title,
  // profile card and sign-out label are not part of Shown and must be updated before this return.
  if (shown_ && *shown_ == shown) return;
  place(shown);
  // Moved only after place() has read it; from here on it is what the next build compares with.
  shown_ = std::move(shown);
}

void MoreScreen::place(const Shown& shown) {
  // get_children() returns a list of its own, so removing widgets does not disturb the loop.
  for (Gtk::Widget* old : body_.get_children()) body_.remove(*old);  // managed: removing destroys it
  // Read once for each refill, so the grids of all sections get tiles of the same height.
  const double textScale = fw::ui::desktopTextScale();
  for (const auto& section : shown.sections) {
    auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    box.set_name("more-section-" + std::string(section.titleKey));
    auto& title = *Gtk::make_managed<BtpEyebrow>(tr(section.titleKey, shown.language));
    title.set_name("more-section-title-" + std::string(section.titleKey));
    box.pack_start(title, Gtk::PACK_SHRINK);
    box.pack_start(*Gtk::make_managed<more::ActionGrid>(section.actions, textScale,
                                                        [this](const std::string& route) { open(route); }),
                   Gtk::PACK_SHRINK);
    body_.pack_start(box, Gtk::PACK_SHRINK);
  }
  // All tool rows can be hidden, and then the card is left out, title included.
  const bool anyTool = std::any_of(shown.tools.begin(), shown.tools.end(), [](const auto& row) { return row.visible; });
  if (anyTool) body_.pack_start(rowsCard("more-tools", "moreTools", shown.tools, shown.language), Gtk::PACK_SHRINK);
  body_.pack_start(rowsCard("more-preferences", "morePreferences", shown.preferences, shown.language),
                   Gtk::PACK_SHRINK);
  body_.show_all();
}

// Returns a managed box, which the caller must pack. Its handlers capture this, and the box sits
// in body_.
Gtk::Widget& MoreScreen::rowsCard(const char* name, const char* titleKey, const std::vector<more::MenuEntry>& rows,
                                  const std::string& language) {
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  box.set_name(name);
  box.pack_start(*Gtk::make_managed<BtpEyebrow>(tr(titleKey, language)), Gtk::PACK_SHRINK);
  auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_VERTICAL, 0);
  applyFixedStyle(card, "* { background-color: #1E293B; border-radius: 14px; padding: 4px 8px; }");
  bool first = true;
  for (const auto& entry : rows) {
    if (!entry.visible) continue;
    // Placed before each visible row but the first: visible, hidden, visible gives one separator,
    // with none at either end.
    if (!first) card.pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
    first = false;
    auto& row = *Gtk::make_managed<more::MenuRow>(entry, tr(entry.labelKey, language));
    row.signal_clicked().connect([this, route = std::string(entry.route)] { open(route); });
    card.pack_start(row, Gtk::PACK_SHRINK);
  }
  box.pack_start(card, Gtk::PACK_SHRINK);
  return box;
}

void MoreScreen::open(const std::string& route) { openRoute(container_, router_, route); }

void MoreScreen::signOut() {
  // Together with the disabled button this keeps a second sign-out from starting while one is
  // running; signOutNow clears the flag again.
  if (signingOut_) return;
  signingOut_ = true;
  logout_.set_sensitive(false);
  fw::spawn(signOutNow(this, lifetime_.token()), kLogPrefix);
}

// Static, with the screen passed as a pointer, because signing out may destroy the screen during
// the wait. After the wait, self may be used only once alive has been checked.
fw::Task<void> MoreScreen::signOutNow(MoreScreen* self, fw::LifetimeToken alive) {
  fw::Task<void> signOutToLoginTried = bestEffort(kLogPrefix, "the sign-out could not ask about unsent work",
                                                  signOutToLogin(*self, alive, self->container_, self->router_));
  co_await std::move(signOutToLoginTried);
  if (!alive) co_return;
  // Reached when the screen is still there after the attempt, so that the user can try again.
  self->signingOut_ = false;
  self->logout_.set_sensitive(true);
}

}  // namespace app
