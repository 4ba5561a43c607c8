#pragma once

namespace folvane {

// Starts libvips once per process, from whichever thread gets here first.
void ensure_vips_started();

}  // namespace folvane
