#pragma once

#include <gtk/gtk.h>

#include <string>

#include "printing_arguments.h"

// The page a document asks for, applied to GTK's page setup: the paper named `name`,
// held with its short side as its width, turned to landscape when the document is wider
// than tall, with the document's margins. GTK's page width and height of the setup are
// then the document's own, whichever paper or orientation the setup held before (what
// the print dialog proposed).
void applyDocumentPage(GtkPageSetup* setup, const std::string& name, const printing_arguments::PageFormat& format);
