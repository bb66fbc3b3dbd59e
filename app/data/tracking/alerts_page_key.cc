#include "data/tracking/alerts_page_key.h"

#include <state/family_arg.h>

std::size_t std::hash<app::AlertsPageKey>::operator()(const app::AlertsPageKey& key) const noexcept {
  return fw::hashValues(key.orgId, key.cursor);
}
