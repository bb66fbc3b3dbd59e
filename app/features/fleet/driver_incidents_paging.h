#pragma once

#include <async/lifetime.h>
#include <async/spawn.h>
#include <gtkmm/box.h>
#include <state/future_provider.h>
#include <state/ref.h>
#include <state/state.h>

#include <functional>
#include <string>
#include <vector>

#include "components/async_list_section.h"
#include "components/fleet_form_sheet.h"
#include "components/load_more_row.h"
#include "components/watch_pages.h"
#include "data/fleet/driver_file_providers.h"
#include "data/fleet/driver_file_repository.h"
#include "features/fleet/file_rows.h"
#include "features/fleet/file_tab_body.h"
#include "components/fleet_tab_action.h"

namespace app {

// The body of a paged driver file tab (incidents, availability) under its action: pages 1
// to the number shown, joined, as one card a row, with the row that loads one page more
// while more may come. The owner calls update() from its rebuild, which watches the
// pages through the owner's ref; a reload shows page 1 alone again and asks every page
// of every driver afresh. Widget names: those of FileTabBody, AsyncListSection, the file
// rows and LoadMoreRow.
template <class T>
class DriverPagedList : public Gtk::Box {
 public:
  using Family = fw::FutureProviderFamily<std::vector<T>, DriverPage>;
  using Card = std::function<Gtk::Widget*(const T&)>;

  // `rebuild` runs the owner's rebuild; the container must outlive the list.
  DriverPagedList(fw::ProviderContainer& container, const Family& family, std::string driverId, std::string emptyKey,
                  Card card, std::function<void()> rebuild)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
        container_(container),
        family_(family),
        driverId_(std::move(driverId)),
        card_(std::move(card)),
        rebuild_(std::move(rebuild)),
        section_(
            container, fw::AsyncValue<std::vector<T>>::loading(), [this] { reload(); }, std::move(emptyKey),
            [this](const std::vector<T>&) -> Gtk::Widget& { return rowsNow(); }),
        body_(section_, nullptr) {
    pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
    body_.show();
  }

  // The tab's action above the list, named `name`, when `shown`; none otherwise.
  void setAction(bool shown, const Glib::ustring& label, char32_t icon, const std::string& name,
                 std::function<void()> pressed) {
    if (!shown) return body_.setAction(nullptr);
    auto* action = Gtk::make_managed<FleetTabAction>(label, icon, std::move(pressed));
    action->set_name(name);
    body_.setAction(action);
  }

  // Opens a fleet form over the list; a saved form reloads it while the list is there.
  void openForm(std::vector<FleetField> fields, FleetSubmit submit, std::string title) {
    fw::spawn(formFlow(this, lifetime_.token(), std::move(fields), std::move(submit), std::move(title)),
              "driver file form: ");
  }

  void update(fw::Ref& ref) {
    paged_ = watchPages<T>(DioDriverFileRepository::kPageSize, pages_, [&](int n) {
      return ref.watch(family_(DriverPage{driverId_, n}));
    });
    section_.setValue(paged_.firstPage);
  }

  void reload() {
    pages_ = 1;
    container_.invalidate(family_);
    rebuild_();
  }

  int pages() const { return pages_; }

 private:
  static fw::Task<void> formFlow(DriverPagedList* self, fw::LifetimeToken alive, std::vector<FleetField> fields,
                                 FleetSubmit submit, std::string title) {
    fw::Task<bool> showing =
        showFleetFormSheet(*self, self->container_, std::move(fields), std::move(submit), std::move(title));
    const bool saved = co_await std::move(showing);
    if (saved && alive) self->reload();
  }

  Gtk::Widget& rowsNow() {
    std::vector<Gtk::Widget*> cards;
    for (const T& row : paged_.rows) cards.push_back(card_(row));
    Gtk::Widget* more = nullptr;
    if (paged_.hasMore || paged_.loadingMore)
      more = Gtk::make_managed<LoadMoreRow>(container_, paged_, [this] {
        ++pages_;
        rebuild_();
      });
    return fileRows(cards, more);
  }

  fw::ProviderContainer& container_;
  const Family& family_;
  std::string driverId_;
  Card card_;
  std::function<void()> rebuild_;
  int pages_ = 1;
  PagedRows<T> paged_;
  AsyncListSection<T> section_;
  FileTabBody body_;
  fw::Lifetime lifetime_;
};

}  // namespace app
