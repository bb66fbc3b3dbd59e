#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Path parameters by name, values decoded ("a%20b" gives "a b").
using PathParameters = std::map<std::string, std::string, std::less<>>;

// A route's path pattern such as "/more/drivers/:id" or, for a child route, "trips/:tripId":
// segments that are literals or parameters (a segment that begins with ":"). Empty
// segments are ignored, so "/a/" and "/a" are the same pattern and match the same paths.
class RoutePattern {
 public:
  // Throws std::invalid_argument for a parameter without a name (":").
  explicit RoutePattern(std::string_view pattern);

  const std::string& text() const { return text_; }
  bool absolute() const { return absolute_; }
  std::size_t segmentCount() const { return segments_.size(); }
  std::vector<std::string> parameterNames() const;

  // The parameters when the whole of `path` matches, else none (also for a malformed
  // escape in the path).
  std::optional<PathParameters> match(std::string_view path) const;

  // Matches the pattern against decoded segments starting at `from`; on success adds the
  // parameters to `params` and returns true, consuming segmentCount() segments.
  bool matchAt(const std::vector<std::string>& segments, std::size_t from, PathParameters& params) const;

  // The path for these parameters, each encoded as one segment (a space as "%20", "/" as
  // "%2F"). Throws std::invalid_argument when a parameter is missing or empty.
  std::string build(const PathParameters& params) const;

  // The decoded, non-empty segments of a path; none when an escape is malformed.
  static std::optional<std::vector<std::string>> splitPath(std::string_view path);
  static std::string encodeSegment(std::string_view text);

 private:
  struct Segment {
    std::string text;
    bool parameter = false;
  };

  std::string text_;
  bool absolute_ = false;
  std::vector<Segment> segments_;
};

}  // namespace fw
