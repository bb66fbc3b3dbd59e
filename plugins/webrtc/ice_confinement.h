#pragma once

#include <gst/gst.h>

#include <string>
#include <vector>

namespace webrtc_plugin {

// Confines the ICE agent of `webrtc` (a webrtcbin) to `addresses`: those are its local
// addresses, and it asks no router for a port mapping either. UPnP would add an address
// outside them, and its discovery binds a port that two calls on one machine fight over.
void confineIce(GstElement* webrtc, const std::vector<std::string>& addresses);

}  // namespace webrtc_plugin
