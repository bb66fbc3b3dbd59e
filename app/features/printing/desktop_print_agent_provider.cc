/*
 * Builds, starts and hands over the print agent, tying its life to the providers it watches: a
 * rebuild disposes the old agent, which stops it.
 */
#include "features/printing/desktop_print_agent_provider.h"

#include <http/http_client.h>

#include "base/api/api_provider.h"
#include "data/auth/auth_provider.h"
#include "base/platform/desktop_device_name.h"
#include "data/orgs/org_providers.h"
#include "data/printing/printing_provider.h"

namespace app {

namespace {

std::shared_ptr<DesktopPrintAgent> buildAgent(fw::Ref& ref) {
  // Watches just the signed-in flag, not the whole state.
  const bool signedIn =
      ref.watch(authProvider, [](const AuthState& state) { return state.status == AuthStatus::authenticated; });
  // Nobody signed in: the organisation is not even asked for, which would fetch "me".
  if (!signedIn) return nullptr;
  const auto orgId = ref.watch(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) return nullptr;
  std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
  // The aliasing pointer points at the client but shares ownership of api, so the API object lives
  // as long as the agent needs its client.
  auto agent = std::make_shared<DesktopPrintAgent>(std::shared_ptr<fw::HttpClient>(api, &api->client()), *orgId,
                                                   ref.read(printingClientProvider), desktopDeviceName());
  agent->start();
  ref.onDispose([agent] { agent->stop(); });
  return agent;
}

}  // namespace

const fw::Provider<std::shared_ptr<DesktopPrintAgent>> desktopPrintAgentProvider(buildAgent);

}  // namespace app
