#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <functional>
#include <optional>
#include <string>

#include "data/office/office_api.h"
#include "data/office/office_saves.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

// The saves of the supplier invoice and supplier quote dialogs: validation, the key of the
// dialog's holder, the request and what a refusal shows. Neither is ever queued. The
// dialog hands in what shows its state; every step after the request looks whether the
// dialog is still open before touching it.
namespace app::office {

struct SaveView {
  Gtk::Widget* context = nullptr;  // inside the dialog: snacks and conflict dialogs go over its window
  fw::LifetimeToken open;          // expires when the dialog closes
  std::function<void(bool saving)> setSaving;
  std::function<void(const std::optional<std::string>& error)> setError;  // none clears the line
};

// Invalid values show "offInvoiceInvalid" and send nothing. Otherwise the saving flag is
// set, the line cleared, and the body (with the organisation in force) created under the
// holder's key for it. Created: "offSavedOk" and the new invoice's id, for the dialog to
// close with. Refused or failed: the conflict dialog (a possible duplicate with "OK"
// alone: the create cannot confirm one) or the error snack, the flag cleared, none.
fw::Task<std::optional<std::string>> saveInvoice(SaveView view, fw::ProviderContainer& container,
                                                 const InvoiceFormValues& values, IdempotencyKeys& keys);

// Invalid values show "offQuoteInvalid" and send nothing. Otherwise the quote goes to the
// request under the holder's key as a one-shot online action ("offQuoteAdded"); true
// once recorded, for the dialog to close with.
fw::Task<bool> saveQuote(SaveView view, fw::ProviderContainer& container, std::string requestId,
                         const QuoteFormValues& values, IdempotencyKeys& keys);

}  // namespace app::office
