#include <ModuleScreenshots/Recognition/TesseractLibrary.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/OpenedLibrary.h>


#include <mutex>
#include <optional>

namespace ModuleScreenshots {

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("screenshots")); }

std::optional<TesseractLibrary> open()
{
    QString error;
    void* handle = HubCore::OpenedLibrary::open(BRIMVALE_TESSERACT_LIBRARY, &error);
    if (!handle) {
        qCWarning(log()).noquote() << QStringLiteral("Cannot open Tesseract (%1); no text is read").arg(error);
        return std::nullopt;
    }
    using HubCore::OpenedLibrary::resolve;
    TesseractLibrary library;
    const char* missing = nullptr;
    const bool complete = resolve(handle, "TessBaseAPICreate", library.create, &missing)
        && resolve(handle, "TessBaseAPIDelete", library.destroy, &missing)
        && resolve(handle, "TessBaseAPIInit2", library.init, &missing)
        && resolve(handle, "TessBaseAPISetPageSegMode", library.setPageSegMode, &missing)
        && resolve(handle, "TessBaseAPISetVariable", library.setVariable, &missing)
        && resolve(handle, "TessBaseAPISetImage", library.setImage, &missing)
        && resolve(handle, "TessBaseAPISetSourceResolution", library.setSourceResolution, &missing)
        && resolve(handle, "TessBaseAPIRecognize", library.recognize, &missing)
        && resolve(handle, "TessBaseAPIGetIterator", library.iterator, &missing)
        && resolve(handle, "TessBaseAPIClear", library.clear, &missing)
        && resolve(handle, "TessResultIteratorGetUTF8Text", library.lineText, &missing)
        && resolve(handle, "TessResultIteratorNext", library.next, &missing)
        && resolve(handle, "TessResultIteratorDelete", library.deleteIterator, &missing)
        && resolve(handle, "TessDeleteText", library.deleteText, &missing);
    if (!complete) {
        qCWarning(log()).noquote()
            << QStringLiteral("Tesseract's library lacks %1; no text is read").arg(QLatin1StringView(missing));
        return std::nullopt;
    }
    qCInfo(log()).noquote() << QStringLiteral("Opened Tesseract for reading screenshots");
    return library;
}

} // namespace

const TesseractLibrary* TesseractLibrary::get()
{
    static std::once_flag once;
    static std::optional<TesseractLibrary> library;
    std::call_once(once, [] { library = open(); });
    return library ? &*library : nullptr;
}

} // namespace ModuleScreenshots
