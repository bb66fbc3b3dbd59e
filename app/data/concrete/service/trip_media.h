#pragma once

#include <async/task.h>
#include <json/json.h>
#include <state/state.h>

#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/plan_keys.h"

namespace app {

// One photo or video kept with a concrete trip.
struct TripMediaItem {
  std::string id;
  std::string kind = "photo";          // "video" or "photo"
  std::optional<std::string> caption;  // never empty

  bool isVideo() const { return kind == "video"; }
  // "id" and "kind" as text ("photo" when missing), "caption" only when it is a
  // non-empty text.
  static TripMediaItem fromJson(const fw::Json& item);
  bool operator==(const TripMediaItem&) const = default;
};

// The media list and one medium's file for the plant or the customer portal; ids go in
// as single encoded segments (a refused id throws std::invalid_argument).
std::string tripMediaListPath(const TripMediaScope& scope);
std::string tripMediaFilePath(const TripMediaScope& scope, const std::string& mediaId);

// The "media" list of an answer: its objects in order, anything else skipped.
std::vector<TripMediaItem> tripMediaOfAnswer(const fw::Json& answer);

// One medium's file as seen from one scope.
struct TripMediaFileKey {
  std::string mediaId;
  TripMediaScope scope;
  bool operator==(const TripMediaFileKey&) const = default;
};

}  // namespace app

template <>
struct std::hash<app::TripMediaFileKey> {
  std::size_t operator()(const app::TripMediaFileKey& key) const;
};

namespace app {

// The trip's media list, dropped when nobody watches it.
extern const fw::FutureProviderFamily<std::vector<TripMediaItem>, TripMediaScope> tripMediaProvider;
// The bytes of one photo (empty for an empty answer), shared by the grid and the viewer
// while either watches it.
extern const fw::FutureProviderFamily<std::string, TripMediaFileKey> tripMediaPhotoBytesProvider;

}  // namespace app
