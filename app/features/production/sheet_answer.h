#pragma once

#include <async/task.h>

#include <any>
#include <optional>

namespace app {

// The record a sheet closed with, or none when it was dismissed or closed without one.
template <class Answer>
fw::Task<std::optional<Answer>> sheetAnswer(fw::Task<std::any> showing) {
  const std::any closed = co_await std::move(showing);
  if (const auto* answer = std::any_cast<Answer>(&closed)) co_return *answer;
  co_return std::nullopt;
}

}  // namespace app
