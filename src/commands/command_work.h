// The work each own command runs on the blocking pool. The program uses the engines; tests may
// put their own functions in to see how the tasks treat results, messages and panics.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "commands/invocation.h"
#include "support/records.h"

namespace folvane {

class ProgressSink;

struct CommandWork {
  std::function<std::expected<CompressResult, std::string>(const std::string& input, const std::string& output,
                                                           const std::string& preset)>
      compress_pdf;
  std::function<std::expected<CompressBytesResult, std::string>(const Bytes& data, const std::string& preset)>
      compress_pdf_bytes;
  std::function<std::expected<ImagesToPdfResult, std::string>(const std::vector<std::string>& paths,
                                                              const std::string& output)>
      images_to_pdf;
  std::function<std::expected<ImagesToPdfResult, std::string>(std::vector<ImageInput> images,
                                                              const std::string& output)>
      images_to_pdf_bytes;
  std::function<std::expected<std::vector<PageImage>, std::string>(
      ProgressSink& sink, const std::string& input, const std::string& output_dir, const std::string& format,
      std::uint32_t dpi)>
      pdf_to_images;
  std::function<std::expected<std::vector<PageImage>, std::string>(
      ProgressSink& sink, const Bytes& data, const std::string& output_dir, const std::string& format,
      std::uint32_t dpi, const std::string& filename)>
      pdf_to_images_bytes;
  // Starts the file manager showing `path`; the failure is the system's text.
  std::function<std::expected<void, std::string>(const std::string& path)> show_item_in_folder;
};

// The engines of the compression and conversion code, and the desktop's file manager.
const CommandWork& engine_work();

// dispatch_command with other work behind the seven commands.
bool dispatch_command_with(Invocation invocation, const CommandWork& work);

}  // namespace folvane
