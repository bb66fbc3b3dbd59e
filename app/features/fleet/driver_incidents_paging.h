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
#include "features/fleet/file_record_tab.h"
#include "features/fleet/file_rows.h"

namespace app {

// A paged driver file tab (incidents, availability): pages 1 to the number shown, joined,
// as one card a row, with the row that loads one page more while more may come. The tab
// calls update() from its rebuild, which watches the pages through the tab's ref; a
// reload shows page 1 alone again and asks every page of every driver afresh. Widget
// names: those of FileRecordTab, the file rows and LoadMoreRow.
template <class T>
class DriverPagedList : public FileRecordTab<T> {
 public:
  using Family = fw::FutureProviderFamily<std::vector<T>, DriverPage>;
  using Card = std::function<Gtk::Widget*(const T&)>;

  // Opens a fleet form over the list; a saved form reloads it while the list is there.
  void openForm(std::vector<FleetField> fields, FleetSubmit submit, std::string title) {
    fw::spawn(formFlow(this, lifetime_.token(), std::move(fields), std::move(submit), std::move(title)),
              "driver file form: ");
  }

  void update(fw::Ref& ref) {
    paged_ = watchPages<T>(DioDriverFileRepository::kPageSize, pages_, [&](int n) {
      return ref.watch(family_(DriverPage{driverId_, n}));
    });
    this->showRecords(paged_.firstPage);
  }

  void reload() {
    pages_ = 1;
    container_.invalidate(family_);
    rebuild_();
  }

  int pages() const { return pages_; }

 protected:
  // `rebuild` runs the tab's rebuild; the container must outlive the list.
  DriverPagedList(fw::ProviderContainer& container, const std::string& name, const Family& family, std::string driverId,
                  std::string emptyKey, Card card, std::function<void()> rebuild)
      : FileRecordTab<T>(
            container, name, std::move(emptyKey), [this] { reload(); },
            [this](const std::vector<T>&) -> Gtk::Widget& { return rowsNow(); }),
        container_(container),
        family_(family),
        driverId_(std::move(driverId)),
        card_(std::move(card)),
        rebuild_(std::move(rebuild)) {}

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
    return FileRecordTab<T>::pagedRows(container_, cards, paged_, [this] {
      ++pages_;
      rebuild_();
    });
  }

  fw::ProviderContainer& container_;
  const Family& family_;
  std::string driverId_;
  Card card_;
  std::function<void()> rebuild_;
  int pages_ = 1;
  PagedRows<T> paged_;
  fw::Lifetime lifetime_;
};

}  // namespace app
