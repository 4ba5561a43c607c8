/*
 * Runs the context builder on a joined pthread with an 8 MiB stack. The assets go in and the
 * context comes back through one StartupWork on the caller's stack.
 */
#include "app/startup_thread.h"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <string>

#include "app/panic_report.h"
#include "context/generate_app_context.h"
#include "context/panic.h"

namespace folvane {
namespace {

struct StartupWork {
  AssetTable assets;
  std::optional<AppContext> context;
};

void* run_startup_thread(void* data) {
  auto& work = *static_cast<StartupWork*>(data);
  pthread_setname_np(pthread_self(), std::string(kStartupThreadName).c_str());
  try {
    work.context = run_context_builder(std::move(work.assets));
  } catch (...) {
    report_panic(kStartupThreadName, std::current_exception());
  }
  return nullptr;
}

}  // namespace

std::optional<AppContext> build_context_on_startup_thread(AssetTable assets) {
  StartupWork work{std::move(assets), std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, kStartupThreadStackSize);
  pthread_t thread;
  // The thread is created only when the stack size was accepted, so error holds whichever step
  // failed first.
  if (error == 0) error = pthread_create(&thread, &attributes, run_startup_thread, &work);
  pthread_attr_destroy(&attributes);
  if (error != 0) throw Panic(std::string("unable to create thread with 8MiB stack: ") + std::strerror(error));
  // Joining before returning keeps work alive for the thread's whole run.
  pthread_join(thread, nullptr);
  return std::move(work.context);
}

}  // namespace folvane
