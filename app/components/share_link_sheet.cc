/*
 * Shows and drives the sheet where a vehicle's share links are made, passed on and revoked. The
 * constructor lays out the widgets, mostly without text; build() then fills in texts and list, and
 * runs again when the language, time zone or links it watches change. Creating and revoking run as
 * spawned coroutines that hold a plain pointer to the sheet and a lifetime token, which they check
 * after the wait before touching the sheet. Both finish by invalidating the vehicle's list
 * provider, and build() shows the reloaded links.
 */
#include "components/share_link_sheet.h"

#include <async/spawn.h>
#include <glib.h>
#include <gtkmm/clipboard.h>
#include <state/state.h>
#include <ui/list_row.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/progress_line.h>
#include <ui/window_host.h>

#include <text/filled_text.h>

#include <any>

#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/ops_palette.h"
#include "components/share_link_providers.h"
#include "components/show_ops_sheet.h"
#include "components/url_opener_provider.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

constexpr char kPermission[] = "fleet.share.manage";
constexpr char kWhatsAppShare[] = "https://wa.me/?text=";

// Not a valid instant, or not later than now (both in UTC).
bool expired(const std::string& expiresAt) {
  GTimeZone* utc = g_time_zone_new_utc();
  // UTC applies only to a text without an offset of its own: "2030-01-01T02:00:00+02:00" is
  // midnight UTC all the same. A text that does not parse, an empty one included, gives null and
  // so counts as expired.
  GDateTime* at = g_date_time_new_from_iso8601(expiresAt.c_str(), utc);
  g_time_zone_unref(utc);
  if (!at) return true;
  GDateTime* now = g_date_time_new_now_utc();
  const bool over = g_date_time_compare(at, now) <= 0;
  g_date_time_unref(now);
  g_date_time_unref(at);
  return over;
}

}  // namespace

ShareLinkSheet::ShareLinkSheet(fw::ProviderContainer& container, std::string vehicleId, std::string label)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      vehicleId_(std::move(vehicleId)),
      label_(std::move(label)),
      create_("", fw::ui::ActionButton::Kind::filled, fw::ui::lucide::link),
      copy_(fw::ui::lucide::copy, {}),
      send_(fw::ui::lucide::send, {}),
      open_(fw::ui::lucide::externalLink, {}),
      ref_(container, [this] { build(); }) {
  set_name("share-link-sheet");
  set_border_width(16);
  title_.set_xalign(0.0f);
  applyFixedStyle(title_, "* { color: " + OpsPalette::title.css() + "; font-size: 18px; font-weight: 800; }");
  vehicle_.set_text(label_);
  vehicle_.set_xalign(0.0f);
  applyFixedStyle(vehicle_, "* { color: " + OpsPalette::muted.css() + "; }");
  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(vehicle_, Gtk::PACK_SHRINK);

  for (std::size_t i = 0; i < kLifetimes.size(); ++i) {
    // A copy for each round of the loop, so that each chip's handler keeps its own number of
    // hours.
    const int hours = kLifetimes[i];
    chips_[i] = Gtk::make_managed<fw::ui::Chip>("");
    chips_[i]->set_name("share-hours-" + std::to_string(hours));
    chips_[i]->signal_clicked().connect([this, hours] { chooseHours(hours); });
    chipRow_.pack_start(*chips_[i], Gtk::PACK_SHRINK);
  }
  pack_start(chipRow_, Gtk::PACK_SHRINK);

  create_.set_name("share-create");
  // The spinner goes in front of the button's icon and text, so that it can stand in for the icon
  // while a request runs.
  if (auto* content = dynamic_cast<Gtk::Box*>(create_.get_child())) {
    content->pack_start(spinner_, Gtk::PACK_SHRINK);
    content->reorder_child(spinner_, 0);
  }
  // Keeps the spinner out of show_all_children() below; setBusy() alone shows it. The address, its
  // three buttons and the error line are held back the same way until they have something to show.
  spinner_.set_no_show_all(true);
  create_.signal_clicked().connect([this] { create(); });
  copy_.set_name("share-copy");
  send_.set_name("share-send");
  open_.set_name("share-open");
  copy_.signal_clicked().connect([this] { copy(); });
  send_.signal_clicked().connect([this] { send(); });
  open_.signal_clicked().connect([this] { openLink(); });
  actions_.pack_start(create_, Gtk::PACK_SHRINK);
  for (auto* button : {&copy_, &send_, &open_}) {
    button->set_no_show_all(true);
    actions_.pack_start(*button, Gtk::PACK_SHRINK);
  }
  pack_start(actions_, Gtk::PACK_SHRINK);

  url_.set_name("share-url");
  url_.set_selectable(true);
  url_.set_xalign(0.0f);
  url_.set_line_wrap(true);
  // An address has hardly any spaces to break at, so it may break between any two characters.
  url_.set_line_wrap_mode(Pango::WRAP_CHAR);
  // An address reads from left to right even when the interface language does not.
  url_.set_direction(Gtk::TEXT_DIR_LTR);
  url_.set_no_show_all(true);
  applyFixedStyle(url_,
                  "* { font-family: monospace; padding: 8px; border-radius: 8px;"
                  " background-color: rgba(148,163,184,0.16); }");
  pack_start(url_, Gtk::PACK_SHRINK);
  error_.set_name("share-error");
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  error_.set_no_show_all(true);
  applyFixedStyle(error_, "* { color: #FCA5A5; }");
  pack_start(error_, Gtk::PACK_SHRINK);

  activeHeading_.set_xalign(0.0f);
  applyFixedStyle(activeHeading_, "* { font-weight: bold; }");
  pack_start(activeHeading_, Gtk::PACK_SHRINK);
  list_.set_name("share-links");
  pack_start(list_, Gtk::PACK_SHRINK);
  show_all_children();
  // The first build has to wait until here, because it writes to the chips made above, whose
  // pointers are null before that.
  ref_.rebuild();
  // Marks the starting choice, 24 hours, on the third chip.
  chooseHours(hours_);
}

// May run any number of times, so it only sets texts and remakes the list. The chosen hours, the
// created link and the error line stay as they are.
void ShareLinkSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  title_.set_text(tr("shareTitle", language));
  for (std::size_t i = 0; i < kLifetimes.size(); ++i)
    chips_[i]->setLabel(fw::filled(tr("shareHours", language), "{n}", std::to_string(kLifetimes[i])));
  create_.setLabel(tr("shareCreate", language));
  copy_.setTooltip(tr("shareCopy", language));
  send_.setTooltip(tr("shareSend", language));
  open_.setTooltip(tr("shareOpen", language));
  activeHeading_.set_text(tr("shareActive", language));
  buildList(language);
}

void ShareLinkSheet::buildList(const std::string& language) {
  // Links and time zone are both watched ahead of the branches, so a change in either rebuilds the
  // list whatever it is showing.
  const auto links = ref_.watch(vehicleShareLinksProvider(vehicleId_));
  const std::string zone = ref_.watch(orgTimezoneProvider);
  // get_children() gives a vector of its own, so removing rows does not disturb the loop. The rows
  // are managed and go once the list lets go of them.
  for (auto* child : list_.get_children()) list_.remove(*child);
  auto line = [&](const std::string& key) {
    auto* text = Gtk::make_managed<Gtk::Label>(tr(key, language));
    text->set_name("share-links-" + key);
    text->set_xalign(0.0f);
    list_.pack_start(*text, Gtk::PACK_SHRINK);
  };
  // The error is tested first, so a failed load shows its line even if the value still holds
  // earlier rows.
  if (links.hasError()) {
    line("shareListFailed");
  } else if (!links.hasValue()) {
    auto* progress = Gtk::make_managed<fw::ui::ProgressLine>();
    progress->set_name("share-links-loading");
    list_.pack_start(*progress, Gtk::PACK_SHRINK);
  } else if (links.requireValue().empty()) {
    line("shareNone");
  } else {
    for (const ShareLinkRow& link : links.requireValue()) {
      const std::string key = "share-link-" + link.id;
      auto* row = Gtk::make_managed<fw::ui::ListRow>(key, formatOrg(link.expiresAt, zone, language),
                                                     expired(link.expiresAt) ? tr("shareExpired", language) : "");
      auto* revokeButton =
          Gtk::make_managed<fw::ui::ActionButton>(tr("shareRevoke", language), fw::ui::ActionButton::Kind::text);
      revokeButton->set_name(key + "-revoke");
      // The handler copies the id, as `link` cannot be used after this function returns.
      revokeButton->signal_clicked().connect([this, id = link.id] { revoke(id); });
      row->setTrailing(*revokeButton);
      list_.pack_start(*row, Gtk::PACK_SHRINK);
    }
  }
  list_.show_all();
}

// Compares every chip with the choice, so the earlier one is switched off in the same pass: 6
// selects the second chip and clears the others. A number outside kLifetimes is kept but selects
// none.
void ShareLinkSheet::chooseHours(int hours) {
  hours_ = hours;
  for (std::size_t i = 0; i < kLifetimes.size(); ++i) chips_[i]->setSelected(kLifetimes[i] == hours_);
}

// A press during a running request, or without an effective organisation, is dropped and leaves
// the error line alone. Otherwise busy_ is set before the coroutine is spawned, so a second press
// cannot start another request.
void ShareLinkSheet::create() {
  if (busy_) return;
  const std::optional<std::string> orgId = container_.read(effectiveOrgIdProvider);
  if (!orgId) return;
  setBusy(true);
  showError({});
  fw::spawn(runCreate(this, *orgId, lifetime_.token()), "share links: ");
}

fw::Task<void> ShareLinkSheet::runCreate(ShareLinkSheet* self, std::string orgId, fw::LifetimeToken alive) {
  std::optional<CreatedShareLink> created;
  std::exception_ptr failure;
  try {
    const auto links = self->container_.read(shareLinksProvider);
    // Hours and vehicle are read before the wait, so choosing another chip meanwhile does not
    // change the request under way.
    fw::Task<CreatedShareLink> creating =
        links->create(self->hours_, std::move(orgId), self->vehicleId_, alive.cancellable());
    created = co_await std::move(creating);
  } catch (...) {
    // Kept for later instead of being shown here, so that success and failure both pass the
    // lifetime check before the sheet is touched.
    failure = std::current_exception();
    logUnlessCancelled("share links: ", "no link was created", failure);
  }
  // If the sheet went during the wait, `self` points at nothing and must not be used, not even to
  // reset the button.
  if (!alive) co_return;
  // Comes before the failure branch, so the button works again after either outcome.
  self->setBusy(false);
  const std::string language = self->container_.read(localeProvider);
  if (failure) {
    self->showError(failureText(language, failure, "shareFailed"));
    co_return;
  }
  self->container_.invalidate(vehicleShareLinksProvider(self->vehicleId_));
  // `created` is always set here, since the only way past its assignment is an exception, and that
  // has returned above.
  self->created_ = *created;
  self->showCreated();
  if (created->shortened) self->brief("shareShortened");
}

void ShareLinkSheet::revoke(const std::string& id) {
  // runRevoke takes the id by value. The reference given here belongs to a row's handler, which
  // goes when the list is rebuilt.
  fw::spawn(runRevoke(this, id, lifetime_.token()), "share links: ");
}

// Sets no busy flag, so several links can be revoked at the same time. The row is not removed by
// hand: it stays until the reloaded list arrives.
fw::Task<void> ShareLinkSheet::runRevoke(ShareLinkSheet* self, std::string id, fw::LifetimeToken alive) {
  std::exception_ptr failure;
  try {
    const auto links = self->container_.read(shareLinksProvider);
    fw::Task<void> revoking = links->revoke(std::move(id), alive.cancellable());
    co_await std::move(revoking);
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled("share links: ", "the link was not revoked", failure);
  }
  if (!alive) co_return;
  if (failure) {
    self->showError(failureText(self->container_.read(localeProvider), failure, "shareRevokeFailed"));
    co_return;
  }
  self->container_.invalidate(vehicleShareLinksProvider(self->vehicleId_));
}

// Address and buttons show or hide together. An answer without a token gives an empty url, which
// counts as no link.
void ShareLinkSheet::showCreated() {
  const bool hasUrl = created_ && !created_->url.empty();
  url_.set_text(hasUrl ? created_->url : "");
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&url_, &copy_, &send_, &open_})
    part->set_visible(hasUrl);
}

void ShareLinkSheet::setBusy(bool busy) {
  busy_ = busy;
  create_.set_sensitive(!busy);
  spinner_.set_visible(busy);
  // An icon is itself a label, so the cast tells it from the button's text. Only the icon gives
  // way to the spinner.
  forEachLabel(create_, [busy](Gtk::Label& label) {
    if (dynamic_cast<fw::ui::Icon*>(&label)) label.set_visible(!busy);
  });
}

// An empty text hides the line, and errorLine() relies on that visibility.
void ShareLinkSheet::showError(const std::string& text) {
  error_.set_text(text);
  error_.set_visible(!text.empty());
}

// The message is dropped when the sheet is not inside a window host.
void ShareLinkSheet::brief(const std::string& key) {
  if (auto* host = fw::ui::WindowHost::of(*this))
    host->snackBars().showMessage(tr(key, container_.read(localeProvider)));
}

void ShareLinkSheet::copy() {
  if (!created_ || created_->url.empty()) return;
  Gtk::Clipboard::get()->set_text(created_->url);
  brief("shareCopied");
}

std::string ShareLinkSheet::whatsAppShareUrl(const std::string& text) {
  // With no characters exempted and UTF-8 not allowed through, all but letters, digits and "-._~"
  // is percent-encoded. " · " becomes "%20%C2%B7%20", and an "&" in a label becomes "%26" instead
  // of ending the text parameter.
  gchar* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string url = std::string(kWhatsAppShare) + escaped;
  g_free(escaped);
  return url;
}

void ShareLinkSheet::send() {
  if (!created_ || created_->url.empty()) return;
  fw::spawn(openExternally(this, whatsAppShareUrl(label_ + " · " + created_->url)), "share links: ");
}

void ShareLinkSheet::openLink() {
  if (!created_ || created_->url.empty()) return;
  fw::spawn(openExternally(this, created_->url), "share links: ");
}

// Needs no lifetime token, because the sheet is not touched after the wait.
fw::Task<void> ShareLinkSheet::openExternally(ShareLinkSheet* self, std::string url) {
  const UrlOpener opener = self->container_.read(urlOpenerProvider);
  fw::Task<bool> opening = opener(std::move(url));
  co_await std::move(opening);
}

namespace {

fw::Task<void> openSheet(Gtk::Widget* context, fw::ProviderContainer* container, std::string vehicleId,
                         std::string label) {
  // Checked before the sheet is made, since a managed widget that is never put in a parent would
  // have no owner.
  if (!container->read(hasOrgPermissionProvider(kPermission))) co_return;
  auto* sheet = Gtk::make_managed<ShareLinkSheet>(*container, std::move(vehicleId), std::move(label));
  fw::Task<std::any> closing = showOpsSheet(*context, *sheet);
  co_await std::move(closing);
}

}  // namespace

fw::Task<void> showShareLinkSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string vehicleId,
                                  std::string label) {
  return openSheet(&context, &container, std::move(vehicleId), std::move(label));
}

}  // namespace app
