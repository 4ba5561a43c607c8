// Starting libvips once for the whole process, from whichever thread gets there first.
#pragma once

#include <string>

#include <vips/vips8>

namespace folvane {

// True when libvips is ready; every image operation asks first. A failed start leaves the
// error buffer clear, and the libvips operation cache is off: images arrive one after another
// and are never asked for twice, so cached operations would only keep pixels and callers'
// buffers alive. Each image is worked on by a quarter of the cores (at least one thread).
bool ensure_vips_started();

// The text of a libvips failure, without the trailing newline. The error buffer is shared by
// every thread, so the text may carry another job's message too: it is only ever logged.
std::string vips_error_text(const vips::VError& error);

}  // namespace folvane
