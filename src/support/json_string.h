// JSON string texts, written one way for every reply, event and result line.
#pragma once

#include <string>
#include <string_view>

namespace folvane {
namespace wire {

// Appends `text` as a JSON string: '"' and '\\' escaped, control characters as \b \t \n \f \r
// or \u00xx, everything else as its UTF-8 bytes. Bytes that are not UTF-8 (a file name on
// Linux may hold any) become U+FFFD, so the reply stays valid JSON.
void append_json_string(std::string& out, std::string_view text);

}  // namespace wire

// `text` as a JSON string, quotes included, escaped as wire::append_json_string does.
std::string json_string(std::string_view text);

}  // namespace folvane
