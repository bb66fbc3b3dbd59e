#pragma once

#include <state/future_provider.h>
#include <state/provider.h>
#include <state/ref.h>

#include <memory>

#include "data/me/me_cache.h"
#include "data/me/me_data.h"

namespace app {

// The "me" document of the signed-in user. Recomputed when the signed-in user (e-mail and
// id) changes or when a screen invalidates it; served from the cache for 300 s per access
// token, and from the offline identity saved at sign-in when the server cannot be
// reached. Signed out it is the empty document, and nothing is asked of the server.
extern const fw::FutureProvider<MeData> meProvider;

// The response cache behind meProvider: one per container, kept for its whole life, so
// it outlives every recomputation of the document.
extern const fw::Provider<std::shared_ptr<MeCache>> meCacheProvider;

// Empties the response cache, so that the next computation of meProvider asks the server
// whatever the token.
void invalidateMeCache(fw::Ref& ref);

}  // namespace app
