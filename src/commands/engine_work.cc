/*
 * Binds each CommandWork slot to its engine function, once, in a function-local static that every
 * dispatch then shares. Most slots forward their arguments unchanged. pdf_to_images passes
 * std::nullopt as the last argument of render_pdf_pages. images_to_pdf_bytes moves its by-value
 * images onward, and show_item_in_folder is the file manager function itself.
 */
#include <optional>

#include "commands/command_work.h"
#include "commands/file_manager.h"
#include "compress/compress.h"
#include "convert/convert.h"

namespace folvane {

// The language initializes this static once even if first calls race, and the returned reference
// stays valid for the rest of the program.
const CommandWork& engine_work() {
  static const CommandWork work{
      .compress_pdf = [](const std::string& input, const std::string& output,
                         const std::string& preset) { return compress_pdf_file(input, output, preset); },
      .compress_pdf_bytes = [](const Bytes& data,
                               const std::string& preset) { return compress_pdf_bytes_via_temp(data, preset); },
      .images_to_pdf = [](const std::vector<std::string>& paths,
                          const std::string& output) { return build_pdf_from_images(paths, output); },
      .images_to_pdf_bytes = [](std::vector<ImageInput> images,
                                const std::string& output) { return stage_images_and_build_pdf(std::move(images), output); },
      .pdf_to_images =
          [](ProgressSink& sink, const std::string& input, const std::string& dir, const std::string& format,
             std::uint32_t dpi) { return render_pdf_pages(sink, input, dir, format, dpi, std::nullopt); },
      .pdf_to_images_bytes =
          [](ProgressSink& sink, const Bytes& data, const std::string& dir, const std::string& format,
             std::uint32_t dpi, const std::string& filename) {
            return pdf_to_images_bytes_blocking(sink, data, dir, format, dpi, filename);
          },
      .show_item_in_folder = show_in_file_manager,
  };
  return work;
}

}  // namespace folvane
