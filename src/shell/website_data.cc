/*
 * Builds a WebKit web context whose website data manager keeps site data under the user data
 * directory and caches under the user cache directory, each in a "folvane" subfolder.
 */
#include "shell/website_data.h"

#include <webkit2/webkit2.h>

#include <string>

#include "shell/gobject_ptr.h"

namespace folvane {

WebKitWebContext* new_persistent_web_context() {
  const std::string data = std::string(g_get_user_data_dir()) + "/folvane";
  const std::string cache = std::string(g_get_user_cache_dir()) + "/folvane";
  GObjectPtr<WebKitWebsiteDataManager> manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  return WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager.get(), nullptr));
}

}  // namespace folvane
