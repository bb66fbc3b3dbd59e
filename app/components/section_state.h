#pragma once

#include <state/async_value.h>

#include <vector>

#include "components/forbidden_error.h"

namespace app {

// Which view a section over an asynchronous list shows.
enum class SectionState { loading, locked, failed, empty, content };

// Loading while there is nothing to show yet (first load, or a new load because what the
// list depends on changed); a failure next, locked when it is a refusal for want of
// permission; then empty or the content. A list being refreshed in place keeps its data,
// so it stays on its content.
template <class T>
SectionState sectionStateOf(const fw::AsyncValue<std::vector<T>>& value) {
  if (value.hasError()) return isForbiddenError(value.exception()) ? SectionState::locked : SectionState::failed;
  if (!value.hasValue()) return SectionState::loading;
  return value.requireValue().empty() ? SectionState::empty : SectionState::content;
}

}  // namespace app
