#pragma once

#include <async/spawn.h>
#include <gtkmm.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/snack_bar_host.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/time/iso_instant.h"
#include "components/text_clipboard.h"
#include "data/orgs/org_providers.h"
#include "data/reports/report_export.h"
#include "data/sync/store_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "support/map_test_support.h"

// A window over a report screen or button whose providers read a loopback backend: the
// member of "o1" (or of no organisation) with the test's rights, the language, the zone,
// a clock that the test sets, a clipboard that keeps what it is given and exports written
// into a scratch directory.
namespace reportstest {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// 2026-05-01T10:00:00Z.
inline const std::chrono::system_clock::time_point kNow = std::chrono::system_clock::from_time_t(1777629600);

struct RigOptions {
  std::vector<std::string> rights{"reports.export", "gps.history.read"};
  std::string language = "en";
  std::optional<std::string> orgId = std::string("o1");
  std::string zone = "Africa/Algiers";
};

class ReportsRig : public ui_test::PageWindow {
 public:
  explicit ReportsRig(RigOptions options = {}) {
    app::OrgMembership m;
    m.orgId = "o1";
    m.organization.id = "o1";
    m.organization.timezone = options.zone;
    m.permissions = options.rights;
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(options.language));
    o.push_back(app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({m})));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(options.orgId));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(options.zone));
    o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
    o.push_back(app::instantClockProvider.overrideWithValue(app::InstantClock([this] { return now; })));
    o.push_back(app::textClipboardProvider.overrideWithValue(app::TextClipboard([this](const std::string& text) {
      clipboard = text;
      ++clipboardWrites;
    })));
    o.push_back(app::reportExportProvider.overrideWith([this](fw::Ref& ref) {
      return std::make_shared<app::ReportExport>(ref.watch(app::apiProvider), scratch.path());
    }));
    router = std::make_unique<fw::Router>(
        apptest::labelPages({"/more", "/more/reports", "/more/infractions", "/more/rendement"}, "/more"));
  }
  ~ReportsRig() {
    close();
    // What a test started finishes before the rig goes.
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
  }

  fw::ProviderContainer& container() { return h.container(); }

  template <class W>
  W& show(W& content) {
    return PageWindow::show(content, 900, 1000);
  }
  std::string textOf(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : std::string("<none>");
  }
  std::string snackText() { return host.snackBars().showing() ? host.snackBars().text().raw() : std::string(); }
  std::size_t requestsTo(const std::string& path) const { return h.server.countOf("GET", path); }
  std::string exportsFolder() const { return scratch.path() + "/exports"; }

  std::chrono::system_clock::time_point now = kNow;
  std::string clipboard = "<untouched>";
  int clipboardWrites = 0;
  map_test::TempDir scratch;
  apptest::AuthHarness h;
  std::unique_ptr<fw::Router> router;
};

// The texts a screen shows in one language, by widget name.
struct LanguageTexts {
  const char* language;
  std::vector<std::pair<std::string, std::string>> texts;
};

}  // namespace reportstest
