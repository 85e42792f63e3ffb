#pragma once

#include <tesseract/capi.h>

namespace ModuleScreenshots {

// Tesseract's C functions, from the library opened when the first page is read. Linked in, the
// library and the dozens it brings (image formats, archives, a TLS stack) would cost every start
// of the application megabytes, whether or not the screenshots module ever runs.
struct TesseractLibrary {
    decltype(&TessBaseAPICreate) create = nullptr;
    decltype(&TessBaseAPIDelete) destroy = nullptr;
    decltype(&TessBaseAPIInit2) init = nullptr;
    decltype(&TessBaseAPISetPageSegMode) setPageSegMode = nullptr;
    decltype(&TessBaseAPISetVariable) setVariable = nullptr;
    decltype(&TessBaseAPISetImage) setImage = nullptr;
    decltype(&TessBaseAPISetSourceResolution) setSourceResolution = nullptr;
    decltype(&TessBaseAPIRecognize) recognize = nullptr;
    decltype(&TessBaseAPIGetIterator) iterator = nullptr;
    decltype(&TessBaseAPIClear) clear = nullptr;
    decltype(&TessResultIteratorGetUTF8Text) lineText = nullptr;
    decltype(&TessResultIteratorNext) next = nullptr;
    decltype(&TessResultIteratorDelete) deleteIterator = nullptr;
    decltype(&TessDeleteText) deleteText = nullptr;

    // Opens the library once, for the whole process; none when it cannot be opened or lacks a
    // function (logged once).
    static const TesseractLibrary* get();
};

} // namespace ModuleScreenshots
