#include "handles.h"

// Poppler keeps no state that needs setting up or tearing down around a document's life.
extern "C" void FPDF_InitLibrary(void) { folvane::pdfium::set_last_error(FPDF_ERR_SUCCESS); }

extern "C" void FPDF_DestroyLibrary(void) {}
