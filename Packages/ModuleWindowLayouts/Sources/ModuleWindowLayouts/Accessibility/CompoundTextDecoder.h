#pragma once

#include <QByteArray>

#include <optional>

namespace ModuleWindowLayouts {

// Converts COMPOUND_TEXT (ISO 2022 with the X registry's charsets, which older clients write into
// WM_NAME) to UTF-8 with Xlib's text-property conversion. Xlib needs a display of its own for
// that; it is opened on the first conversion only. One thread at a time.
class CompoundTextDecoder {
public:
    // `displayName` as in DISPLAY; empty means the DISPLAY of the environment.
    explicit CompoundTextDecoder(QByteArray displayName = {});
    ~CompoundTextDecoder();
    CompoundTextDecoder(const CompoundTextDecoder&) = delete;
    CompoundTextDecoder& operator=(const CompoundTextDecoder&) = delete;

    // None when the display cannot be opened or the text is no compound text; several texts of a
    // list are joined by a blank.
    std::optional<QByteArray> toUTF8(const QByteArray& text);

private:
    QByteArray m_displayName;
    void* m_display = nullptr;
    bool m_failed = false;
};

} // namespace ModuleWindowLayouts
