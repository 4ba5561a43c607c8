/*
 * Holds the seven own commands in one constant table indexed by CommandId, so the enum's order and
 * the rows' order must match. Each row ties a command name to its argument array (read in the
 * listed order), a failure prefix, whether the work takes the application handle, and a reply
 * form. select_command turns a name into an id by switching on the name's length and then
 * comparing exact bytes with the row of each candidate, so a name is only ever compared with names
 * of the same length. command_table and command_entry hand out views of this same static data,
 * which lives for the whole program.
 */
#include "commands/command_table.h"

#include <array>

namespace folvane {
namespace {

// Prefixes are shared: both compress commands use kCompressionFailed, and the text of a failed
// pool job is appended after it.
constexpr std::string_view kCompressionFailed = "Compression task failed: ";
constexpr std::string_view kConversionFailed = "Conversion task failed: ";
constexpr std::string_view kExportFailed = "Export task failed: ";

// The third field marks arguments that name a file; when it is left out it is false, so "preset"
// is read as plain text.
constexpr ArgumentEntry kCompressPdf[] = {
    {"inputPath", ValueForm::text, true},
    {"outputPath", ValueForm::text, true},
    {"preset", ValueForm::text}};
constexpr ArgumentEntry kCompressPdfBytes[] = {{"data", ValueForm::bytes},
                                              {"preset", ValueForm::text}};
constexpr ArgumentEntry kImagesToPdf[] = {{"imagePaths", ValueForm::text_list, true},
                                         {"outputPath", ValueForm::text, true}};
constexpr ArgumentEntry kImagesToPdfBytes[] = {{"images", ValueForm::image_input_list},
                                              {"outputPath", ValueForm::text, true}};
constexpr ArgumentEntry kPdfToImages[] = {{"inputPath", ValueForm::text, true},
                                         {"outputDir", ValueForm::text, true},
                                         {"format", ValueForm::text},
                                         {"dpi", ValueForm::u32}};
// Arguments are read in this order and the first failure ends the reading, so an unreadable "dpi"
// means "filename" is never looked at.
constexpr ArgumentEntry kPdfToImagesBytes[] = {{"data", ValueForm::bytes},
                                              {"outputDir", ValueForm::text, true},
                                              {"format", ValueForm::text},
                                              {"dpi", ValueForm::u32},
                                              {"filename", ValueForm::text, true}};
constexpr ArgumentEntry kShowItemInFolder[] = {{"path", ValueForm::text}};

// Rows must stay in CommandId order, because is() and command_entry index this array by the enum's
// value. For example, pdf_to_images is 4 and must be the fifth row. The third field is true only
// for the two page-rendering commands.
constexpr std::array<CommandEntry, 7> kCommands = {{
    {CommandId::compress_pdf, "compress_pdf", false, kCompressPdf, kCompressionFailed,
     ReplyForm::compress_result},
    {CommandId::compress_pdf_bytes, "compress_pdf_bytes", false, kCompressPdfBytes,
     kCompressionFailed, ReplyForm::compress_bytes_result},
    {CommandId::images_to_pdf, "images_to_pdf", false, kImagesToPdf, kConversionFailed,
     ReplyForm::images_to_pdf_result},
    {CommandId::images_to_pdf_bytes, "images_to_pdf_bytes", false, kImagesToPdfBytes,
     kConversionFailed, ReplyForm::images_to_pdf_result},
    {CommandId::pdf_to_images, "pdf_to_images", true, kPdfToImages, kExportFailed,
     ReplyForm::page_list},
    {CommandId::pdf_to_images_bytes, "pdf_to_images_bytes", true, kPdfToImagesBytes,
     kExportFailed, ReplyForm::page_list},
    {CommandId::show_item_in_folder, "show_item_in_folder", false, kShowItemInFolder, {},
     ReplyForm::null},
}};

// Compares `name` with the row that `id` indexes, which is correct only while the rows follow the
// enum's order.
bool is(std::string_view name, CommandId id) {
  return name == kCommands[static_cast<std::size_t>(id)].name;
}

}  // namespace

std::span<const CommandEntry> command_table() { return kCommands; }

const CommandEntry& command_entry(CommandId id) { return kCommands[static_cast<std::size_t>(id)]; }

// Example: "pdf_to_images" has length 13, so it is tried against images_to_pdf and then matches
// pdf_to_images. "Compress_pdf" has length 12 but fails the exact comparison and yields nullopt. A
// command added to the table also needs a case here, or it is never selected.
std::optional<CommandId> select_command(std::string_view name) {
  switch (name.size()) {
    case 12:
      if (is(name, CommandId::compress_pdf)) return CommandId::compress_pdf;
      break;
    case 13:
      if (is(name, CommandId::images_to_pdf)) return CommandId::images_to_pdf;
      if (is(name, CommandId::pdf_to_images)) return CommandId::pdf_to_images;
      break;
    case 18:
      if (is(name, CommandId::compress_pdf_bytes)) return CommandId::compress_pdf_bytes;
      break;
    case 19:
      if (is(name, CommandId::show_item_in_folder)) return CommandId::show_item_in_folder;
      if (is(name, CommandId::images_to_pdf_bytes)) return CommandId::images_to_pdf_bytes;
      if (is(name, CommandId::pdf_to_images_bytes)) return CommandId::pdf_to_images_bytes;
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace folvane
