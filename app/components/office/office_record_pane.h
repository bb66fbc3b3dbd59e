#pragma once

#include <gtkmm/box.h>
#include <state/async_value.h>
#include <state/widget_ref.h>

#include <exception>
#include <functional>
#include <string>

#include "components/office/office_width.h"
#include "components/view_slot.h"

namespace fw {
class ProviderContainer;
}

namespace app::office {

// The frame of an office record's pane (an order, a receipt, a quote request, an invoice,
// a supplier): a box whose body shows, for the record's load, the loading view, the
// failure (logged once, read for the user, with a retry) or the record's sections in a
// column that scrolls. A saved copy counts as the record even while a new load runs. It
// is built again when what the build watched changes (the language and the
// organisation's time zone always), and when the window crosses the compact width once a
// build has asked whether it is compact.
//
// The container must outlive the pane.
class OfficeRecordPane : public Gtk::Box {
 public:
  const std::string& id() const { return id_; }

 protected:
  // `name` names the pane. The pane's constructor calls start() once it is built.
  OfficeRecordPane(fw::ProviderContainer& container, std::string id, const std::string& name);

  void start() { ref_.rebuild(); }
  // The pane's own part of a build; `language_` and `zone_` hold this build's values.
  virtual void build() = 0;

  // True when `loaded` holds a record to show; otherwise shows the failure (logged under
  // `logPrefix` as `what` did not load, `retry` on its button) or the loading view.
  template <class T>
  bool holdsRecord(const fw::AsyncValue<T>& loaded, const char* logPrefix, const char* what,
                   std::function<void()> retry) {
    if (loaded.hasError() && !loaded.isLoading()) {
      showFailure(loaded.exception(), logPrefix, what, std::move(retry));
      return false;
    }
    if (loaded.hasValue()) return true;
    showLoading();
    return false;
  }
  // Whether the window is compact now; from then on a crossing of the compact width
  // builds the pane again.
  bool compactNow();
  // A column for the record's sections, `spacing` apart, with 16 pixels around and 24
  // below (a managed widget).
  static Gtk::Box& paddedColumn(int spacing);
  // `column`, the record's sections, in the body under a vertical scroll.
  void showColumn(Gtk::Widget& column);

  fw::ProviderContainer& container_;
  const std::string id_;
  std::string language_;
  std::string zone_;  // the organisation's, for its days and times
  fw::WidgetRef ref_;

 private:
  void showFailure(const std::exception_ptr& error, const char* logPrefix, const char* what,
                   std::function<void()> retry);
  void showLoading();

  ViewSlot body_;
  int compact_ = -1;
  OfficeWidthWatch width_;
};

}  // namespace app::office
