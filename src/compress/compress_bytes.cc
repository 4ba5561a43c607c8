#include <filesystem>
#include <system_error>

#include "compress/compress.h"
#include "support/file_io.h"
#include "support/unix_millis.h"
#include "support/working_files.h"

namespace folvane {

namespace {

namespace fs = std::filesystem;

// Removes the call's private working folder, with whatever is in it, on every way out.
struct WorkingFolder {
  fs::path path;
  ~WorkingFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

}  // namespace

std::expected<CompressBytesResult, std::string> compress_pdf_bytes_via_temp(
    const Bytes& data, std::string_view preset) {
  const std::uint64_t ms = unix_millis();
  auto folder = make_private_folder("folvane_compress_");
  if (!folder) return std::unexpected("Failed to write temp file: " + folder.error());
  const WorkingFolder working{*folder};
  const fs::path input = *folder / working_file_name("folvane_in_", ms, ".pdf");
  const fs::path output = *folder / working_file_name("folvane_out_", ms, ".pdf");

  auto written = write_whole_file(input.string(), data, 0600);
  if (!written) return std::unexpected("Failed to write temp file: " + written.error());

  auto result = compress_pdf_file(input.string(), output.string(), preset);
  if (!result) return std::unexpected(result.error());

  // The output always exists after a success: the new file, or the original copied over it.
  auto bytes = read_whole_file(output.string());
  if (!bytes) return std::unexpected("Failed to read compressed file: " + bytes.error());
  return CompressBytesResult{result->original_size, result->compressed_size,
                             result->percent_saved, Bytes(bytes->begin(), bytes->end())};
}

}  // namespace folvane
