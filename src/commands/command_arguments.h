// The decoded arguments of each own command, read in the command table's order. The first
// argument that cannot be read ends the reading; the failure is the shell's argument error
// naming that argument and the command, and the arguments after it are not looked at.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "commands/wire_reader.h"
#include "support/records.h"

namespace folvane {

struct CompressPdfArguments {
  std::string input_path;
  std::string output_path;
  std::string preset;
};

struct CompressPdfBytesArguments {
  Bytes data;
  std::string preset;
};

struct ImagesToPdfArguments {
  std::vector<std::string> image_paths;
  std::string output_path;
};

struct ImagesToPdfBytesArguments {
  std::vector<ImageInput> images;
  std::string output_path;
};

struct PdfToImagesArguments {
  std::string input_path;
  std::string output_dir;
  std::string format;
  std::uint32_t dpi = 0;
};

struct PdfToImagesBytesArguments {
  Bytes data;
  std::string output_dir;
  std::string format;
  std::uint32_t dpi = 0;
  std::string filename;
};

struct ShowItemInFolderArguments {
  std::string path;
};

std::expected<CompressPdfArguments, std::string> read_compress_pdf_arguments(
    const wire::ArgumentObject& args);
std::expected<CompressPdfBytesArguments, std::string> read_compress_pdf_bytes_arguments(
    const wire::ArgumentObject& args);
std::expected<ImagesToPdfArguments, std::string> read_images_to_pdf_arguments(
    const wire::ArgumentObject& args);
std::expected<ImagesToPdfBytesArguments, std::string> read_images_to_pdf_bytes_arguments(
    const wire::ArgumentObject& args);
std::expected<PdfToImagesArguments, std::string> read_pdf_to_images_arguments(
    const wire::ArgumentObject& args);
std::expected<PdfToImagesBytesArguments, std::string> read_pdf_to_images_bytes_arguments(
    const wire::ArgumentObject& args);
std::expected<ShowItemInFolderArguments, std::string> read_show_item_in_folder_arguments(
    const wire::ArgumentObject& args);

}  // namespace folvane
