/*
 * Renders a PDF held in memory to page images: the bytes are written to a working .pdf file, that
 * file's path goes to render_pdf_pages with the stem of `filename`, and the working file is
 * removed afterwards whether or not the render succeeded.
 */
#include <filesystem>
#include <string>

#include "convert/convert.h"
#include "convert/export_naming.h"
#include "support/unix_millis.h"
#include "support/working_files.h"

namespace folvane {

using convert::utf8_file_stem;

std::expected<std::vector<PageImage>, std::string> pdf_to_images_bytes_blocking(
    ProgressSink& sink, const Bytes& data, const std::string& output_dir,
    const std::string& format, std::uint32_t dpi, const std::string& filename) {
  auto file = write_working_file("folvane_export_" + std::to_string(unix_millis()), ".pdf", data);
  if (!file) return std::unexpected("Failed to write temp file: " + file.error());
  auto result = render_pdf_pages(sink, file->string(), output_dir, format, dpi,
                                 utf8_file_stem(filename));
  // A failed removal is ignored, so the caller always sees the render's own result.
  std::error_code ignored;
  std::filesystem::remove(*file, ignored);
  return result;
}

}  // namespace folvane
