#include "commands/command_arguments.h"

#include <cassert>
#include <cstddef>
#include <utility>

#include "commands/command_table.h"
#include "commands/wire_reasons.h"

namespace folvane {
namespace {

// The reader of each field type, and the form the table must give that field's argument.
template <typename T>
struct FieldReader;
template <>
struct FieldReader<std::string> {
  static constexpr ValueForm form = ValueForm::text;
  static constexpr auto read = wire::read_text;
};
template <>
struct FieldReader<std::uint32_t> {
  static constexpr ValueForm form = ValueForm::u32;
  static constexpr auto read = wire::read_u32;
};
template <>
struct FieldReader<Bytes> {
  static constexpr ValueForm form = ValueForm::bytes;
  static constexpr auto read = wire::read_bytes;
};
template <>
struct FieldReader<std::vector<std::string>> {
  static constexpr ValueForm form = ValueForm::text_list;
  static constexpr auto read = wire::read_text_list;
};
template <>
struct FieldReader<std::vector<ImageInput>> {
  static constexpr ValueForm form = ValueForm::image_input_list;
  static constexpr auto read = wire::read_image_inputs;
};

// Why a path argument is refused, or empty: a NUL would cut the path short at the system.
std::string path_refusal(const std::string& path) {
  return path.find('\0') == std::string::npos ? std::string() : wire::nul_in_path(path);
}
std::string path_refusal(const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    if (std::string reason = path_refusal(path); !reason.empty()) return reason;
  return {};
}
template <typename T>
std::string path_refusal(const T&) {
  return {};
}

// Reads the command's argument at `index` into `field`; a failure becomes the shell's argument
// error text naming the key and the command.
template <typename T>
bool read_field(const CommandEntry& entry, std::size_t index, const wire::ArgumentObject& args,
                T& field, std::string& error) {
  const ArgumentEntry& argument = entry.arguments[index];
  assert(argument.form == FieldReader<T>::form);
  auto value = FieldReader<T>::read(args, argument.key);
  if (!value) {
    error = wire::argument_error_text(entry.name, argument.key, value.error());
    return false;
  }
  if (argument.names_file) {
    if (std::string reason = path_refusal(*value); !reason.empty()) {
      error = wire::argument_error_text(entry.name, argument.key,
                                        {wire::ArgumentFailure::Kind::invalid, std::move(reason)});
      return false;
    }
  }
  field = std::move(*value);
  return true;
}

// The record of command `id`, its `Fields` matched one by one to the table's arguments, so the
// keys and their reading order come from the table. Reading stops at the first failure.
template <typename Record, auto... Fields>
std::expected<Record, std::string> read_record(CommandId id, const wire::ArgumentObject& args) {
  const CommandEntry& entry = command_entry(id);
  assert(entry.arguments.size() == sizeof...(Fields));
  Record record;
  std::string error;
  std::size_t index = 0;
  (read_field(entry, index++, args, record.*Fields, error) && ...);
  if (!error.empty()) return std::unexpected(std::move(error));
  return record;
}

}  // namespace

std::expected<CompressPdfArguments, std::string> read_compress_pdf_arguments(
    const wire::ArgumentObject& args) {
  using A = CompressPdfArguments;
  return read_record<A, &A::input_path, &A::output_path, &A::preset>(CommandId::compress_pdf, args);
}

std::expected<CompressPdfBytesArguments, std::string> read_compress_pdf_bytes_arguments(
    const wire::ArgumentObject& args) {
  using A = CompressPdfBytesArguments;
  return read_record<A, &A::data, &A::preset>(CommandId::compress_pdf_bytes, args);
}

std::expected<ImagesToPdfArguments, std::string> read_images_to_pdf_arguments(
    const wire::ArgumentObject& args) {
  using A = ImagesToPdfArguments;
  return read_record<A, &A::image_paths, &A::output_path>(CommandId::images_to_pdf, args);
}

std::expected<ImagesToPdfBytesArguments, std::string> read_images_to_pdf_bytes_arguments(
    const wire::ArgumentObject& args) {
  using A = ImagesToPdfBytesArguments;
  return read_record<A, &A::images, &A::output_path>(CommandId::images_to_pdf_bytes, args);
}

std::expected<PdfToImagesArguments, std::string> read_pdf_to_images_arguments(
    const wire::ArgumentObject& args) {
  using A = PdfToImagesArguments;
  return read_record<A, &A::input_path, &A::output_dir, &A::format, &A::dpi>(
      CommandId::pdf_to_images, args);
}

std::expected<PdfToImagesBytesArguments, std::string> read_pdf_to_images_bytes_arguments(
    const wire::ArgumentObject& args) {
  using A = PdfToImagesBytesArguments;
  return read_record<A, &A::data, &A::output_dir, &A::format, &A::dpi, &A::filename>(
      CommandId::pdf_to_images_bytes, args);
}

std::expected<ShowItemInFolderArguments, std::string> read_show_item_in_folder_arguments(
    const wire::ArgumentObject& args) {
  using A = ShowItemInFolderArguments;
  return read_record<A, &A::path>(CommandId::show_item_in_folder, args);
}

}  // namespace folvane
