// Where a built PDF goes: never over one of its own inputs, and only as a complete file that
// reads back with its pages.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "convert/pdf_writer.h"

namespace folvane::convert {

// Refuses an output path that names one of the input files (the same file, however written),
// before anything is read or written.
std::expected<void, std::string> refuse_output_among_inputs(const std::vector<std::string>& inputs,
                                                            const std::string& output_path);

// Writes `document` beside `output_path`, reads it back, and only then renames it over the
// path; on any failure the path is as it was. Fails with "Failed to save PDF: " and the cause.
std::expected<void, std::string> save_pdf_output(const PdfWriter& document,
                                                 const std::string& output_path,
                                                 std::size_t pages);

}  // namespace folvane::convert
