/*
 * Builds the display setups, times and layouts that the tests share. The laptop setup is the desk
 * setup without its second display.
 */
#pragma once

#include <ModuleWindowLayouts/Models/SavedLayout.h>

#include <QTimeZone>

namespace LayoutFixtures {

using namespace ModuleWindowLayouts;

inline DisplaySetup deskSetup()
{
    return DisplaySetup({{1552, 41016, 0, 0, 0, 1512, 982, true}, {4268, 41179, 7, 1512, 0, 2560, 1440, false}});
}

inline DisplaySetup laptopSetup() { return DisplaySetup({{1552, 41016, 0, 0, 0, 1512, 982, true}}); }

inline QDateTime at(qint64 secondsSince2001)
{
    // Counts from the start of 2001 in UTC, like the stored savedAt: 760000000 gives 2025-01-31
    // 07:06:40.
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(secondsSince2001);
}

inline SavedLayout layout(const QString& name, const DisplaySetup& setup, bool automatic = false,
                          QList<WindowRecord> windows = {
                              {"org.gnome.TextEditor", "Text Editor", "notes.txt", 10, 20, 800, 600}})
{
    // Every call makes a new id, so two layouts built from the same arguments still differ.
    return {QUuid::createUuid(), name, setup, std::move(windows), at(760000000), automatic};
}

} // namespace LayoutFixtures
