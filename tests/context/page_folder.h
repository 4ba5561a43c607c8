// A page folder written by a test, removed with the fixture.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace folvane::testing_support {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Bytes Brotli cannot shrink, like a WOFF2 font: a signature and pseudo-random noise.
inline Bytes incompressible(std::string_view signature, std::size_t size, std::uint32_t seed) {
  Bytes b = bytes_of(signature);
  std::uint32_t x = seed;
  while (b.size() < size) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b.push_back(static_cast<std::uint8_t>(x));
  }
  return b;
}

class PageFolder {
 public:
  PageFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "folvane-page-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  ~PageFolder() { std::filesystem::remove_all(root_); }
  PageFolder(const PageFolder&) = delete;
  PageFolder& operator=(const PageFolder&) = delete;

  // `path`: the table path, "/" and the path below the folder.
  void add(const std::string& path, const Bytes& content) {
    const auto file = root_ / path.substr(1);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(content.data()),
                                                static_cast<std::streamsize>(content.size()));
    files_[path] = content;
  }

  const std::filesystem::path& root() const { return root_; }
  const std::map<std::string, Bytes>& files() const { return files_; }

 private:
  std::filesystem::path root_;
  std::map<std::string, Bytes> files_;
};

}  // namespace folvane::testing_support
