// Native dialogs for the page. Also turns the page's alert() and confirm() into native
// message dialogs.
#pragma once

#include "plugin.h"

namespace folvane {

class DialogPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }
  void attach(WebKitWebView* view) override;
};

}  // namespace folvane
