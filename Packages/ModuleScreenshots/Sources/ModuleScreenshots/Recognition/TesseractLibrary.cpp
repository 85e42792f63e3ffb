/*
 * Fills a table with the addresses of Tesseract's C functions when get is first called. tableOnce
 * opens the library and hands its handle to the lambda, which looks up the functions by name and
 * reports whether all were found. Callers get either a complete table or null, so they test the
 * table once and then call through its pointers without further checks.
 */
#include <ModuleScreenshots/Recognition/TesseractLibrary.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/OpenedLibrary.h>

namespace ModuleScreenshots {

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("screenshots")); }

} // namespace

const TesseractLibrary* TesseractLibrary::get()
{
    using HubCore::OpenedLibrary::resolve;
    return HubCore::OpenedLibrary::tableOnce<TesseractLibrary>(
        BRIMVALE_TESSERACT_LIBRARY, "Tesseract", "no text is read", log(),
        [](void* handle, TesseractLibrary& table, const char** missing) {
            // The chain stops at the first name that cannot be resolved, and the false result
            // rejects the whole table. A new field in the struct needs a line here too, or its
            // pointer stays null in a table that counts as complete. The names are plain strings,
            // so the compiler cannot notice one paired with the wrong field.
            const bool complete = resolve(handle, "TessBaseAPICreate", table.create, missing)
                                  && resolve(handle, "TessBaseAPIDelete", table.destroy, missing)
                                  && resolve(handle, "TessBaseAPIInit2", table.init, missing)
                                  && resolve(handle, "TessBaseAPISetPageSegMode", table.setPageSegMode, missing)
                                  && resolve(handle, "TessBaseAPISetVariable", table.setVariable, missing)
                                  && resolve(handle, "TessBaseAPISetImage", table.setImage, missing)
                                  && resolve(handle, "TessBaseAPISetSourceResolution", table.setSourceResolution,
                                             missing)
                                  && resolve(handle, "TessBaseAPIRecognize", table.recognize, missing)
                                  && resolve(handle, "TessBaseAPIGetIterator", table.iterator, missing)
                                  && resolve(handle, "TessBaseAPIClear", table.clear, missing)
                                  && resolve(handle, "TessResultIteratorGetUTF8Text", table.lineText, missing)
                                  && resolve(handle, "TessResultIteratorNext", table.next, missing)
                                  && resolve(handle, "TessResultIteratorDelete", table.deleteIterator, missing)
                                  && resolve(handle, "TessDeleteText", table.deleteText, missing);
            if (complete)
                qCInfo(log()).noquote() << QStringLiteral("Opened Tesseract for reading screenshots");
            return complete;
        });
}

} // namespace ModuleScreenshots
