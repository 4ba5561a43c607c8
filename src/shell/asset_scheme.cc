/*
 * Serves the page from the embedded asset table through a custom URI scheme registered on the
 * WebKit context. Each request's path goes through serve_asset. A hit is answered with status 200
 * and its MIME type, and a miss with a not-found error.
 */
#include "shell/asset_scheme.h"

#include <webkit2/webkit2.h>

#include <string>

#include "shell/asset_protocol.h"
#include "shell/own_origin.h"

namespace folvane {
namespace {

void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const AssetSource*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is read as the empty path, which asset_key turns into "/index.html".
  auto response = serve_asset(assets, path ? path : "");
  if (!response) {
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "No asset for %s",
                                webkit_uri_scheme_request_get_uri(request));
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The body moves to the heap so GBytes can wrap it without a copy; the free function deletes the
  // vector once the last reference to the bytes is gone.
  auto* body = new std::vector<std::uint8_t>(std::move(response->body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* answer = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(answer, response->mime_type.c_str());
  webkit_uri_scheme_response_set_status(answer, 200, nullptr);
  webkit_uri_scheme_request_finish_with_response(request, answer);
  // These unrefs release only the references this function took from the three constructors above.
  g_object_unref(answer);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetSource& assets) {
  const std::string scheme(kAssetScheme);
  // The context gets no destroy function, so it never frees the table. The const_cast only fits
  // the gpointer parameter, and the callback reads the table as const.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_asset_request,
                                         const_cast<AssetSource*>(&assets), nullptr);
  // A secure context, so the page has the APIs browsers keep for secure pages.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace folvane
