// The scheme the page calls the native side through: one POST per call to
// folvane-ipc://localhost/<command key>, the body the JSON argument object (or raw bytes with
// Content-Type application/octet-stream); a large body comes in several POSTs (body_pieces.h).
// The answer's status says success (2xx) or rejection.
#pragma once

#include <functional>
#include <string>

#include "commands/invocation.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace folvane {

// Receives every call; must answer through invocation.reply exactly once (or drop it, which
// answers with a failure).
using IpcDispatcher = std::function<void(Invocation)>;
// The label of the window showing `view`; empty for a view the shell does not know.
using WindowLabelLookup = std::function<std::string(WebKitWebView*)>;

// `dispatcher` and `labels` are kept for the context's lifetime.
void register_ipc_scheme(WebKitWebContext* context, IpcDispatcher dispatcher, WindowLabelLookup labels);

}  // namespace folvane
