#include <filesystem>
#include <system_error>

#include "compress/compress.h"
#include "compress/working_names.h"
#include "support/file_io.h"
#include "support/unix_millis.h"

namespace folvane {

using compress::make_private_folder;
using compress::working_file_name;
namespace {

namespace fs = std::filesystem;

void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace

std::expected<CompressBytesResult, std::string> compress_pdf_bytes_via_temp(
    const Bytes& data, std::string_view preset) {
  const std::uint64_t ms = unix_millis();
  auto folder = make_private_folder("folvane_compress_");
  if (!folder) return std::unexpected("Failed to write temp file: " + folder.error());
  const fs::path input = *folder / working_file_name("folvane_in_", ms, ".pdf");
  const fs::path output = *folder / working_file_name("folvane_out_", ms, ".pdf");

  auto written = write_whole_file(input.string(), data, 0600);
  if (!written) return std::unexpected("Failed to write temp file: " + written.error());

  auto result = compress_pdf_file(input.string(), output.string(), preset);

  std::error_code missing;
  const bool have_output = fs::exists(fs::symlink_status(output, missing)) && !missing;
  auto bytes = read_whole_file((have_output ? output : input).string());
  if (!bytes) return std::unexpected("Failed to read compressed file: " + bytes.error());

  remove_quietly(input);
  remove_quietly(output);
  remove_quietly(*folder);

  if (!result) return std::unexpected(result.error());
  return CompressBytesResult{result->original_size, result->compressed_size,
                             result->percent_saved, Bytes(bytes->begin(), bytes->end())};
}

}  // namespace folvane
