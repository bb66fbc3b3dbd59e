#pragma once

#include <map/lat_lng.h>
#include <map/map_marker.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace app {

// The markers of a layer kept by the id of what they stand for between two builds: made
// anew only when what they show (`Look`) changed, moved when only their position did, and
// left as they are otherwise. A build calls `take` for each thing in drawing order, then
// `finish`; what was not taken is dropped.
template <class Look>
class KeptMarkers {
 public:
  using Make = std::function<std::vector<fw::map::MapMarker>()>;

  // Appends the markers of `id` to the build's list.
  void take(const std::string& id, const Look& look, fw::map::LatLng at, const Make& make) {
    auto it = entries_.find(id);
    if (it == entries_.end() || !(it->second.look == look)) {
      Entry entry{look, at, make(), true};
      it = entries_.insert_or_assign(id, std::move(entry)).first;
      ++made_;
      changed_ = true;
    } else if (!(it->second.at == at)) {
      it->second.at = at;
      for (auto& marker : it->second.markers) marker.position = at;
      ++moved_;
      changed_ = true;
    }
    it->second.taken = true;
    order_.push_back(id);
  }

  // The markers of this build in the order taken, and whether they differ from the last
  // build's (so that a layer given the same markers need not be given them again).
  struct Result {
    std::vector<fw::map::MapMarker> markers;
    bool changed = false;
  };
  Result finish() {
    Result result;
    result.changed = changed_ || order_ != lastOrder_;
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (!it->second.taken) {
        it = entries_.erase(it);
        continue;
      }
      it->second.taken = false;
      ++it;
    }
    if (result.changed)
      for (const auto& id : order_) {
        const auto& markers = entries_.at(id).markers;
        result.markers.insert(result.markers.end(), markers.begin(), markers.end());
      }
    lastOrder_ = std::move(order_);
    order_.clear();
    changed_ = false;
    return result;
  }

  // Forgets every kept marker (their layer is gone).
  void clear() {
    entries_.clear();
    lastOrder_.clear();
    order_.clear();
    changed_ = false;
  }

  // How many things had their markers made, and how many only moved, since the start.
  int made() const { return made_; }
  int moved() const { return moved_; }

 private:
  struct Entry {
    Look look;
    fw::map::LatLng at;
    std::vector<fw::map::MapMarker> markers;
    bool taken = false;
  };

  std::map<std::string, Entry> entries_;
  std::vector<std::string> order_;
  std::vector<std::string> lastOrder_;
  bool changed_ = false;
  int made_ = 0;
  int moved_ = 0;
};

}  // namespace app
