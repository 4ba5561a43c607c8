// Opens URLs with the system's handler and reveals files in the file manager. With link
// handling on, a link the page opens in a new window (target "_blank", or a click with ctrl or
// shift) to an http, https, mailto or tel address goes to the system's handler instead.
#pragma once

#include "shell/plugin.h"

namespace folvane {

class OpenerPlugin final : public Plugin {
 public:
  explicit OpenerPlugin(bool open_links = true) : open_links_(open_links) {}
  std::string_view name() const override { return "opener"; }
  void attach(WebKitWebView* view) override;
  // open_url (the shell checked the URL against the opener's scope) and reveal_item_in_dir.
  void invoke(std::string_view command, Invocation call, ShellHost& host) override;

 private:
  bool open_links_;
};

}  // namespace folvane
