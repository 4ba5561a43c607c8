// Handing work to the thread that runs the default main context (the GTK main thread).
#pragma once

#include <glib.h>

namespace folvane {

// Runs `function(data)` on the main thread (the one that started the program and runs the
// default main context) and then `notify(data)`: at once when the caller is that thread, else
// from an idle source the main loop picks up. Unlike g_main_context_invoke, never in another
// thread just because the main thread was between two iterations and left the context free: a
// reply would then touch WebKit from a worker, and a main thread about to wait for that reply
// would wait for ever.
void invoke_on_main_thread(GSourceFunc function, gpointer data, GDestroyNotify notify);

}  // namespace folvane
