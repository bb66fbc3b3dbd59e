#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <string>
#include <utility>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/ops_app_bar.h"
#include "components/record_detail_frame.h"
#include "data/orgs/org_providers.h"
#include "features/quality/qm_widgets.h"

namespace app {

// What a quality record screen is called and says.
struct QmRecordLook {
  const char* screen;     // the screen's widget name
  const char* bar;        // the app bar's
  const char* titleKey;   // the bar's title until the record is in
  const char* logPrefix;  // of the log line of a failed load
  const char* failure;    // that line's words
};

// A quality record read-only, by id from `family`: the bar titled by the record once it is
// in, the loading indicator before, the quality failure view with its retry (and one log
// line) while none has come; a failure after a record keeps it shown. The screen makes the
// record's view in `view`, in the language and the organisation's time zone shown, and calls
// `start` at the end of its constructor.
template <class T>
class QmRecordScreen : public RecordDetailFrame {
 protected:
  using Family = fw::FutureProviderFamily<T, std::string>;

  // The container, the router and `family` must outlive the screen.
  QmRecordScreen(fw::ProviderContainer& container, fw::Router& router, const Family& family, std::string id,
                 const QmRecordLook& look)
      : RecordDetailFrame(container, router, look.screen,
                          opsAppBar(look.bar, tr(look.titleKey, container.read(localeProvider)))),
        family_(family),
        id_(std::move(id)),
        look_(look) {}

  // The bar's title once the record is in.
  virtual std::string titleOf(const T& record) const = 0;
  // The record's view, a managed widget.
  virtual Gtk::Widget& view(const T& record, const std::string& language, const std::string& zone) = 0;

 private:
  void build() override {
    const std::string language = ref_.watch(localeProvider);
    const std::string zone = ref_.watch(orgTimezoneProvider);
    const fw::AsyncValue<T> record = ref_.watch(family_(id_));
    const T* shown = recordToShow<T>(
        record, tr(look_.titleKey, language), [this](const T& loaded) { return titleOf(loaded); },
        [this, &record]() -> Gtk::Widget& {
          logUnlessCancelled(look_.logPrefix, look_.failure, record.exception());
          return *Gtk::make_managed<QmErrorView>(container_, record.exception(),
                                                 [this] { container_.invalidate(family_(id_)); });
        },
        LaterFailure::keepsRecord);
    if (shown) body_.display(view(*shown, language, zone));
  }

  const Family& family_;
  const std::string id_;
  const QmRecordLook look_;
};

}  // namespace app
