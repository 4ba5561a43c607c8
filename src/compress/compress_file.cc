#include <cerrno>
#include <cstring>
#include <exception>
#include <sys/stat.h>
#include <filesystem>
#include <system_error>

#include "compress/compress.h"
#include "compress/compression_preset.h"
#include "compress/copy_error.h"
#include "compress/image_pass.h"
#include "compress/info_stripping.h"
#include "compress/interactive_removal.h"
#include "compress/pdf_document.h"
#include "compress/saving.h"
#include "compress/stream_deflate_pass.h"
#include "compress/working_names.h"

namespace folvane {

using compress::compression_preset;
using compress::CompressionPreset;
using compress::deflate_unfiltered_streams;
using compress::make_sibling_file;
using compress::map_copy_error;
using compress::PdfDocument;
using compress::percent_saved;
using compress::remove_annotations_and_form;
using compress::run_image_pass;
using compress::strip_document_info;
namespace {

namespace fs = std::filesystem;

// The size the file system records, for any kind of file (a folder too: loading it fails).
std::expected<std::uint64_t, std::string> size_on_disk(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::unexpected(std::strerror(errno));
  return static_cast<std::uint64_t>(info.st_size);
}

bool is_same_file(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) && !error;
}

void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

// Steps that only edit the document in memory.
void edit_document(QPDF& qpdf, const CompressionPreset& preset) {
  strip_document_info(qpdf);
  if (preset.images) run_image_pass(qpdf, *preset.images);
  if (preset.remove_annotations_and_form) remove_annotations_and_form(qpdf);
  deflate_unfiltered_streams(qpdf);
}

}  // namespace

std::expected<CompressResult, std::string> compress_pdf_file(const std::string& input_path,
                                                             const std::string& output_path,
                                                             std::string_view preset_text) {
  auto original_size = size_on_disk(input_path);
  if (!original_size) return std::unexpected("Failed to read file: " + original_size.error());

  auto document = PdfDocument::load(input_path);
  if (!document) return std::unexpected("Failed to load PDF: " + document.error());

  try {
    edit_document((*document)->qpdf(), compression_preset(preset_text));
  } catch (const std::exception& error) {
    // Damage the parser let through and the passes could not step around.
    return std::unexpected(std::string("Failed to load PDF: ") + error.what());
  }

  // Writing straight over the input would leave the user with neither file if the write
  // failed; the new file is written beside it and renamed into place once it is complete.
  const bool in_place = is_same_file(input_path, output_path);
  fs::path written = output_path;
  if (in_place) {
    auto sibling = make_sibling_file(output_path);
    if (!sibling) return std::unexpected("Failed to save PDF: " + sibling.error());
    written = *sibling;
  }
  auto saved = (*document)->save(written.string());
  document->reset();
  if (!saved) {
    if (in_place) remove_quietly(written);
    return std::unexpected("Failed to save PDF: " + saved.error());
  }

  auto compressed_size = size_on_disk(written);
  if (!compressed_size) {
    if (in_place) remove_quietly(written);
    return std::unexpected("Failed to read output file: " + compressed_size.error());
  }

  if (*compressed_size < *original_size) {
    if (in_place) {
      std::error_code error;
      fs::rename(written, output_path, error);
      if (error) {
        remove_quietly(written);
        return std::unexpected("Failed to save PDF: " + error.message());
      }
    }
    return CompressResult{*original_size, *compressed_size,
                          percent_saved(*original_size, *compressed_size)};
  }

  if (in_place) {
    // The output already is the original.
    remove_quietly(written);
  } else {
    std::error_code error;
    fs::copy_file(input_path, output_path, fs::copy_options::overwrite_existing, error);
    if (error) return std::unexpected(map_copy_error(error));
  }
  return CompressResult{*original_size, *original_size, 0.0};
}

}  // namespace folvane
