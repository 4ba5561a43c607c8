/*
 * Tests the command table: select_command maps a name to a CommandId only on an exact, whole,
 * case-sensitive match, and command_entry returns the row holding the argument keys in reading
 * order and the prefix used when a task fails.
 */
#include "commands/command_table.h"

#include <gtest/gtest.h>

namespace folvane {
namespace {

TEST(SelectCommand, OnlyWholeExactNamesMatch) {
  const struct {
    const char* name;
    std::optional<CommandId> id;
  } cases[] = {
      {"compress_pdf", CommandId::compress_pdf},
      {"compress_pdf_bytes", CommandId::compress_pdf_bytes},
      {"images_to_pdf", CommandId::images_to_pdf},
      {"images_to_pdf_bytes", CommandId::images_to_pdf_bytes},
      {"pdf_to_images", CommandId::pdf_to_images},
      {"pdf_to_images_bytes", CommandId::pdf_to_images_bytes},
      {"show_item_in_folder", CommandId::show_item_in_folder},
      {"Compress_pdf", std::nullopt},
      {"COMPRESS_PDF", std::nullopt},
      {"compress_pdf ", std::nullopt},
      {" compress_pdf", std::nullopt},
      {"compress", std::nullopt},
      {"compress_pd", std::nullopt},
      {"compress_pdf_byte", std::nullopt},
      // Right length, wrong bytes.
      {"compress_pdf_bytez", std::nullopt},
      {"images_to_pdf_bytez", std::nullopt},
      {"pdf_to_imagez", std::nullopt},
      {"", std::nullopt},
      {"plugin:fs|read_file", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.name + "'");
    EXPECT_EQ(select_command(c.name), c.id);
  }
  // This string_view is 13 bytes long and ends in a NUL after compress_pdf. It must not match, so
  // the name is compared over its full length rather than up to the first NUL.
  EXPECT_EQ(select_command(std::string_view("compress_pdf\0", 13)), std::nullopt);
}

TEST(CommandTable, ArgumentsInReadingOrderAndPrefixes) {
  // Joins the keys with a trailing space after each, so an order change shows up in one string.
  auto keys = [](CommandId id) {
    std::string out;
    for (const ArgumentEntry& a : command_entry(id).arguments) out += std::string(a.key) + " ";
    return out;
  };
  EXPECT_EQ(keys(CommandId::compress_pdf), "inputPath outputPath preset ");
  EXPECT_EQ(keys(CommandId::pdf_to_images), "inputPath outputDir format dpi ");
  EXPECT_EQ(keys(CommandId::pdf_to_images_bytes), "data outputDir format dpi filename ");
  EXPECT_EQ(keys(CommandId::images_to_pdf_bytes), "images outputPath ");
  EXPECT_EQ(command_entry(CommandId::compress_pdf_bytes).failure_prefix, "Compression task failed: ");
  EXPECT_EQ(command_entry(CommandId::images_to_pdf).failure_prefix, "Conversion task failed: ");
  EXPECT_EQ(command_entry(CommandId::pdf_to_images_bytes).failure_prefix, "Export task failed: ");
  EXPECT_TRUE(command_entry(CommandId::show_item_in_folder).failure_prefix.empty());
  for (const CommandEntry& entry : command_table()) {
    SCOPED_TRACE(std::string(entry.name));
    EXPECT_EQ(select_command(entry.name), entry.id);
    // The address check shows that command_entry hands back the table's own row, and that each row
    // sits under its own id.
    EXPECT_EQ(&command_entry(entry.id), &entry);
  }
}

}  // namespace
}  // namespace folvane
