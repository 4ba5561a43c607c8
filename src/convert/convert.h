// Conversion engine: images to one PDF, and PDF pages to numbered PNG or JPEG files rendered
// through PDFium. All functions block; the command tasks run them on the blocking pool.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/records.h"

namespace folvane {

// One PDF page per image, in list order, each page as large as its image (one pixel, one point).
// Bytes starting FF D8 are embedded unchanged as JPEG data; every other image is decoded,
// turned into 8-bit RGB and deflated. Nothing is written unless every image succeeds.
std::expected<ImagesToPdfResult, std::string> build_pdf_from_images(
    const std::vector<std::string>& image_paths, const std::string& output_path);

// Writes the images into a fresh working folder in the temporary directory, builds the PDF from
// them and removes the folder again.
std::expected<ImagesToPdfResult, std::string> stage_images_and_build_pdf(
    std::vector<ImageInput> images, const std::string& output_path);

// "DeviceGray", "DeviceCMYK" or "DeviceRGB", from the component count of the first baseline or
// progressive frame header; "DeviceRGB" when none is found.
std::string_view jpeg_scan_color_space(std::span<const std::uint8_t> jpeg);

// Receives "convert-progress" before each page is rendered. The shell forwards it to the page;
// a failure to deliver is its own business and never stops an export.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void convert_progress(const ConvertProgress& progress) = 0;
};

// Renders every page of the PDF at `dpi` into `output_dir` as "{base}_page_{p:03}.{ext}":
// PNG when `format` is exactly "png", JPEG otherwise. PDFium is bound for this call and held
// under a process-wide lock, so exports run one at a time. On failure the files already written
// stay where they are.
std::expected<std::vector<PageImage>, std::string> render_pdf_pages(
    ProgressSink& sink, const std::string& input_path, const std::string& output_dir,
    const std::string& format, std::uint32_t dpi, std::optional<std::string> name_prefix);

// render_pdf_pages over PDF bytes, written first to a working file of the temporary directory;
// the images are named after `filename`'s stem, or after the working file without one.
std::expected<std::vector<PageImage>, std::string> pdf_to_images_bytes_blocking(
    ProgressSink& sink, const Bytes& data, const std::string& output_dir,
    const std::string& format, std::uint32_t dpi, const std::string& filename);

}  // namespace folvane
