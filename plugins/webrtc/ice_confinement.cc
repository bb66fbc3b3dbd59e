/*
 * Restricts a webrtcbin's ICE agent by handing it each local address in turn and then switching
 * off UPnP on the agent beneath it, where that property can be reached.
 */
#include "ice_confinement.h"

namespace webrtc_plugin {

namespace {

// Setting or reading a property that a GObject class lacks only logs a warning, so callers look it
// up first.
bool hasProperty(gpointer object, const char* name) {
  return g_object_class_find_property(G_OBJECT_GET_CLASS(object), name) != nullptr;
}

// The libnice agent under GStreamer's ICE object, when this GStreamer exposes it.
void turnUpnpOff(GstObject* ice) {
  if (!hasProperty(ice, "agent")) return;
  GObject* agent = nullptr;
  g_object_get(ice, "agent", &agent, nullptr);
  if (!agent) return;
  if (hasProperty(agent, "upnp")) g_object_set(agent, "upnp", FALSE, nullptr);
  g_object_unref(agent);
}

}  // namespace

void confineIce(GstElement* webrtc, const std::vector<std::string>& addresses) {
  GstObject* ice = nullptr;
  g_object_get(webrtc, "ice-agent", &ice, nullptr);
  if (!ice) return;
  for (const auto& address : addresses) {
    gboolean ok = FALSE;
    g_signal_emit_by_name(ice, "add-local-ip-address", address.c_str(), &ok);
    if (!ok) g_warning("webrtc: ICE cannot use the address %s", address.c_str());
  }
  turnUpnpOff(ice);
  gst_object_unref(ice);
}

}  // namespace webrtc_plugin
