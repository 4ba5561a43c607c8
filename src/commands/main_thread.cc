#include "commands/main_thread.h"

#include <thread>

namespace folvane {
namespace {

// Set while the program starts, on the thread that goes on to run the main loop.
const std::thread::id main_thread = std::this_thread::get_id();

}  // namespace

void invoke_on_main_thread(GSourceFunc function, gpointer data, GDestroyNotify notify) {
  GMainContext* main = g_main_context_default();
  const bool owner = g_main_context_is_owner(main);
  if (owner || (std::this_thread::get_id() == main_thread && g_main_context_acquire(main))) {
    while (function(data) != G_SOURCE_REMOVE) {
    }
    if (!owner) g_main_context_release(main);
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
