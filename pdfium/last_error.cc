/*
 * Keeps one error code per thread, so FPDF_GetLastError reports the calling thread's latest
 * failure.
 */
#include "handles.h"

namespace folvane::pdfium {
namespace {
thread_local unsigned long last_error = FPDF_ERR_SUCCESS;
}

void set_last_error(unsigned long code) { last_error = code; }

}  // namespace folvane::pdfium

extern "C" unsigned long FPDF_GetLastError(void) { return folvane::pdfium::last_error; }
