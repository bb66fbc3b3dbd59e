#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "json/json.h"

namespace fw {

// Reads a JSON text in place, for answers too large to turn into one value: it walks the
// members of an object and the items of an array and gives where each value starts in the
// text, and it checks every byte it passes as fw::Json::parse does (UTF-8, escapes and
// surrogate pairs, number ranges, a byte order mark only first), so that a text the
// parser refuses fails here too, with Invalid. What a walk does not open is checked and
// skipped without being built; value() builds the small parts a reader wants whole.
//
//   JsonScanner scan(text);
//   const std::size_t end = scan.members(scan.start(), [&](std::string_view key, std::size_t at) {
//     return key == "rows" ? scan.items(at, readRow) : scan.skip(at);
//   });
//   scan.finish(end);
//
// Positions are byte offsets into the text. A callback reads or skips the value at its
// position and gives the value's end, where the walk goes on.
class JsonScanner {
 public:
  // The text is not JSON; `at` is where the scanner stopped.
  class Invalid : public std::runtime_error {
   public:
    explicit Invalid(std::size_t at);
    std::size_t at() const { return at_; }

   private:
    std::size_t at_;
  };

  using MemberFn = std::function<std::size_t(std::string_view key, std::size_t at)>;
  using ItemFn = std::function<std::size_t(std::size_t at)>;

  // The text must outlive the scanner.
  explicit JsonScanner(std::string_view text) : text_(text) {}

  std::string_view text() const { return text_; }

  // Where the text's one value starts, after a byte order mark and blanks.
  std::size_t start() const;
  // Checks that nothing but blanks follows the text's value, which ends at `end`.
  void finish(std::size_t end) const;

  // The first byte of the value at `at`: '{', '[', '"', 't', 'f', 'n', '-' or a digit.
  char kindAt(std::size_t at) const { return at < text_.size() ? text_[at] : '\0'; }
  // Checks the value at `at`; its end.
  std::size_t skip(std::size_t at) const;
  // Walks the object at `at` (Invalid when it is none), its members in order, a key that
  // comes twice each time; keys are unescaped. The end of the object.
  std::size_t members(std::size_t at, const MemberFn& member) const;
  // Walks the array at `at` (Invalid when it is none). The end of the array.
  std::size_t items(std::size_t at, const ItemFn& item) const;
  // The checked value from `at` to `end`, as fw::Json::parse gives it.
  Json value(std::size_t at, std::size_t end) const;

 private:
  std::size_t blanks(std::size_t at) const;
  // The end of the string at `at`, past its closing quote; unescaped into `decoded` when
  // that is given.
  std::size_t string(std::size_t at, std::string* decoded) const;
  std::size_t number(std::size_t at) const;
  std::size_t literal(std::size_t at, std::string_view word) const;
  // The end of the scalar (string, number, literal) at `at`; Invalid when it is none.
  std::size_t scalar(std::size_t at) const;
  // Past the blanks, the colon and the blanks after the key that ends at `at`.
  std::size_t afterKey(std::size_t at) const;

  std::string_view text_;
};

}  // namespace fw
