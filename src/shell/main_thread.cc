/*
 * Runs a function on the default main context. When the caller owns that context, it runs inline,
 * repeated until it returns G_SOURCE_REMOVE, then notifies. Otherwise it is queued as an idle
 * source.
 */
#include "main_thread.h"

namespace folvane {

void invoke_on_main_thread(GSourceFunc function, gpointer data, GDestroyNotify notify) {
  GMainContext* main = g_main_context_default();
  if (g_main_context_is_owner(main)) {
    // Mirrors an idle source: the function runs again for as long as it asks to continue.
    while (function(data) != G_SOURCE_REMOVE) {
    }
    if (notify) notify(data);
    return;
  }
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, function, data, notify);
  g_source_attach(source, main);  // wakes the main loop
  g_source_unref(source);
}

}  // namespace folvane
