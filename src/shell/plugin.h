// A plug-in of the shell: a named bundle of page-callable commands and window behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commands/invocation.h"

typedef struct _WebKitWebView WebKitWebView;

namespace folvane {

struct AppContext;
struct ImageResource;

// What the shell offers its plug-ins. Used on the main thread only.
class ShellHost {
 public:
  virtual ~ShellHost() = default;
  virtual const AppContext& context() const = 0;
  // The web view of the window labelled `label`, or nullptr.
  virtual WebKitWebView* view_of(std::string_view label) const = 0;
  // Every open window's label.
  virtual std::vector<std::string> window_labels() const = 0;
  // Sends an event to the page of the window `label`, or of every window when `label` is empty.
  virtual void emit(std::string_view label, std::string_view event, std::string_view payload_json) = 0;
  // Resource ids are shared by every plug-in, so one id never names two things.
  virtual std::uint32_t next_resource_id() = 0;
  // Images made by the image commands, by resource id (window icons use them).
  virtual ImageResource* image(std::uint32_t rid) = 0;
  virtual std::uint32_t add_image(ImageResource image) = 0;
};

class Plugin {
 public:
  virtual ~Plugin() = default;
  // The name in call keys: "plugin:<name>|<command>".
  virtual std::string_view name() const = 0;
  // Called for each web view the shell creates, before the shell's own handlers are connected,
  // so a plug-in's policy handlers run first.
  virtual void attach(WebKitWebView* view) { (void)view; }
  // A call the authority allowed, on the main thread. Must answer through call.reply (now or
  // later). The default answers that the shell does not implement the command.
  virtual void invoke(std::string_view command, Invocation call, ShellHost& host);
};

// The rejection of a granted command the shell has no implementation of.
void reply_not_implemented(Invocation& call);

}  // namespace folvane
