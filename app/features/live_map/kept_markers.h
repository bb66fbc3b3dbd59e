#pragma once

#include <map/lat_lng.h>
#include <map/map_marker.h>
#include <map/marker_layer.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace app {

// The markers of a layer kept by the id of what they stand for between two builds: made
// anew only when what they show (`Look`) changed, moved when only their position did, and
// left as they are otherwise. A build calls `take` for each thing in drawing order, then
// `finish` with the layer; what was not taken is dropped.
template <class Look>
class KeptMarkers {
 public:
  // Appends the markers of `id` to the build's list; `make()` gives them, called only for
  // a new look.
  template <class Make>
  void take(const std::string& id, const Look& look, fw::map::LatLng at, Make&& make) {
    auto it = entries_.find(id);
    if (it == entries_.end() || !(it->second.look == look)) {
      it = entries_.insert_or_assign(id, Entry{look, at, make(), 0, true}).first;
      ++made_;
      remade_ = true;
    } else if (!(it->second.at == at)) {
      it->second.at = at;
      for (auto& marker : it->second.markers) marker.position = at;
      ++moved_;
      movedNow_.push_back(&it->second);
    }
    it->second.taken = true;
    order_.push_back(&it->second);
  }

  // Gives `layer` this build's markers in the order taken: the whole list when something
  // was made, dropped or reordered, else only the new positions of those that moved, in
  // place, else nothing. True when the layer changed.
  bool finish(fw::map::MarkerLayer& layer) {
    const bool remade = remade_ || order_ != lastOrder_;
    bool changed = remade;
    if (remade) {
      for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.taken) {
          it = entries_.erase(it);
          continue;
        }
        ++it;
      }
      std::vector<fw::map::MapMarker> markers;
      for (Entry* entry : order_) {
        entry->index = markers.size();
        markers.insert(markers.end(), entry->markers.begin(), entry->markers.end());
      }
      layer.setMarkers(std::move(markers));
    } else if (!movedNow_.empty()) {
      std::vector<std::pair<std::size_t, fw::map::LatLng>> moves;
      for (const Entry* entry : movedNow_)
        for (std::size_t i = 0; i < entry->markers.size(); ++i) moves.emplace_back(entry->index + i, entry->at);
      layer.moveMarkers(moves);
      changed = true;
    }
    for (Entry* entry : order_) entry->taken = false;
    lastOrder_ = std::move(order_);
    order_.clear();
    movedNow_.clear();
    remade_ = false;
    return changed;
  }

  // Forgets every kept marker (their layer is gone).
  void clear() {
    entries_.clear();
    lastOrder_.clear();
    order_.clear();
    movedNow_.clear();
    remade_ = false;
  }

  // How many things had their markers made, and how many only moved, since the start.
  int made() const { return made_; }
  int moved() const { return moved_; }

 private:
  struct Entry {
    Look look;
    fw::map::LatLng at;
    std::vector<fw::map::MapMarker> markers;
    // Where its first marker lies in the list last given to the layer.
    std::size_t index = 0;
    bool taken = false;
  };

  // Entries keep their address while kept: the orders hold them. One dropped and one made
  // at its address make the build remade anyway.
  std::unordered_map<std::string, Entry> entries_;
  std::vector<Entry*> order_;
  std::vector<Entry*> lastOrder_;
  std::vector<const Entry*> movedNow_;
  bool remade_ = false;
  int made_ = 0;
  int moved_ = 0;
};

}  // namespace app
