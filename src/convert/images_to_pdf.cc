/*
 * Builds a PDF with one page per image file, one point per pixel of the image as it is meant to be
 * seen. Each file is read into the writer's arena. Data that starts with the JPEG start marker is
 * embedded unchanged as a DCTDecode stream; anything else is decoded to 8-bit RGB and deflated
 * into a FlateDecode stream. Each image becomes three objects: the image XObject, a content stream
 * from place_image that draws it upright, and the page. The Pages object's number is reserved
 * before the loop and filled in after it, followed by the catalog, the trailer's Root and the
 * save.
 */
#include <string>

#include "convert/convert.h"
#include "convert/image_decode.h"
#include "convert/image_placement.h"
#include "convert/jpeg_header.h"
#include "convert/pdf_output.h"
#include "convert/pdf_writer.h"
#include "convert/zlib_deflate.h"
#include "support/file_io.h"

namespace folvane {

using convert::decode_to_rgb8;
using convert::DeflateError;
using convert::make_stream;
using convert::place_image;
using convert::PdfDictionary;
using convert::PdfWriter;
using convert::PdfObject;
using convert::read_file_into;
using convert::StreamData;
using convert::read_jpeg_orientation;
using convert::read_jpeg_size;
using convert::refuse_output_among_inputs;
using convert::save_pdf_output;
using convert::ZlibDeflater;
namespace {

// What one image gives its page: the pixel size, the colour-space and filter names written into
// the XObject dictionary, and the stream bytes. The two names are views of string literals.
struct ImageStream {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string_view color_space;
  std::string_view filter;
  StreamData data;
  std::uint8_t orientation = 1;  // EXIF, of a JPEG; decoded pixels come upright
};

// JPEG data goes in as it is; the page only needs its size, orientation and colour space, all read
// from the markers without decoding. The bytes decide, not the file's name: a PNG called "picture.jpg"
// must be decoded, or no reader can show the page.
bool is_jpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

// `bytes` live in the document's arena, and stay there as the stream's data.
std::expected<ImageStream, std::string> jpeg_stream(const std::string& path,
                                                    std::span<const std::uint8_t> bytes) {
  // Either kind of header error, not_jpeg or unreadable, ends the whole build with its message.
  auto size = read_jpeg_size(bytes);
  if (!size)
    return std::unexpected("Failed to read dimensions of " + path + ": " + size.error().message);
  // The colour space comes from the component count of the first SOF0 or SOF2 header: 1 gives
  // grey, 4 gives CMYK, anything else RGB. The orientation is 1 when there is no Exif segment.
  return ImageStream{size->width, size->height, jpeg_scan_color_space(bytes), "DCTDecode",
                     StreamData(bytes), read_jpeg_orientation(bytes)};
}

std::expected<ImageStream, std::string> decoded_stream(const std::string& path,
                                                       std::span<const std::uint8_t> bytes,
                                                       ZlibDeflater& deflater) {
  auto image = decode_to_rgb8(bytes);
  if (!image) return std::unexpected("Failed to decode image " + path + ": " + image.error());
  // Only `size` bytes are deflated, the packed RGB at 3 bytes a pixel. The decoded buffer is
  // released when `image` goes out of scope on return.
  auto packed = deflater.deflate(image->bytes());
  if (!packed) {
    const DeflateError& e = packed.error();
    return std::unexpected(e.at_finish ? "Compression finish failed: " + e.message
                                       : "Compression failed: " + e.message);
  }
  return ImageStream{image->width, image->height, "DeviceRGB", "FlateDecode", std::move(*packed)};
}

std::string reference(std::uint32_t number) { return std::to_string(number) + " 0 R"; }

}  // namespace

std::expected<ImagesToPdfResult, std::string> build_pdf_from_images(
    const std::vector<std::string>& image_paths, const std::string& output_path) {
  if (image_paths.empty()) return std::unexpected("No images provided.");
  if (auto apart = refuse_output_among_inputs(image_paths, output_path); !apart)
    return std::unexpected(apart.error());

  PdfWriter document("1.5");
  ZlibDeflater pixels_deflater(6);
  // Reserved first so that every page can name its parent; put fills it in once all the page
  // references are known.
  const std::uint32_t pages_number = document.reserve();
  std::string kids;
  for (const std::string& path : image_paths) {
    auto bytes = read_file_into(path, document.arena());
    if (!bytes) return std::unexpected("Failed to read " + path + ": " + bytes.error());
    const bool jpeg = is_jpeg(*bytes);
    auto image = jpeg ? jpeg_stream(path, *bytes) : decoded_stream(path, *bytes, pixels_deflater);
    // A decoded image keeps only its pixels; the room its file took goes to the next file.
    if (!jpeg) document.arena().shrink_last(*bytes, 0);
    if (!image) return std::unexpected(image.error());

    // The stored pixel size, which the image dictionary needs; the page's own size may have its
    // sides swapped.
    const std::uint32_t w = image->width, h = image->height;
    PdfDictionary image_dict;
    image_dict.set("Type", "/XObject")
        .set("Subtype", "/Image")
        .set("Width", std::to_string(w))
        .set("Height", std::to_string(h))
        .set("ColorSpace", "/" + std::string(image->color_space))
        .set("BitsPerComponent", "8")
        .set("Filter", "/" + std::string(image->filter));
    const std::uint32_t image_number =
        document.add(make_stream(std::move(image_dict), std::move(image->data)));

    // The stored pixels stay as they are; the page turns or mirrors them into view.
    const auto placement = place_image(w, h, image->orientation);
    const std::string& draw = placement.content;
    // An empty dictionary; the stream's bytes are the text of the drawing.
    const std::uint32_t content_number =
        document.add(make_stream(PdfDictionary{}, ByteBuffer(draw.begin(), draw.end())));

    PdfDictionary page;
    // MediaBox takes the placement's sides: a 4000 × 3000 image with orientation 6 gives a page
    // 3000 wide and 4000 high. The resource name /Img is the one the drawing uses.
    page.set("Type", "/Page")
        .set("Parent", reference(pages_number))
        .set("MediaBox", "[ 0 0 " + std::to_string(placement.page_width) + " " +
                             std::to_string(placement.page_height) + " ]")
        .set("Contents", reference(content_number))
        .set("Resources", "<< /XObject << /Img " + reference(image_number) + " >> >>");
    const std::uint32_t page_number = document.add(PdfObject{std::move(page), std::nullopt});
    // References are joined by single spaces, e.g. "5 0 R 8 0 R".
    if (!kids.empty()) kids += ' ';
    kids += reference(page_number);
  }

  PdfDictionary pages;
  pages.set("Type", "/Pages")
      .set("Kids", "[ " + kids + " ]")
      .set("Count", std::to_string(image_paths.size()));
  document.put(pages_number, PdfObject{std::move(pages), std::nullopt});

  PdfDictionary catalog;
  catalog.set("Type", "/Catalog").set("Pages", reference(pages_number));
  const std::uint32_t catalog_number = document.add(PdfObject{std::move(catalog), std::nullopt});
  document.set_trailer("Root", reference(catalog_number));

  document.compress_streams();
  if (auto saved = save_pdf_output(document, output_path, image_paths.size()); !saved)
    return std::unexpected(saved.error());

  return ImagesToPdfResult{output_path, static_cast<std::uint32_t>(image_paths.size()),
                           file_size_or_zero(output_path)};
}

}  // namespace folvane
