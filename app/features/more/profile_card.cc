/*
 * Fills a button with an avatar beside two lines of text and redoes both when the facts or the
 * language change. The constructor lays out the fixed parts once; update then takes its texts from
 * linesFor and puts a new avatar in the slot. The photo loader is handed over when an avatar is
 * made, so it has to be set before the update that should use it.
 */
#include "features/more/profile_card.h"

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/user_avatar.h"

namespace app::more {

namespace {
constexpr double kAvatarRadius = 26;
}

ProfileCard::ProfileCard() {
  set_name("more-profile");
  set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(*this, "* { background-color: #1E293B; border-radius: 16px; padding: 14px; }");
  name_.set_name("more-profile-name");
  name_.set_xalign(0);
  name_.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(name_, "* { color: #FFFFFF; font-weight: 800; font-size: 17px; }");
  line_.set_name("more-profile-line");
  line_.set_xalign(0);
  line_.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(line_, "* { color: #94A3B8; }");
  texts_.set_valign(Gtk::ALIGN_CENTER);
  texts_.pack_start(name_, Gtk::PACK_SHRINK);
  texts_.pack_start(line_, Gtk::PACK_SHRINK);
  row_.pack_start(avatarSlot_, Gtk::PACK_SHRINK);
  row_.pack_start(texts_, Gtk::PACK_EXPAND_WIDGET);
  add(row_);
  row_.show_all();
}

// Only the presence of displayName is tested, so a user without a name needs nullopt, not an empty
// string. Name "Ana" with no e-mail gives "Ana" over the moreProfile text.
std::pair<std::string, std::string> ProfileCard::linesFor(const Facts& facts, const std::string& language) {
  const std::string profile = tr("moreProfile", language);
  if (facts.displayName) return {*facts.displayName, facts.email.empty() ? profile : facts.email + " · " + profile};
  return {facts.email.empty() ? tr("moreAccount", language) : facts.email, profile};
}

void ProfileCard::update(const Facts& facts, const std::string& language) {
  // shown_ starts without a value, so the first call gets past this even with default facts.
  if (shown_ == facts && language_ == language) return;
  shown_ = facts;
  language_ = language;
  const auto [title, line] = linesFor(facts, language);
  name_.set_text(title);
  line_.set_text(line);
  for (Gtk::Widget* old : avatarSlot_.get_children()) avatarSlot_.remove(*old);  // managed: removing destroys it
  const std::optional<std::string> initialsFrom =
      facts.displayName ? facts.displayName : (facts.email.empty() ? std::nullopt : std::optional(facts.email));
  // The user id comes first so that the seed stays the same when the name or the e-mail changes.
  const std::optional<std::string> seed = !facts.userId.empty() ? std::optional(facts.userId)
                                          : facts.email.empty() ? std::nullopt
                                                                : std::optional(facts.email);
  auto& avatar = *Gtk::make_managed<UserAvatar>(facts.photoUrl, initialsFrom, seed, kAvatarRadius, photoLoader_);
  avatarSlot_.pack_start(avatar, Gtk::PACK_SHRINK);
  // The constructor's show_all ran before this avatar existed, so it has to be shown here.
  avatar.show();
}

}  // namespace app::more
