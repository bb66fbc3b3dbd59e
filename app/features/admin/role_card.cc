/*
 * Renders one role as an expander, with the name, code, chips and counts in its header and the
 * permissions by resource in its body. The constructor does all the work in one pass and keeps no
 * reference to the role or the label maps, so a changed role or language needs a new card. The
 * helpers split permission keys and look up their labels.
 */
#include "features/admin/role_card.h"

#include <vector>

#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/ops_chip.h"
#include "components/ops_palette.h"
#include "features/admin/admin_widgets.h"

namespace app {

namespace {

constexpr fw::ui::Color kBlue = fw::ui::Color::rgb(0x2563EB);
constexpr fw::ui::Color kOrange = fw::ui::Color::rgb(0xEA580C);
constexpr fw::ui::Color kRed = fw::ui::Color::rgb(0xDC3545);

// The part of a permission key before its last "."; the whole key when it has none.
std::string resourceOf(const std::string& key) {
  // The last dot counts: "fleet.driver.edit" gives "fleet.driver", "audit" stays "audit".
  const auto dot = key.rfind('.');
  return dot == std::string::npos ? key : key.substr(0, dot);
}

// An unknown key is shown as it is, so a permission without a label still appears on the card.
std::string labelOr(const RoleCard::Labels& labels, const std::string& key) {
  auto it = labels.find(key);
  return it == labels.end() ? key : it->second;
}

}  // namespace

// Static and free of widgets, so the text can be had without building a card. Each count goes
// through pluralText on its own, as their plural forms may differ.
std::string RoleCard::summary(const RoleDef& role, const std::string& language) {
  return pluralText("rolesPermissionCount", static_cast<std::int64_t>(role.permissions.size()), language) + " · " +
         pluralText("rolesMemberCount", role.memberCount, language);
}

RoleCard::RoleCard(const RoleDef& role, const Labels& permissionLabels, const Labels& resourceLabels,
                   const std::string& language) {
  set_name("role-card-" + role.code);
  title_.set_text(role.label(language));
  title_.set_xalign(0.0f);
  applyFixedStyle(title_, "* { font-weight: 700; }");
  auto& code = *Gtk::make_managed<Gtk::Label>(role.code);
  applyFixedStyle(code, "* { font-family: monospace; }");
  subtitle_.pack_start(code, Gtk::PACK_SHRINK);
  subtitle_.pack_start(*Gtk::make_managed<OpsChip>(tr(role.isSystem ? "rolesSystem" : "rolesCustom", language),
                                                   role.isSystem ? kBlue : kOrange),
                       Gtk::PACK_SHRINK);
  // An active role gets no chip; only the inactive state is called out.
  if (!role.isActive)
    subtitle_.pack_start(*Gtk::make_managed<OpsChip>(tr("rolesInactive", language), kRed), Gtk::PACK_SHRINK);
  auto& counts = admin_widgets::wrappedText(summary(role, language));
  counts.set_name("role-card-" + role.code + "-summary");
  subtitle_.pack_start(counts, Gtk::PACK_SHRINK);
  header_.pack_start(title_, Gtk::PACK_SHRINK);
  header_.pack_start(subtitle_, Gtk::PACK_SHRINK);
  set_label_widget(header_);

  if (role.description) body_.pack_start(admin_widgets::wrappedText(*role.description), Gtk::PACK_SHRINK);
  // A vector of pairs instead of a map keeps the resources in the order in which the role first
  // names them: "b.read", "a.read", "b.edit" give b with read and edit, then a with read.
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const auto& key : role.permissions) {
    const std::string resource = resourceOf(key);
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == resource; });
    // insert() may move the elements, so the iterator it returns replaces the old one before the
    // key is added.
    if (it == groups.end()) it = groups.insert(groups.end(), {resource, {}});
    it->second.push_back(key);
  }
  for (const auto& [resource, keys] : groups) {
    // The heading falls back to the bare resource key when resourceLabels lacks it, as each
    // permission does to its full key.
    auto& heading = admin_widgets::wrappedText(labelOr(resourceLabels, resource));
    applyFixedStyle(heading, "* { font-weight: 700; color: " + OpsPalette::muted.css() + "; }");
    body_.pack_start(heading, Gtk::PACK_SHRINK);
    for (const auto& key : keys)
      body_.pack_start(admin_widgets::wrappedText("• " + labelOr(permissionLabels, key)), Gtk::PACK_SHRINK);
  }
  body_.set_margin_start(12);
  add(body_);
  show_all_children();
}

}  // namespace app
