// A plug-in of the shell: a named bundle of page-callable commands and window behaviour.
#pragma once

#include <string_view>

typedef struct _WebKitWebView WebKitWebView;

namespace folvane {

class Plugin {
 public:
  virtual ~Plugin() = default;
  // The name in call keys: "plugin:<name>|<command>".
  virtual std::string_view name() const = 0;
  // Called for each web view the shell creates, before the shell's own handlers are connected,
  // so a plug-in's policy handlers run first.
  virtual void attach(WebKitWebView* view) { (void)view; }
};

}  // namespace folvane
