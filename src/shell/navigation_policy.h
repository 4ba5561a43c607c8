#pragma once

typedef struct _WebKitWebView WebKitWebView;

namespace folvane {

// The view shows only the program's own pages: any navigation elsewhere (a link, a script, a
// file dropped on the page that the page did not take) and every new window is refused.
// Plug-ins that take some of these (the opener) connect first.
void enforce_navigation_policy(WebKitWebView* view);

}  // namespace folvane
