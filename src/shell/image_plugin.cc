/*
 * Implements the image commands. new wraps raw RGBA pixels, from_bytes and from_path decode
 * through GdkPixbuf, and rgba and size read back an image the host stores by resource id. Decoded
 * images are flattened by from_pixbuf into tightly packed rows with an alpha channel, the same
 * layout new checks for. Every stored image therefore holds width*height*4 bytes.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "commands/wire_writer.h"
#include "shell/core_plugins.h"
#include "shell/image_resource.h"
#include "shell/plugin_arguments.h"

namespace folvane {
namespace {

// Straight RGBA rows without padding.
ImageResource from_pixbuf(GdkPixbuf* source) {
  // add_alpha returns a new pixbuf with an alpha channel even when the source already has one. The
  // copy below can therefore always read four bytes a pixel, and this pixbuf is unreferenced at
  // the end.
  GdkPixbuf* pixbuf = gdk_pixbuf_add_alpha(source, FALSE, 0, 0, 0);
  ImageResource image;
  image.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf));
  image.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf));
  // The rowstride can exceed width*4 because of padding, so each row is copied on its own. E.g.
  // width 3 copies 12 bytes a row even when the stride is 16.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  for (std::uint32_t y = 0; y < image.height; ++y)
    std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4,
                pixels + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(image.width) * 4);
  g_object_unref(pixbuf);
  return image;
}

std::expected<ImageResource, std::string> decode(const Bytes& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  // The loader gets the whole buffer and is then closed; the close fails when the data are
  // truncated or not a known image. The default error text covers a success that still produced no
  // pixbuf.
  const bool ok = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error) &&
                  gdk_pixbuf_loader_close(loader, &error);
  std::expected<ImageResource, std::string> result = std::unexpected(std::string("failed to decode image"));
  if (!ok) {
    if (error) result = std::unexpected("failed to decode image: " + std::string(error->message));
    // A loader whose write failed is still closed before it is released, and the error from this
    // close is discarded.
    gdk_pixbuf_loader_close(loader, nullptr);
  } else if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
    result = from_pixbuf(pixbuf);
  }
  if (error) g_error_free(error);
  g_object_unref(loader);
  return result;
}

}  // namespace

void ImagePlugin::invoke(std::string_view command, Invocation call, ShellHost& host) {
  auto args = PluginArguments::parse(call, command);
  if (!args) return call.reply.reject_json(json_string(args.error()));
  auto reject = [&](const std::string& text) { call.reply.reject_json(json_string(text)); };
  if (command == "new") {
    auto rgba = args->bytes("rgba");
    if (!rgba) return reject(rgba.error());
    auto width = args->u32("width");
    if (!width) return reject(width.error());
    auto height = args->u32("height");
    if (!height) return reject(height.error());
    // The expected size is computed in 64 bits, so large dimensions cannot wrap. E.g. 2x3 needs
    // exactly 24 bytes.
    if (rgba->size() != static_cast<std::uint64_t>(*width) * *height * 4)
      return reject("the pixel data does not match " + std::to_string(*width) + "x" + std::to_string(*height));
    return call.reply.resolve_json(std::to_string(host.add_image({std::move(*rgba), *width, *height})));
  }
  if (command == "from_bytes" || command == "from_path") {
    std::expected<ImageResource, std::string> image;
    if (command == "from_bytes") {
      auto bytes = args->bytes("bytes");
      if (!bytes) return reject(bytes.error());
      image = decode(*bytes);
    } else {
      auto path = args->text("path");
      if (!path) return reject(path.error());
      GError* error = nullptr;
      GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path->c_str(), &error);
      if (!pixbuf) {
        // When GdkPixbuf gives no error object, the message simply ends after the colon.
        image = std::unexpected("failed to read image " + *path + ": " + (error ? error->message : ""));
      } else {
        image = from_pixbuf(pixbuf);
        g_object_unref(pixbuf);
      }
      if (error) g_error_free(error);
    }
    if (!image) return reject(image.error());
    return call.reply.resolve_json(std::to_string(host.add_image(std::move(*image))));
  }
  if (command == "rgba" || command == "size") {
    auto rid = args->u32("rid");
    if (!rid) return reject(rid.error());
    const ImageResource* image = host.image(*rid);
    if (!image) return reject("resource id " + std::to_string(*rid) + " is invalid");
    std::string out;
    // rgba answers the pixels as a JSON byte array through the wire writer. size answers an object
    // such as {"width":2,"height":3}.
    if (command == "rgba")
      wire::append_byte_array(out, image->rgba);
    else
      out = "{\"width\":" + std::to_string(image->width) + ",\"height\":" + std::to_string(image->height) + "}";
    return call.reply.resolve_json(std::move(out));
  }
  reply_not_implemented(call);
}

}  // namespace folvane
