// Native dialogs for the page: file choosers (open, save with overwrite confirmation) and
// message boxes (message, ask, confirm). Also turns the page's alert() and confirm() into native
// message dialogs.
#pragma once

#include "shell/plugin.h"

namespace folvane {

class DialogPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }
  void attach(WebKitWebView* view) override;
  void invoke(std::string_view command, Invocation call, ShellHost& host) override;
};

}  // namespace folvane
