/*
 * Checks a form's values, obtains the idempotency key for the resulting body and sends it, handing
 * the outcome to the awaiting dialog. The two public functions do the checks and set the dialog's
 * state before they start a coroutine, so the form values and the key holder are not needed once
 * they return. The coroutines own their copies of the view, body and key but hold the container by
 * pointer, so the container must outlive the request.
 */
#include "components/office/office_form_saves.h"

#include <log/debug_log.h>
#include <state/provider_container.h>

#include <nlohmann/json.hpp>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/office/office_conflict_dialog.h"
#include "components/supply/supply_actions.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"

namespace app::office {

namespace {

constexpr const char* kLogPrefix = "office: ";

// Wraps a known result as a task, so the validation exits can return the same type without being
// coroutines themselves.
template <class T>
fw::Task<T> ready(T value) {
  co_return value;
}

fw::Task<std::optional<std::string>> sendInvoice(SaveView view, fw::ProviderContainer* container, fw::Json body,
                                                 std::string key) {
  std::shared_ptr<OfficeApi> api = container->read(officeApiProvider);
  // A catch block cannot contain co_await, so the exception is kept here and the dialog explaining
  // it is awaited after the block.
  std::exception_ptr failure;
  std::string id;
  try {
    fw::Task<SupplierInvoice> creating = api->createInvoice(std::move(body), std::move(key));
    id = (co_await std::move(creating)).id;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    // The list is invalidated whether or not the dialog is still open, because the invoice exists
    // either way.
    container->invalidate(officeInvoicesProvider);
    if (view.open) supply::showSupplySnack(*view.context, tr("offSavedOk", container->read(localeProvider)));
    co_return id;
  }
  if (officeConflictOf(failure)) fw::logFailure(kLogPrefix, "the invoice was refused", failure);
  if (view.open) {
    fw::Task<ConflictChoice> explaining = resolveSaveError(*view.context, *container, failure, false);
    co_await std::move(explaining);
  }
  // Checked again because the dialog may have closed while the explanation was awaited. The
  // success path leaves the flag set.
  if (view.open) view.setSaving(false);
  co_return std::nullopt;
}

fw::Task<void> addQuoteNow(std::shared_ptr<OfficeApi> api, std::string requestId, fw::Json body, std::string key) {
  co_await api->addQuote(std::move(requestId), std::move(body), std::move(key));
}

fw::Task<bool> sendQuote(SaveView view, fw::ProviderContainer* container, std::string requestId, fw::Json body,
                         std::string key) {
  std::shared_ptr<OfficeApi> api = container->read(officeApiProvider);
  // The captures are copied into each call, so the action can run more than once with the same
  // body and key.
  std::function<fw::Task<void>()> action = [api, requestId, body, key] {
    return addQuoteNow(api, requestId, body, key);
  };
  fw::Task<bool> running = runOnlineAction(*view.context, *container, std::move(action), "offQuoteAdded");
  const bool recorded = co_await std::move(running);
  // Unlike the invoice save, this clears the flag after success as well as failure.
  if (view.open) view.setSaving(false);
  co_return recorded;
}

}  // namespace

fw::Task<std::optional<std::string>> saveInvoice(SaveView view, fw::ProviderContainer& container,
                                                 const InvoiceFormValues& values, IdempotencyKeys& keys) {
  const std::optional<fw::Json> body = invoiceSaveBody(values, container.read(effectiveOrgIdProvider));
  if (!body) {
    view.setError(tr("offInvoiceInvalid", container.read(localeProvider)));
    return ready<std::optional<std::string>>(std::nullopt);
  }
  std::string key = keys.keyFor(*body);
  view.setSaving(true);
  view.setError(std::nullopt);
  return sendInvoice(std::move(view), &container, *body, std::move(key));
}

fw::Task<bool> saveQuote(SaveView view, fw::ProviderContainer& container, std::string requestId,
                         const QuoteFormValues& values, IdempotencyKeys& keys) {
  const std::optional<fw::Json> body = quoteSaveBody(values);
  if (!body) {
    view.setError(tr("offQuoteInvalid", container.read(localeProvider)));
    return ready(false);
  }
  std::string key = keys.keyFor(*body);
  view.setSaving(true);
  view.setError(std::nullopt);
  return sendQuote(std::move(view), &container, std::move(requestId), *body, std::move(key));
}

}  // namespace app::office
