#include <filesystem>
#include <string>

#include "convert/convert.h"
#include "support/file_io.h"
#include "support/unix_millis.h"
#include "support/working_files.h"

namespace folvane {

namespace {

// Only the extension of the caller's name is used, and only from its last path component, so a
// name such as "x./../../etc/passwd" cannot steer the working file out of its folder.
std::string extension_of(const std::string& filename) {
  const std::size_t slash = filename.find_last_of('/');
  const std::string name = slash == std::string::npos ? filename : filename.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return "bin";
  return name.substr(dot + 1);
}

}  // namespace

std::expected<ImagesToPdfResult, std::string> stage_images_and_build_pdf(
    std::vector<ImageInput> images, const std::string& output_path) {
  const std::uint64_t ms = unix_millis();
  auto folder = create_working_folder("folvane_img2pdf_" + std::to_string(ms));
  if (!folder) return std::unexpected("Failed to create temp directory: " + folder.error());

  std::vector<std::string> paths;
  paths.reserve(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::string path =
        (*folder / ("img_" + std::to_string(i) + "_" + std::to_string(ms) + "." +
                    extension_of(images[i].filename))).string();
    if (auto written = write_whole_file(path, images[i].data, 0666); !written) {
      std::error_code ignored;
      std::filesystem::remove_all(*folder, ignored);
      return std::unexpected("Failed to write temp image: " + written.error());
    }
    Bytes().swap(images[i].data);
    paths.push_back(path);
  }

  auto result = build_pdf_from_images(paths, output_path);
  std::error_code ignored;
  std::filesystem::remove_all(*folder, ignored);
  return result;
}

}  // namespace folvane
