#pragma once

#include <concepts>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "log/debug_log.h"

namespace fw {

// The state of a value that arrives later: loading, data, or an error (the exception and
// its text). A value being refreshed is loading and still has its previous data, so a
// screen can keep showing it; an error after a refresh keeps it too.
template <class T>
class AsyncValue {
 public:
  static AsyncValue loading() { return AsyncValue(); }
  static AsyncValue data(T value) {
    AsyncValue result;
    result.loading_ = false;
    result.value_ = std::move(value);
    return result;
  }
  static AsyncValue error(std::exception_ptr failure) {
    std::string text = describeFailure(failure);
    return error(std::move(failure), std::move(text));
  }
  static AsyncValue error(std::exception_ptr failure, std::string text) {
    AsyncValue result;
    result.loading_ = false;
    result.error_ = std::move(failure);
    result.errorText_ = std::move(text);
    return result;
  }

  bool isLoading() const { return loading_; }
  bool hasValue() const { return value_.has_value(); }
  bool hasError() const { return static_cast<bool>(error_); }
  bool isRefreshing() const { return loading_ && value_.has_value(); }

  std::optional<T> valueOrNull() const { return value_; }
  // The data, or the error rethrown, or std::logic_error while nothing has arrived.
  const T& requireValue() const& {
    check();
    return *value_;
  }
  T requireValue() && {
    check();
    return std::move(*value_);
  }
  const std::exception_ptr& exception() const { return error_; }
  const std::string& errorText() const { return errorText_; }

  // This state with the previous one's data kept where this one has none.
  AsyncValue withPrevious(const AsyncValue& previous) const {
    AsyncValue result = *this;
    if (!result.value_) result.value_ = previous.value_;
    return result;
  }

  // Loading shows only while there is no data to show; an error wins over old data.
  template <class OnData, class OnLoading, class OnError>
  decltype(auto) when(OnData&& onData, OnLoading&& onLoading, OnError&& onError) const {
    if (error_) return std::forward<OnError>(onError)(error_, errorText_);
    if (value_) return std::forward<OnData>(onData)(*value_);
    return std::forward<OnLoading>(onLoading)();
  }

  bool operator==(const AsyncValue& other) const requires std::equality_comparable<T> {
    return loading_ == other.loading_ && value_ == other.value_ && error_ == other.error_ &&
           errorText_ == other.errorText_;
  }

 private:
  AsyncValue() = default;

  void check() const {
    if (value_) return;
    if (error_) std::rethrow_exception(error_);
    throw std::logic_error("value requested while still loading");
  }

  bool loading_ = true;
  std::optional<T> value_;
  std::exception_ptr error_;
  std::string errorText_;
};

}  // namespace fw
