// Remote control by a WebDriver (WebKitWebDriver), allowed only when the program is started with
// the switch below. Without it the program has no automation at all.
#pragma once

#include <string_view>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace folvane {

inline constexpr std::string_view kAutomationSwitch = "--automation";

// Whether the process was started with the switch (read from the kernel's copy of argv).
bool automation_requested();

struct AutomationTarget {
  virtual ~AutomationTarget() = default;
  // The view a new automation session drives; null when there is none yet.
  virtual WebKitWebView* automation_view() = 0;
};

void allow_automation(WebKitWebContext* context, AutomationTarget& target);

}  // namespace folvane
