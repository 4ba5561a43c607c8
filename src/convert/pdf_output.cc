/*
 * Guards where a built PDF is saved. refuse_output_among_inputs is meant to run before anything is
 * read. save_pdf_output then takes these steps in order: create a SafeOutput, save the document
 * into it, finish it, read back the working file, and commit. Each failing step returns at once
 * with "Failed to save PDF: " and its cause, so commit runs only after every earlier step has
 * passed.
 */
#include "convert/pdf_output.h"

#include "support/pdf_readback.h"
#include "support/safe_output.h"

namespace folvane::convert {

std::expected<void, std::string> refuse_output_among_inputs(const std::vector<std::string>& inputs,
                                                            const std::string& output_path) {
  for (const std::string& input : inputs) {
    // Returns at the first input that matches; an empty input list always passes.
    if (names_same_file(input, output_path))
      return std::unexpected("The output file must not be one of the images: " + output_path);
  }
  return {};
}

std::expected<void, std::string> save_pdf_output(const PdfWriter& document,
                                                 const std::string& output_path,
                                                 std::size_t pages) {
  auto output = SafeOutput::create(output_path);
  if (!output) return std::unexpected("Failed to save PDF: " + output.error());
  if (auto saved = document.save(*output); !saved)
    return std::unexpected("Failed to save PDF: " + saved.error());
  if (auto finished = output->finish(); !finished)
    return std::unexpected("Failed to save PDF: " + finished.error());
  // The read-back checks the working path, not output_path, so a file that does not read back with
  // `pages` pages never replaces what is already at the path.
  if (auto read_back = read_back_pdf(output->working_path(), output_path, pages); !read_back)
    return std::unexpected("Failed to save PDF: the new file does not read back: " +
                           read_back.error());
  // Commit comes last so that a failure in any earlier step leaves the output path untouched.
  if (auto committed = output->commit(); !committed)
    return std::unexpected("Failed to save PDF: " + committed.error());
  return {};
}

}  // namespace folvane::convert
