/*
 * Turns a command's argument object into its typed record. Each read_*_arguments function makes an
 * ArgumentReader for its command and calls next() once per field. The key for each call is taken
 * in order from the command table's entry, so the order of the next() calls must match the table's
 * argument order, and a reader must not call next() more times than the table lists arguments.
 * finish() then returns either the filled record or the text of the first failure.
 */
#include "command_arguments.h"

#include <string_view>

#include "command_table.h"

namespace folvane {
namespace {

// Reads the command's arguments one by one, in the table's order, into the record's fields.
// The keys come from the table, so the reading order cannot drift from it.
class ArgumentReader {
 public:
  // Both are held by reference, so the args object and the table entry must outlive the reader.
  ArgumentReader(CommandId id, const wire::ArgumentObject& args)
      : entry_(command_entry(id)), args_(args) {}

  template <typename T, typename Read>
  bool next(T& field, Read read) {
    // Once one argument has failed, later calls read nothing and do not move on to another key,
    // which keeps the first error.
    if (!error_.empty()) return false;
    std::string_view key = entry_.arguments[index_++].key;
    auto value = read(args_, key);
    if (!value) {
      // The error text names the command, the key and the reason the read gave.
      error_ = wire::argument_error_text(entry_.name, key, value.error());
      return false;
    }
    // A field is written only on success; fields after a failure keep their defaults, and finish()
    // then discards the record anyway.
    field = std::move(*value);
    return true;
  }

  // The record when every argument was read, else the first argument's error.
  template <typename Record>
  std::expected<Record, std::string> finish(Record&& record) {
    // The error is moved out, so finish() is meant to be called once.
    if (!error_.empty()) return std::unexpected(std::move(error_));
    return std::move(record);
  }

 private:
  const CommandEntry& entry_;
  const wire::ArgumentObject& args_;
  std::size_t index_ = 0;
  std::string error_;
};

}  // namespace

std::expected<CompressPdfArguments, std::string> read_compress_pdf_arguments(
    const wire::ArgumentObject& args) {
  ArgumentReader r(CommandId::compress_pdf, args);
  CompressPdfArguments a;
  // The && chain stops at the first failed read. The calls must follow the table's order: input
  // path, output path, then preset.
  r.next(a.input_path, wire::read_text) && r.next(a.output_path, wire::read_text) &&
      r.next(a.preset, wire::read_text);
  return r.finish(std::move(a));
}

std::expected<CompressPdfBytesArguments, std::string> read_compress_pdf_bytes_arguments(
    const wire::ArgumentObject& args) {
  ArgumentReader r(CommandId::compress_pdf_bytes, args);
  CompressPdfBytesArguments a;
  // Here the data is read as bytes, not text, followed by the preset.
  r.next(a.data, wire::read_bytes) && r.next(a.preset, wire::read_text);
  return r.finish(std::move(a));
}

std::expected<ImagesToPdfArguments, std::string> read_images_to_pdf_arguments(
    const wire::ArgumentObject& args) {
  ArgumentReader r(CommandId::images_to_pdf, args);
  ImagesToPdfArguments a;
  // The image paths come as a list of texts and are followed by the output path.
  r.next(a.image_paths, wire::read_text_list) && r.next(a.output_path, wire::read_text);
  return r.finish(std::move(a));
}

std::expected<ImagesToPdfBytesArguments, std::string> read_images_to_pdf_bytes_arguments(
    const wire::ArgumentObject& args) {
  ArgumentReader r(CommandId::images_to_pdf_bytes, args);
  ImagesToPdfBytesArguments a;
  r.next(a.images, wire::read_image_inputs) && r.next(a.output_path, wire::read_text);
  return r.finish(std::move(a));
}

std::expected<PdfToImagesArguments, std::string> read_pdf_to_images_arguments(
    const wire::ArgumentObject& args) {
  ArgumentReader r(CommandId::pdf_to_images, args);
  PdfToImagesArguments a;
  r.next(a.input_path, wire::read_text) && r.next(a.output_dir, wire::read_text) &&
      r.next(a.format, wire::read_text) && r.next(a.dpi, wire::read_u32);
  return r.finish(std::move(a));
}

std::expected<PdfToImagesBytesArguments, std::string> read_pdf_to_images_bytes_arguments(
    const wire::ArgumentObject& args) {
  ArgumentReader r(CommandId::pdf_to_images_bytes, args);
  PdfToImagesBytesArguments a;
  // The five keys are read in this order: data, output folder, format, dpi, filename.
  r.next(a.data, wire::read_bytes) && r.next(a.output_dir, wire::read_text) &&
      r.next(a.format, wire::read_text) && r.next(a.dpi, wire::read_u32) &&
      r.next(a.filename, wire::read_text);
  return r.finish(std::move(a));
}

std::expected<ShowItemInFolderArguments, std::string> read_show_item_in_folder_arguments(
    const wire::ArgumentObject& args) {
  ArgumentReader r(CommandId::show_item_in_folder, args);
  ShowItemInFolderArguments a;
  r.next(a.path, wire::read_text);
  return r.finish(std::move(a));
}

}  // namespace folvane
