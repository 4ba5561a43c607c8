// The part of PDFium's public C interface that Folvane uses: page rendering with annotations
// and form fields. Both our Poppler-based libpdfium.so and the binding in src/convert are
// written against these declarations, so a real PDFium build can take the library's place.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define FOLVANE_FPDF_EXPORT __attribute__((visibility("default")))
#else
#define FOLVANE_FPDF_EXPORT
#endif

typedef struct fpdf_document_t__* FPDF_DOCUMENT;
typedef struct fpdf_page_t__* FPDF_PAGE;
typedef struct fpdf_bitmap_t__* FPDF_BITMAP;
typedef struct fpdf_form_handle_t__* FPDF_FORMHANDLE;
typedef int FPDF_BOOL;
typedef unsigned long FPDF_DWORD;
typedef const char* FPDF_BYTESTRING;

// FPDF_GetLastError values.
#define FPDF_ERR_SUCCESS 0
#define FPDF_ERR_UNKNOWN 1
#define FPDF_ERR_FILE 2
#define FPDF_ERR_FORMAT 3
#define FPDF_ERR_PASSWORD 4
#define FPDF_ERR_SECURITY 5
#define FPDF_ERR_PAGE 6

// Render flags.
#define FPDF_ANNOT 0x01
#define FPDF_REVERSE_BYTE_ORDER 0x10

// Bitmap formats (bytes per pixel: 1, 3, 4, 4). BGRA pixels are B, G, R, A in memory.
#define FPDFBitmap_Unknown 0
#define FPDFBitmap_Gray 1
#define FPDFBitmap_BGR 2
#define FPDFBitmap_BGRx 3
#define FPDFBitmap_BGRA 4

#define FORMTYPE_NONE 0
#define FORMTYPE_ACRO_FORM 1
#define FORMTYPE_XFA_FULL 2
#define FORMTYPE_XFA_FOREGROUND 3

// Random access to the document's bytes; m_GetBlock returns nonzero on success.
typedef struct FPDF_FILEACCESS {
  unsigned long m_FileLen;
  int (*m_GetBlock)(void* param, unsigned long position, unsigned char* pBuf,
                    unsigned long size);
  void* m_Param;
} FPDF_FILEACCESS;

// Callbacks we never provide keep PDFium's order and pointer size; their parameter lists do not
// matter to a caller that leaves them null.
typedef void (*FPDF_UNUSED_CALLBACK)(void);

// Form-fill information, interface version 2. Callers zero it and set `version`.
typedef struct FPDF_FORMFILLINFO {
  int version;
  // Version 1.
  FPDF_UNUSED_CALLBACK Release;
  FPDF_UNUSED_CALLBACK FFI_Invalidate;
  FPDF_UNUSED_CALLBACK FFI_OutputSelectedRect;
  FPDF_UNUSED_CALLBACK FFI_SetCursor;
  FPDF_UNUSED_CALLBACK FFI_SetTimer;
  FPDF_UNUSED_CALLBACK FFI_KillTimer;
  FPDF_UNUSED_CALLBACK FFI_GetLocalTime;
  FPDF_UNUSED_CALLBACK FFI_OnChange;
  FPDF_UNUSED_CALLBACK FFI_GetPage;
  FPDF_UNUSED_CALLBACK FFI_GetCurrentPage;
  FPDF_UNUSED_CALLBACK FFI_GetRotation;
  FPDF_UNUSED_CALLBACK FFI_ExecuteNamedAction;
  FPDF_UNUSED_CALLBACK FFI_SetTextFieldFocus;
  FPDF_UNUSED_CALLBACK FFI_DoURIAction;
  FPDF_UNUSED_CALLBACK FFI_DoGoToAction;
  void* m_pJsPlatform;
  // Version 2.
  FPDF_BOOL xfa_disabled;
  FPDF_UNUSED_CALLBACK FFI_DisplayCaret;
  FPDF_UNUSED_CALLBACK FFI_GetCurrentPageIndex;
  FPDF_UNUSED_CALLBACK FFI_SetCurrentPage;
  FPDF_UNUSED_CALLBACK FFI_GotoURL;
  FPDF_UNUSED_CALLBACK FFI_GetPageViewRect;
  FPDF_UNUSED_CALLBACK FFI_PageEvent;
  FPDF_UNUSED_CALLBACK FFI_PopupMenu;
  FPDF_UNUSED_CALLBACK FFI_OpenFile;
  FPDF_UNUSED_CALLBACK FFI_EmailTo;
  FPDF_UNUSED_CALLBACK FFI_UploadTo;
  FPDF_UNUSED_CALLBACK FFI_GetPlatform;
  FPDF_UNUSED_CALLBACK FFI_GetLanguage;
  FPDF_UNUSED_CALLBACK FFI_DownloadFromURL;
  FPDF_UNUSED_CALLBACK FFI_PostRequestURL;
  FPDF_UNUSED_CALLBACK FFI_PutRequestURL;
  FPDF_UNUSED_CALLBACK FFI_OnFocusChange;
  FPDF_UNUSED_CALLBACK FFI_DoURIActionWithKeyboardModifier;
} FPDF_FORMFILLINFO;

FOLVANE_FPDF_EXPORT void FPDF_InitLibrary(void);
FOLVANE_FPDF_EXPORT void FPDF_DestroyLibrary(void);
FOLVANE_FPDF_EXPORT unsigned long FPDF_GetLastError(void);

FOLVANE_FPDF_EXPORT FPDF_DOCUMENT FPDF_LoadCustomDocument(FPDF_FILEACCESS* file_access,
                                                          FPDF_BYTESTRING password);
FOLVANE_FPDF_EXPORT void FPDF_CloseDocument(FPDF_DOCUMENT document);
FOLVANE_FPDF_EXPORT int FPDF_GetPageCount(FPDF_DOCUMENT document);

FOLVANE_FPDF_EXPORT FPDF_FORMHANDLE FPDFDOC_InitFormFillEnvironment(
    FPDF_DOCUMENT document, FPDF_FORMFILLINFO* form_info);
FOLVANE_FPDF_EXPORT void FPDFDOC_ExitFormFillEnvironment(FPDF_FORMHANDLE form);
FOLVANE_FPDF_EXPORT int FPDF_GetFormType(FPDF_DOCUMENT document);

FOLVANE_FPDF_EXPORT FPDF_PAGE FPDF_LoadPage(FPDF_DOCUMENT document, int page_index);
FOLVANE_FPDF_EXPORT void FPDF_ClosePage(FPDF_PAGE page);
FOLVANE_FPDF_EXPORT float FPDF_GetPageWidthF(FPDF_PAGE page);
FOLVANE_FPDF_EXPORT float FPDF_GetPageHeightF(FPDF_PAGE page);

FOLVANE_FPDF_EXPORT FPDF_BITMAP FPDFBitmap_CreateEx(int width, int height, int format,
                                                    void* first_scan, int stride);
FOLVANE_FPDF_EXPORT FPDF_BOOL FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top,
                                                  int width, int height, FPDF_DWORD color);
FOLVANE_FPDF_EXPORT int FPDFBitmap_GetWidth(FPDF_BITMAP bitmap);
FOLVANE_FPDF_EXPORT int FPDFBitmap_GetHeight(FPDF_BITMAP bitmap);
FOLVANE_FPDF_EXPORT int FPDFBitmap_GetFormat(FPDF_BITMAP bitmap);
FOLVANE_FPDF_EXPORT int FPDFBitmap_GetStride(FPDF_BITMAP bitmap);
FOLVANE_FPDF_EXPORT void* FPDFBitmap_GetBuffer(FPDF_BITMAP bitmap);
FOLVANE_FPDF_EXPORT void FPDFBitmap_Destroy(FPDF_BITMAP bitmap);

FOLVANE_FPDF_EXPORT void FPDF_RenderPageBitmap(FPDF_BITMAP bitmap, FPDF_PAGE page, int start_x,
                                               int start_y, int size_x, int size_y, int rotate,
                                               int flags);
FOLVANE_FPDF_EXPORT void FPDF_FFLDraw(FPDF_FORMHANDLE form, FPDF_BITMAP bitmap, FPDF_PAGE page,
                                      int start_x, int start_y, int size_x, int size_y,
                                      int rotate, int flags);

#ifdef __cplusplus
}
#endif
