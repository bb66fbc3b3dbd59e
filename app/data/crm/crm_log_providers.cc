/*
 * Fetches the people that can be named in the CRM and works out the user's own trimmed name. The
 * two list families first watch canUseCrmProvider and answer with an empty list while it is false,
 * before the repository is touched. Otherwise they pass the watched repository, the ids and the
 * ref's cancellable to a coroutine that makes the call.
 */
#include "data/crm/crm_log_providers.h"

#include <state/family_arg.h>
#include <state/ref.h>
#include <text/trimmed_text.h>

#include <memory>

#include "data/crm/crm_providers.h"
#include "data/me/me_provider.h"

namespace app {

namespace {

using People = std::vector<CrmPerson>;

fw::Task<People> nobody() { co_return People(); }

// Takes its arguments by value because a coroutine keeps them in its own frame; a reference could
// dangle once the caller has returned.
fw::Task<People> loadTeammates(std::shared_ptr<const CrmRepository> repository, std::optional<std::string> orgId,
                               fw::Cancellable cancellable) {
  co_return co_await repository->teammates(std::move(orgId), std::move(cancellable));
}

fw::Task<People> loadContacts(std::shared_ptr<const CrmRepository> repository, std::optional<std::string> customerId,
                              std::optional<std::string> leadId, fw::Cancellable cancellable) {
  co_return co_await repository->contacts(std::move(customerId), std::move(leadId), std::move(cancellable));
}

// Makes an empty id count as missing, so that it neither reaches the repository nor gets past the
// check for two missing ids.
std::optional<std::string> nonEmpty(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

}  // namespace

const fw::FutureProviderFamily<People, std::optional<std::string>> crmTeammatesProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      if (!ref.watch(canUseCrmProvider)) return nobody();
      return loadTeammates(ref.watch(crmRepositoryProvider), orgId, ref.cancellable());
    });

const fw::FutureProviderFamily<People, CrmContactsKey> crmContactsProvider([](fw::Ref& ref, const CrmContactsKey& key) {
  if (!ref.watch(canUseCrmProvider)) return nobody();
  std::optional<std::string> customerId = nonEmpty(key.customerId);
  std::optional<std::string> leadId = nonEmpty(key.leadId);
  if (!customerId && !leadId) return nobody();
  return loadContacts(ref.watch(crmRepositoryProvider), std::move(customerId), std::move(leadId), ref.cancellable());
});

const fw::Provider<std::optional<std::string>> crmMyNameProvider([](fw::Ref& ref) -> std::optional<std::string> {
  const auto me = ref.watch(meProvider);
  // An error rules the name out even if a value is present, and requireValue below is reached only
  // with a value.
  if (me.hasError() || !me.hasValue()) return std::nullopt;
  const std::optional<std::string> name = me.requireValue().displayName();
  if (!name) return std::nullopt;
  std::string trimmed = fw::trimmedText(*name);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
});

}  // namespace app

// Covers the members that the defaulted operator== compares, so equal keys hash alike.
std::size_t std::hash<app::CrmContactsKey>::operator()(const app::CrmContactsKey& key) const noexcept {
  return fw::hashValues(key.customerId, key.leadId, key.orgId);
}
