// A call's argument body, as the page sends it, read by every argument form.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/wire_reader.h"

using namespace folvane::wire;

namespace {

template <typename Read>
void read_all(const ArgumentObject& args, std::string_view key, Read read) {
  auto value = read(args, key);
  if (!value) (void)argument_error_text("fuzz", key, value.error());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  auto args = ArgumentObject::parse(body);
  if (!args) return 0;
  // Every key with every form: each reader meets every kind of value.
  for (std::string_view key : {"data", "preset", "dpi", "imagePaths", "images", "outputPath"}) {
    read_all(*args, key, read_text);
    read_all(*args, key, read_u32);
    read_all(*args, key, read_bytes);
    read_all(*args, key, read_text_list);
    read_all(*args, key, read_image_inputs);
  }
  return 0;
}
