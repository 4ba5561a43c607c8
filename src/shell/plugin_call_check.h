// The shell's check of a "plugin:" call against the window's command authority, made before any
// plug-in sees the call.
#pragma once

#include <expected>
#include <string>

#include "commands/invocation.h"
#include "context/authority.h"

namespace folvane {

// Allowed, or the refusal text. The caller's window and origin are the ones the shell recorded
// from the requesting view. The values the plug-ins' scopes govern are taken from the
// arguments: "path", "oldPath" and "newPath" of a file-system command, "url" of the opener's
// open_url; such an argument that is not a text is refused too.
std::expected<void, std::string> check_plugin_invocation(const CommandAuthority& authority, const Invocation& call);

}  // namespace folvane
