// An owning pointer for GObject handles.
#pragma once

#include <glib-object.h>

#include <memory>

namespace folvane {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace folvane
