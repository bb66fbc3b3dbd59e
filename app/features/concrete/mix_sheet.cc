/*
 * Collects a new concrete mix in a form sheet, sends it to the repository and hands the created
 * mix back to the caller. The form's values become a draft, the draft goes to the repository, and
 * the answer returns through a shared cell because the sheet itself reports only whether it saved.
 * The catalogue screen opens the sheet blank, while the trip picker first sorts the typed text
 * into a code or a name. Field keys tie the form to the draft and must agree on both sides.
 */
#include "features/concrete/mix_sheet.h"

#include <state/state.h>
#include <text/trimmed_text.h>
#include <cmath>
#include <exception>
#include <memory>
#include <regex>
#include <utility>
#include <vector>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fleet_field.h"
#include "components/fleet_form_sheet.h"
#include "components/fleet_values.h"
#include "data/concrete/domain/delivery_failure.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/concrete/service/planning_rights.h"

namespace app {

namespace {

// The sheet shows an ApiFailure's message, else its fallback: a refused create keeps the
// server's message and code without a status, so that a 403 reads as the server wrote
// it; a create that gave no mix has nothing to show but the fallback.
[[noreturn]] void failCreate(std::exception_ptr failure) {
  if (const auto refused = failureAs<DeliveryFailure>(failure))
    throw ApiFailure(std::nullopt, refused->message, refused->error);
  std::rethrow_exception(failure);
}

[[noreturn]] void failNoMix() { throw ApiFailure(std::nullopt); }

// All parameters are taken by value, so the repository and the shared cell live in the coroutine's
// frame until the create ends. The cell is filled only on success; after any failure it keeps what
// it held.
fw::Task<void> createMix(std::shared_ptr<ConcreteRepository> repository, MixDraft draft,
                         std::shared_ptr<std::optional<NamedRef>> created) {
  std::exception_ptr failure;
  std::optional<NamedRef> mix;
  try {
    auto creating = repository->createMix(std::move(draft));
    mix = co_await creating;
  } catch (...) {
    failure = std::current_exception();
  }
  // The exception is held and translated after the handler has ended. A DeliveryFailure becomes an
  // ApiFailure, and anything else is thrown on unchanged.
  if (failure) failCreate(failure);
  if (!mix) failNoMix();
  *created = std::move(mix);
}

// The keys are the ones mixDraftOf looks up; no compile-time check links them, so rename both
// together. Only code and name are required and can start filled in.
std::vector<FleetField> mixFields(const std::string& language, std::string initialCode, std::string initialName) {
  auto field = [&](const char* key, const char* label, FleetFieldKind kind, bool required,
                   std::optional<std::string> initial, std::optional<int> maxLength) {
    FleetField f;
    f.key = key;
    f.label = tr(label, language);
    f.kind = kind;
    f.required = required;
    f.initial = std::move(initial);
    f.maxLength = maxLength;
    return f;
  };
  return {
      field("code", "mixCodeField", FleetFieldKind::text, true, std::move(initialCode), 30),
      field("name", "mixNameField", FleetFieldKind::text, true, std::move(initialName), 120),
      field("strengthClass", "mixStrengthField", FleetFieldKind::text, false, std::nullopt, 30),
      field("slumpMm", "mixSlumpField", FleetFieldKind::number, false, std::nullopt, std::nullopt),
      field("additiveLabel", "mixAdditiveField", FleetFieldKind::text, false, std::nullopt, 80),
      field("maxDischargeMinutes", "mixMaxDischargeField", FleetFieldKind::number, false, std::nullopt, std::nullopt),
      field("notes", "mixNotesField", FleetFieldKind::multiline, false, std::nullopt, 500),
  };
}

}  // namespace

// Rounds to the nearest whole number, halves away from zero: 89.5 becomes 90. Missing or
// unreadable text gives no value, and so do infinity and NaN, for which llround has no defined
// result.
std::optional<std::int64_t> mixWholeNumber(const std::optional<std::string>& text) {
  const std::optional<double> number = fleetNumber(text);
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(*number));
}

MixDraft mixDraftOf(const std::string& orgId, const FleetFormResult& values) {
  MixDraft draft;
  draft.orgId = orgId;
  // Code and name are plain strings in the draft and need a fallback. The optional fields stay
  // absent when the form gives no value, so a blank number does not turn into 0.
  draft.code = fleetFormValue(values, "code").value_or("");
  draft.name = fleetFormValue(values, "name").value_or("");
  draft.strengthClass = fleetFormValue(values, "strengthClass");
  draft.slumpMm = mixWholeNumber(fleetFormValue(values, "slumpMm"));
  draft.additiveLabel = fleetFormValue(values, "additiveLabel");
  draft.notes = fleetFormValue(values, "notes");
  draft.maxDischargeMinutes = mixWholeNumber(fleetFormValue(values, "maxDischargeMinutes"));
  return draft;
}

// Text of 1 to 10 characters that begins with a letter or digit and holds only letters, digits,
// dots, slashes, underscores or hyphens is taken as a code and put in capitals: " c25/30 " starts
// the sheet with code "C25/30". "pump mix" has a space, so it goes to the name as typed. The
// pattern admits only ASCII letters, so the capitals loop needs no others.
MixSheetStart mixSheetStartFor(std::string_view typed) {
  static const std::regex code("^[0-9A-Za-z][0-9A-Za-z./_-]{0,9}$");
  std::string text = fw::trimmedText(typed);
  if (!std::regex_match(text, code)) return MixSheetStart{"", std::move(text)};
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return MixSheetStart{std::move(text), ""};
}

fw::Task<std::optional<NamedRef>> showCreateMixSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                                     std::string orgId, std::string initialCode,
                                                     std::string initialName) {
  // Without an organisation no sheet opens, and the caller gets the same answer as for a sheet
  // closed without saving.
  if (orgId.empty()) co_return std::nullopt;
  const std::string language = container.read(localeProvider);
  auto created = std::make_shared<std::optional<NamedRef>>();
  std::shared_ptr<ConcreteRepository> repository = container.read(concreteRepositoryProvider);
  // A plain lambda that calls a coroutine, not a coroutine itself: the captures are copied into
  // createMix's own frame, so the running create does not depend on this lambda staying alive.
  FleetSubmit submit = [repository, orgId, created](FleetFormResult values) {
    return createMix(repository, mixDraftOf(orgId, values), created);
  };
  auto showing =
      showFleetFormSheet(context, container, mixFields(language, std::move(initialCode), std::move(initialName)),
                         std::move(submit), tr("mixNewTitle", language));
  const bool saved = co_await showing;
  if (!saved || !*created) co_return std::nullopt;
  // The refresh is done here, so neither newMix nor addMixFromPicker has to do it.
  refreshAfterMixCreated(container);
  co_return *created;
}

fw::Task<std::optional<std::string>> addMixFromPicker(Gtk::Widget& context, fw::ProviderContainer& container,
                                                      std::string orgId, std::string typed) {
  MixSheetStart start = mixSheetStartFor(typed);
  auto showing = showCreateMixSheet(context, container, std::move(orgId), std::move(start.code), std::move(start.name));
  const std::optional<NamedRef> mix = co_await showing;
  if (!mix) co_return std::nullopt;
  co_return mix->id;
}

PlanPickerProps tripMixPickerProps(fw::Ref& ref, fw::ProviderContainer& container, const std::string& language,
                                   const std::string& orgId, const std::vector<NamedRef>& mixes) {
  PlanPickerProps props;
  props.label = tr("planConcreteType", language);
  props.noneLabel = tr("planSameAsOrder", language);
  for (const NamedRef& mix : mixes)
    props.options.push_back({mix.id, (mix.code && !mix.code->empty() ? *mix.code : mix.name) + " — " + mix.name});
  // Without the right, onAdd and both add titles stay unset. The callback keeps a pointer to the
  // container, which must outlive the props, and its own copy of the organisation id.
  if (ref.watch(canAddMixProvider)) {
    fw::ProviderContainer* owner = &container;
    props.onAdd = [owner, orgId](Gtk::Widget& context, std::string name) {
      return addMixFromPicker(context, *owner, orgId, std::move(name));
    };
    props.addTitle = tr("mixPickAdd", language);
    props.plainAddTitle = tr("mixPickAddPlain", language);
  }
  return props;
}

}  // namespace app
