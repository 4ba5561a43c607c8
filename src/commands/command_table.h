// The seven own commands: their names, arguments in reading order, failure prefixes and
// replies. The dispatcher selects by name length, then by exact bytes.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace folvane {

enum class CommandId {
  compress_pdf,
  compress_pdf_bytes,
  images_to_pdf,
  images_to_pdf_bytes,
  pdf_to_images,
  pdf_to_images_bytes,
  show_item_in_folder,
};

// How an argument's value is written (the readers in wire_reader.h).
enum class ValueForm { text, u32, bytes, text_list, image_input_list };

enum class ReplyForm { compress_result, compress_bytes_result, images_to_pdf_result, page_list, null };

struct ArgumentEntry {
  std::string_view key;
  ValueForm form;
  // A path (or a list of paths, or a name that becomes part of one): a NUL in it is refused,
  // since the system would read the text only up to the NUL and so name another file.
  bool names_file = false;
};

struct CommandEntry {
  CommandId id;
  std::string_view name;
  // Whether the work takes the application handle (from the calling window) before the
  // arguments; taking it cannot fail.
  bool takes_app_handle;
  std::span<const ArgumentEntry> arguments;  // in reading order
  std::string_view failure_prefix;          // empty: no job on the blocking pool
  ReplyForm reply;
};

// All seven, in the order above.
std::span<const CommandEntry> command_table();
const CommandEntry& command_entry(CommandId id);

// The command `name` names: whole and exact (case-sensitive, no trimming, no prefixes), or
// nothing. Compares only with the names of the same length.
std::optional<CommandId> select_command(std::string_view name);

}  // namespace folvane
