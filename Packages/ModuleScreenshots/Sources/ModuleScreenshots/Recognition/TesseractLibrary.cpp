#include <ModuleScreenshots/Recognition/TesseractLibrary.h>

#include <HubCore/Logging/HubLog.h>

#include <dlfcn.h>

#include <mutex>
#include <optional>

namespace ModuleScreenshots {

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("screenshots")); }

template <typename Function>
bool resolve(void* handle, const char* name, Function& into)
{
    into = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!into)
        qCWarning(log()).noquote() << QStringLiteral("Tesseract's library lacks %1; no text is read").arg(QLatin1StringView(name));
    return into != nullptr;
}

std::optional<TesseractLibrary> open()
{
    // Local: nothing the library brings replaces a symbol the application uses. Kept open for
    // the process's life, since engines live in pool threads until the end.
    void* handle = ::dlopen(BRIMVALE_TESSERACT_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        qCWarning(log()).noquote() << QStringLiteral("Cannot open Tesseract (%1); no text is read")
                                          .arg(QString::fromLocal8Bit(::dlerror()));
        return std::nullopt;
    }
    TesseractLibrary library;
    const bool complete = resolve(handle, "TessBaseAPICreate", library.create)
        && resolve(handle, "TessBaseAPIDelete", library.destroy) && resolve(handle, "TessBaseAPIInit2", library.init)
        && resolve(handle, "TessBaseAPISetPageSegMode", library.setPageSegMode)
        && resolve(handle, "TessBaseAPISetVariable", library.setVariable)
        && resolve(handle, "TessBaseAPISetImage", library.setImage)
        && resolve(handle, "TessBaseAPISetSourceResolution", library.setSourceResolution)
        && resolve(handle, "TessBaseAPIRecognize", library.recognize)
        && resolve(handle, "TessBaseAPIGetIterator", library.iterator)
        && resolve(handle, "TessBaseAPIClear", library.clear)
        && resolve(handle, "TessResultIteratorGetUTF8Text", library.lineText)
        && resolve(handle, "TessResultIteratorNext", library.next)
        && resolve(handle, "TessResultIteratorDelete", library.deleteIterator)
        && resolve(handle, "TessDeleteText", library.deleteText);
    if (!complete)
        return std::nullopt;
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
