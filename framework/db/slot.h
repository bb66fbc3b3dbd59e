#pragma once

#include <optional>
#include <stdexcept>
#include <utility>

namespace fw {

// One slot of an insert or update form: absent (the column is not written, so its default
// applies or, in an update, it keeps its value) or given. For a nullable column T is
// std::optional<U>, and a given empty optional is an explicit NULL:
//   Slot<std::optional<std::string>> body;            // absent
//   Slot<std::optional<std::string>> body = std::nullopt;  // NULL
template <class T>
class Slot {
 public:
  Slot() = default;
  Slot(T value) : value_(std::move(value)) {}
  static Slot absent() { return Slot(); }

  bool present() const { return value_.has_value(); }
  const T& value() const {
    if (!value_) throw std::logic_error("value of an absent slot");
    return *value_;
  }
  bool operator==(const Slot&) const = default;

 private:
  std::optional<T> value_;
};

}  // namespace fw
