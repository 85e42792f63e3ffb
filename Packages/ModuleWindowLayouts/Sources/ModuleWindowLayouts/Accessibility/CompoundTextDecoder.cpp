/*
 * Hands the bytes to Xlib as a COMPOUND_TEXT property and joins the texts it returns, over a
 * display that the first call opens and the destructor closes.
 */
#include <ModuleWindowLayouts/Accessibility/CompoundTextDecoder.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ModuleWindowLayouts {

CompoundTextDecoder::CompoundTextDecoder(QByteArray displayName) : m_displayName(std::move(displayName)) {}

CompoundTextDecoder::~CompoundTextDecoder()
{
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

std::optional<QByteArray> CompoundTextDecoder::toUTF8(const QByteArray& text)
{
    // A failed opening is remembered, so a missing display costs one attempt and not one for each
    // title.
    if (!m_display && !m_failed) {
        m_display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
        m_failed = !m_display;
    }
    auto* display = static_cast<Display*>(m_display);
    if (!display)
        return std::nullopt;
    XTextProperty property{};
    // Xlib's field is not const, hence the cast; the bytes stay owned by the caller.
    property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(text.constData()));
    property.encoding = XInternAtom(display, "COMPOUND_TEXT", False);
    property.format = 8;
    property.nitems = static_cast<unsigned long>(text.size());
    char** list = nullptr;
    int count = 0;
    // Success, or the number of characters it had to replace: the rest is still good.
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) < Success || !list)
        return std::nullopt;
    QByteArray joined;
    for (int i = 0; i < count; ++i) {
        // A blank between texts only: "a" and "b" give "a b".
        if (i > 0)
            joined += ' ';
        joined += list[i];
    }
    XFreeStringList(list);
    return joined;
}

} // namespace ModuleWindowLayouts
