// The shell's strip is the synchronisation banner itself (sync/sync_banner.cc); this
// unit only keeps the shell's header compiling on its own.
#include "core/shell/pending_sync_banner.h"
