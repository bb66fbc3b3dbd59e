#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include <string>
#include <vector>

#include "components/async_list_section.h"
#include "components/more_details.h"
#include "components/offline_banner.h"
#include "components/ops_chip.h"
#include "components/ops_field.h"
#include "components/paged_rows.h"
#include "components/role_locked_view.h"
#include "components/stale_bar.h"

namespace components_demo {

struct Inspection {
  std::string title;
  std::string day;
};

// A vehicle's file as the operations screens show it, made of the shared components: the
// app bar with an avatar, the offline and stale strips, status chips, fields, a section
// of more details, a paged list with its load-more row, a failed list and a locked one.
// The container's locale and online flag decide what it reads.
class DemoScreen : public Gtk::Box {
 public:
  static constexpr int kPageSize = 2;

  explicit DemoScreen(fw::ProviderContainer& container);

  fw::ui::AppBar& bar() { return *bar_; }
  app::OpsChip& movingChip() { return moving_; }
  app::OpsField& addressField() { return address_; }
  app::StaleBar& staleBar() { return stale_; }
  int pages() const { return pages_; }

 private:
  void build();
  void showInspections();
  Gtk::Widget& inspectionList(const std::vector<Inspection>& rows);

  fw::ProviderContainer& container_;
  Gtk::Label avatar_{"12"};
  fw::ui::IconButton bell_;
  fw::ui::AppBar* bar_;
  app::OfflineBanner offline_;
  app::StaleBar stale_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box chips_{Gtk::ORIENTATION_HORIZONTAL, 8};
  app::OpsChip moving_;
  app::OpsChip stopped_;
  app::OpsField address_;
  app::OpsField driver_;
  app::OpsField odometer_;
  app::OpsField lastService_;
  app::MoreDetails more_;
  int pages_ = 1;
  app::PagedRows<Inspection> paged_;
  app::AsyncListSection<Inspection> inspections_;
  app::AsyncListSection<Inspection> failed_;
  app::RoleLockedView locked_;
  fw::WidgetRef ref_;
};

}  // namespace components_demo
