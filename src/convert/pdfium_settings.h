// Where PDFium is looked for and where users are sent to get it.
#pragma once

#include <string_view>

namespace folvane::convert {

inline constexpr std::string_view kPdfiumFileName = "libpdfium.so";
// The development tree's native build folder, tried one level above the working directory.
inline constexpr std::string_view kNativeProjectFolder = "build";
inline constexpr std::string_view kPdfiumDownloadUrl =
    "https://github.com/bblanchon/pdfium-binaries/releases";

}  // namespace folvane::convert
