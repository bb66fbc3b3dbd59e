#pragma once

// GTK's settings from the bundle: GTK reads "<folder>/gtk-3.0/settings.ini" from each of
// the XDG configuration folders when it makes its settings, which is before it first loads
// its theme. This puts the bundle's data/ folder (beside the executable) first in that list
// for this process alone. Call it first in main(), before GLib or GTK run and before any
// thread starts: the environment is left as it was, so that the programs the application
// starts (a browser, a PDF viewer) do not read the bundle's settings.
void use_bundle_gtk_settings();
