/*
 * Turns short code strings into strip items and back, so that a test can write a side and compare
 * it as plain text.
 */
#pragma once

#include <NotchKit/Status/IslandStripItem.h>

#include <QList>
#include <QStringList>

#include <initializer_list>

// Strip items written as their codes, for the strip editor's tests.
namespace StripItemCodes {

inline NotchKit::IslandStripItem item(const char* code)
{
    // The result is dereferenced at once, so the code must be one that fromCode() knows.
    return *NotchKit::IslandStripItem::fromCode(QString::fromLatin1(code));
}

inline QList<NotchKit::IslandStripItem> items(std::initializer_list<const char*> codes)
{
    QList<NotchKit::IslandStripItem> list;
    for (const char* code : codes)
        list.append(item(code));
    return list;
}

inline QStringList codes(const QList<NotchKit::IslandStripItem>& list)
{
    QStringList out;
    for (const NotchKit::IslandStripItem& one : list)
        out.append(one.code());
    return out;
}

} // namespace StripItemCodes
