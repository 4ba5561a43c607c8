#include <cerrno>
#include <cstring>
#include <exception>
#include <sys/stat.h>

#include "compress/compress.h"
#include "compress/compression_preset.h"
#include "compress/copy_error.h"
#include "compress/edited_pdf.h"
#include "compress/image_pass.h"
#include "compress/info_stripping.h"
#include "compress/interactive_removal.h"
#include "compress/page_tree.h"
#include "compress/saving.h"
#include "compress/stream_deflate_pass.h"
#include "support/pdf_readback.h"
#include "support/safe_output.h"

namespace folvane {

using compress::compression_preset;
using compress::CompressionPreset;
using compress::deflate_unfiltered_streams;
using compress::map_copy_error;
using compress::EditedPdf;
using compress::percent_saved;
using compress::mend_page_tree;
using compress::remove_annotations_and_form;
using compress::run_image_pass;
using compress::strip_document_info;
namespace {

// Steps that only edit the document in memory.
void edit_document(QPDF& qpdf, const CompressionPreset& preset) {
  strip_document_info(qpdf);
  if (preset.images) run_image_pass(qpdf, *preset.images);
  if (preset.remove_annotations_and_form) remove_annotations_and_form(qpdf);
  deflate_unfiltered_streams(qpdf);
}

std::expected<std::uint64_t, std::string> size_of(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::unexpected(std::strerror(errno));
  return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace

std::expected<CompressResult, std::string> compress_pdf_file(const std::string& input_path,
                                                             const std::string& output_path,
                                                             std::string_view preset_text) {
  auto original_size = size_of(input_path);
  if (!original_size) return std::unexpected("Failed to read file: " + original_size.error());

  // Reads regular files only: a device or a FIFO would be read without end, or waited on.
  auto document = EditedPdf::load(input_path);
  if (!document) return std::unexpected("Failed to load PDF: " + document.error());

  std::size_t pages = 0;
  try {
    // A damaged page tree is rebuilt from the pages a walk reaches, so that the new file has
    // one page count for every reader and the read-back checks against it.
    auto mended = mend_page_tree((*document)->qpdf());
    if (!mended) return std::unexpected("Failed to load PDF: " + mended.error());
    pages = *mended;
  } catch (const std::exception&) {
    return std::unexpected(std::string("Failed to load PDF: the page tree cannot be read"));
  }
  try {
    edit_document((*document)->qpdf(), compression_preset(preset_text));
  } catch (const std::exception& error) {
    // Damage the parser let through and the passes could not step around.
    return std::unexpected(std::string("Failed to load PDF: ") + error.what());
  }

  // The new file is written beside the output and renamed over it only once it is complete
  // and reads back, so a failure leaves whatever was there (the input itself, when compressing
  // in place) exactly as it was.
  auto output = SafeOutput::create(output_path);
  if (!output) return std::unexpected("Failed to save PDF: " + output.error());
  auto saved = (*document)->save(*output);
  document->reset();
  if (!saved) return std::unexpected("Failed to save PDF: " + saved.error());
  if (auto finished = output->finish(); !finished)
    return std::unexpected("Failed to save PDF: " + finished.error());

  auto compressed_size = size_of(output->working_path());
  if (!compressed_size) return std::unexpected("Failed to read output file: " + compressed_size.error());

  if (*compressed_size < *original_size) {
    if (auto read_back = read_back_pdf(output->working_path(), output_path, pages); !read_back)
      return std::unexpected("Failed to save PDF: the new file does not read back: " +
                             read_back.error());
    if (auto committed = output->commit(); !committed)
      return std::unexpected("Failed to save PDF: " + committed.error());
    return CompressResult{*original_size, *compressed_size,
                          percent_saved(*original_size, *compressed_size)};
  }

  // Not smaller: the output is the original.
  output->discard();
  if (!names_same_file(input_path, output_path)) {
    if (auto copied = copy_file_safely(input_path, output_path); !copied)
      return std::unexpected(map_copy_error(copied.error()));
  }
  return CompressResult{*original_size, *original_size, 0.0};
}

}  // namespace folvane
