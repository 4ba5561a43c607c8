/*
 * Names the content type of a served asset from a fixed extension table, a list of leading-byte
 * signatures and a short HTML test on text. asset_mime_type combines them: it asks the bytes first
 * and the extension when the bytes say nothing. Every returned view points into static tables or
 * literals, so it outlives the call.
 */
#include "shell/mime_type.h"

#include <algorithm>
#include <array>
#include <utility>

namespace folvane {
namespace {

// Lookup is a linear scan over an already lowercased extension, so a key here only ever matches if
// it is lowercase.
constexpr std::array<std::pair<std::string_view, std::string_view>, 27> kByExtension{{
    {"html", "text/html"},           {"htm", "text/html"},
    {"js", "text/javascript"},       {"mjs", "text/javascript"},
    {"css", "text/css"},             {"json", "application/json"},
    {"map", "application/json"},     {"wasm", "application/wasm"},
    {"svg", "image/svg+xml"},        {"png", "image/png"},
    {"jpg", "image/jpeg"},           {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},            {"webp", "image/webp"},
    {"avif", "image/avif"},          {"ico", "image/x-icon"},
    {"bmp", "image/bmp"},            {"woff", "font/woff"},
    {"woff2", "font/woff2"},         {"ttf", "font/ttf"},
    {"otf", "font/otf"},             {"pdf", "application/pdf"},
    {"txt", "text/plain"},           {"xml", "application/xml"},
    {"bcmap", "application/octet-stream"}, {"icc", "application/vnd.iccprofile"},
    {"pfb", "application/x-font-type1"},
}};

// One leading-byte rule: `type` applies when `bytes` appears at `offset` in the content.
struct Signature {
  std::string_view bytes;
  std::size_t offset;
  std::string_view type;
};

// Tried in order, and the first match wins. The entries built with an explicit length hold NUL
// bytes, which a plain literal would cut short.
constexpr std::array<Signature, 13> kSignatures{{
    {"\x89PNG\r\n\x1a\n", 0, "image/png"},
    {"\xff\xd8\xff", 0, "image/jpeg"},
    {"GIF87a", 0, "image/gif"},
    {"GIF89a", 0, "image/gif"},
    {"WEBP", 8, "image/webp"},
    {"BM", 0, "image/bmp"},
    {std::string_view("\0\0\1\0", 4), 0, "image/x-icon"},
    {"%PDF-", 0, "application/pdf"},
    {"wOFF", 0, "font/woff"},
    {"wOF2", 0, "font/woff2"},
    {std::string_view("\0asm", 4), 0, "application/wasm"},
    {"OTTO", 0, "font/otf"},
    {std::string_view("\0\1\0\0", 4), 0, "font/ttf"},
}};

constexpr std::array<std::string_view, 7> kHtmlStarts{
    "<!doctype html", "<html", "<head", "<body", "<script", "<title", "<!--"};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Takes the text after the last dot of the last path segment. "dir/a.tar.gz" gives "gz",
// "v1.2/README" gives nothing, "file." gives an empty extension and ".hidden" gives "hidden".
std::string_view extension_of(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

}  // namespace

std::string_view mime_type_for_extension(std::string_view path) {
  std::string ext(extension_of(path));
  std::ranges::transform(ext, ext.begin(), lower);
  for (const auto& [e, type] : kByExtension)
    if (e == ext) return type;
  return "application/octet-stream";
}

std::string_view sniff_mime_type(std::span<const std::uint8_t> content) {
  const std::string_view bytes(reinterpret_cast<const char*>(content.data()), content.size());
  for (const auto& s : kSignatures)
    if (bytes.size() >= s.offset + s.bytes.size() && bytes.substr(s.offset, s.bytes.size()) == s.bytes)
      return s.type;
  // RIFF content whose tag at offset 8 is not WEBP gets no type, rather than going on to the HTML
  // test.
  if (bytes.starts_with("RIFF") && bytes.substr(8, 4) != "WEBP") return {};

  std::size_t i = 0;
  // A three-byte leading prefix, then spaces, tabs and line breaks, are skipped. For "  <HTML>"
  // the test starts at index 2.
  if (bytes.starts_with("\xef\xbb\xbf")) i = 3;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r')) ++i;
  for (std::string_view start : kHtmlStarts) {
    // Comparison ignores case, and one byte must follow the tag. For every tag but "<!--" that
    // byte must be a space, '>', tab or line break, so "<htmlx" fails and a lone "<!--" is not
    // HTML.
    if (bytes.size() < i + start.size() + 1) continue;
    bool match = true;
    for (std::size_t k = 0; k < start.size() && match; ++k) match = lower(bytes[i + k]) == start[k];
    const char next = bytes[i + start.size()];
    if (match && (start == "<!--" || next == ' ' || next == '>' || next == '\t' || next == '\n' || next == '\r'))
      return "text/html";
  }
  return {};  // text of no recognised kind, or unknown binary
}

std::string_view asset_mime_type(std::string_view path, std::span<const std::uint8_t> content) {
  std::string ext(extension_of(path));
  std::ranges::transform(ext, ext.begin(), lower);
  // The sniffer cannot recognise SVG, and an SVG opening with a comment would sniff as HTML, so
  // its extension decides.
  if (ext == "svg") return mime_type_for_extension(path);
  const std::string_view sniffed = sniff_mime_type(content);
  // For example, "logo.png" holding JPEG bytes is served as image/jpeg, while "app.js" sniffs
  // empty and gets text/javascript.
  return sniffed.empty() ? mime_type_for_extension(path) : sniffed;
}

}  // namespace folvane
