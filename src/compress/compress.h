// PDF compression by preset: the entry points the command bridge calls.
//
// Both functions are safe to call from several threads at once; each call works on its own
// document and, for the bytes variant, its own working files.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "support/records.h"

namespace folvane {

// Compresses the PDF at `input_path` into `output_path` with `preset` ("maximum", "balanced";
// any other text is lossless). The output is never larger than the input: when the rewritten
// file is not smaller, the input's bytes are put in its place and the result is {n, n, 0.0}.
// The output is replaced only by a complete file that reads back with the input's pages
// (compressing in place is allowed). A damaged page tree (a wrong /Count, a loop, a kid that is
// missing or no page) is written as a sound one holding the pages a walk of it reaches, in
// order and each once; a document with no readable page is refused. Only a regular file is read.
// Fails with "Failed to read file: ", "Failed to load PDF: ", "Failed to save PDF: ",
// "Failed to read output file: " or "Failed to copy original: " and the cause; the output
// path is then as it was.
std::expected<CompressResult, std::string> compress_pdf_file(const std::string& input_path,
                                                             const std::string& output_path,
                                                             std::string_view preset);

// Stages `data` in working files of the temporary directory, compresses it as above and hands
// back the resulting bytes. The working files are removed on every way out. Fails with "Failed to write temp file: ", "Failed to read
// compressed file: " and the cause, or with any text of compress_pdf_file.
std::expected<CompressBytesResult, std::string> compress_pdf_bytes_via_temp(const Bytes& data,
                                                                            std::string_view preset);

}  // namespace folvane
