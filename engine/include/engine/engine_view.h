#pragma once

#include <engine/engine_project.h>
#include <gtk/gtk.h>

G_BEGIN_DECLS

// The widget in which the application library shows its widget tree. It is also the
// plugin registry. It emits "first-frame" once, after the first frame has been drawn.
G_DECLARE_FINAL_TYPE(EngineView, engine_view, ENGINE, VIEW, GtkEventBox)

// The view takes its own reference to the project.
EngineView* engine_view_new(EngineProject* project);
void engine_view_set_background_color(EngineView* self, const GdkRGBA* color);
EngineProject* engine_view_get_project(EngineView* self);
gboolean engine_view_has_drawn_first_frame(EngineView* self);

G_END_DECLS

#ifdef __cplusplus
namespace engine {
class Messenger;
}
engine::Messenger& engine_view_get_messenger(EngineView* self);
#endif
