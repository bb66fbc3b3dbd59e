/*
 * Runs a report export as a coroutine started by a press: fetch the text, write the file, copy the
 * text to the clipboard, then tell the result in the window. The button is busy while a run lasts,
 * which keeps its runs from overlapping. Because the button or its window may go away during the
 * wait, two lifetime tokens decide afterwards what may still be touched.
 */
#include "components/report_export_button.h"

#include <async/spawn.h>
#include <state/provider_container.h>
#include <ui/lucide.h>
#include <ui/snack_bar_host.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <exception>
#include <memory>
#include <utility>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/text_clipboard.h"
#include "data/reports/report_export.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "report export: ";

}  // namespace

ReportExportButton::ReportExportButton(fw::ProviderContainer& container, std::string path, fw::QueryParameters query,
                                       std::string fileName)
    : container_(container),
      path_(std::move(path)),
      query_(std::move(query)),
      fileName_(std::move(fileName)),
      icon_(fw::ui::lucide::download) {
  const std::string key = "report-export-" + path_;
  set_name(key);
  get_style_context()->add_class(fw::ui::style::textButton);
  set_relief(Gtk::RELIEF_NONE);
  icon_.set_name(key + "-icon");
  spinner_.set_name(key + "-progress");
  // Keeps the show_all() below, and a later one on a parent, from revealing the spinner; setBusy()
  // still can.
  spinner_.set_no_show_all(true);
  label_.set_name(key + "-label");
  label_.set_text(tr("repExport", container_.read(localeProvider)));
  content_.pack_start(icon_, Gtk::PACK_SHRINK);
  content_.pack_start(spinner_, Gtk::PACK_SHRINK);
  content_.pack_start(label_, Gtk::PACK_SHRINK);
  add(content_);
  content_.show_all();
  signal_clicked().connect([this] { press(); });
}

void ReportExportButton::setBusy(bool busy) {
  busy_ = busy;
  icon_.set_visible(!busy);
  spinner_.set_visible(busy);
  set_sensitive(!busy);
}

void ReportExportButton::press() {
  // An insensitive button gets no clicks, but press() can also be called directly.
  if (busy_) return;
  fw::spawn(run(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> ReportExportButton::run(ReportExportButton* self, fw::LifetimeToken alive) {
  // The window's messages are taken before any wait; the button may be gone after it.
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*self);
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  self->setBusy(true);
  // What is needed after the wait is taken into locals here, since the button may no longer exist
  // by then.
  fw::ProviderContainer& container = self->container_;
  const std::shared_ptr<ReportExport> service = container.read(reportExportProvider);
  const TextClipboard clipboard = container.read(textClipboardProvider);
  const std::string language = container.read(localeProvider);
  const std::string fileName = self->fileName_;
  std::string written;
  std::exception_ptr failure;
  try {
    // The request is not tied to the button: an export started runs to its end.
    const std::string text = co_await service->fetch(self->path_, self->query_, language);
    written = service->write(fileName, text);
    // Comes after the write, so a failed write leaves the clipboard as it was.
    clipboard(text);
  } catch (...) {
    failure = std::current_exception();
  }
  // Logged before the check of the button, so a failure other than a cancellation leaves a trace
  // even when the screen is gone.
  if (failure) logUnlessCancelled(kLogPrefix, "the export of " + fileName + " failed", failure);
  // Left the screen: no message and no change.
  if (!alive) co_return;
  // The message goes only to the window the export began in, and only while the button is still
  // inside it.
  if (hostAlive && fw::ui::WindowHost::of(*self) == host) {
    if (failure)
      host->snackBars().showMessage(failureText(language, failure, "repExportFailed"));
    else
      host->snackBars().showMessage(
          tr("repExportCopied", language) + "\n" + tr("repExportSaved", language) + ": " + written, {}, {},
          kSavedDuration);
  }
  self->setBusy(false);
}

}  // namespace app
