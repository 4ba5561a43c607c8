// What the shell may do to the page's security; everything here is the shell's default.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace folvane {

enum class PagePattern {
  direct,     // the page talks to the native side directly
  isolation,  // through an isolation frame
};

struct SecuritySettings {
  std::optional<std::string> csp;      // content-security policy of the shipped program
  std::optional<std::string> dev_csp;  // and of development builds
  std::vector<std::pair<std::string, std::string>> headers;
  bool freeze_prototype = false;
  bool asset_protocol_enabled = false;  // handing local files to the page by path
  std::vector<std::string> asset_protocol_scope;
  bool dangerous_disable_csp_modification = false;
  PagePattern pattern = PagePattern::direct;
  bool global_script_object = false;
};

}  // namespace folvane
