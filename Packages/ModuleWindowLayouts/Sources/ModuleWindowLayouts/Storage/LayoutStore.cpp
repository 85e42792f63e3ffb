/*
 * Holds the saved layouts in memory and keeps the user defaults in step with them. The constructor
 * reads once; after that an edit of the list copies it, changes the copy and hands it to
 * setLayouts(), which assigns, writes and announces in that order. A layout belongs to a display
 * setup by the fingerprint alone, so other differences between two setups do not matter here. List
 * order carries meaning: lookups take the first match, and the first layout left in a setup
 * inherits the mark of a removed automatic one.
 */
#include <ModuleWindowLayouts/Storage/LayoutStore.h>

#include <ModuleWindowLayouts/Models/LayoutJson.h>

#include <HubCore/Logging/HubLog.h>

#include <algorithm>

namespace ModuleWindowLayouts {

namespace {

const QString logCategory = QStringLiteral("windowLayouts");

} // namespace

QString LayoutStore::layoutsKey() { return QStringLiteral("windowLayouts.layouts"); }
QString LayoutStore::restoresAutomaticallyKey() { return QStringLiteral("windowLayouts.restoresAutomatically"); }

LayoutStore::LayoutStore(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_layoutsSetting(defaults, layoutsKey(), logCategory)
    , m_restoresAutomaticallySetting(defaults, restoresAutomaticallyKey(), logCategory, true)
{
    readLayouts();
    m_restoresAutomatically = m_restoresAutomaticallySetting.read();
}

// Each early return leaves the list empty. A good result goes straight into m_layouts instead of
// through setLayouts(), so loading neither writes back nor signals. A missing key returns without
// a log line, which sets "nothing saved yet" apart from a value that is there but cannot be used.
void LayoutStore::readLayouts()
{
    if (!m_defaults.contains(layoutsKey()))
        return;
    const auto data = m_layoutsSetting.stored();
    if (!data) {
        qCInfo(HubCore::HubLog::logger(logCategory)) << "The stored layouts are not data; starting with none";
        return;
    }
    auto decoded = LayoutJson::decode(*data);
    if (!decoded) {
        qCInfo(HubCore::HubLog::logger(logCategory)).nospace()
            << "The stored layouts cannot be read (" << DisplaySetupJson::name(decoded.error())
            << "); starting with none";
        m_layoutsSetting.markUnreadable();
        return;
    }
    m_layouts = std::move(*decoded);
}

void LayoutStore::setLayouts(const QList<SavedLayout>& layouts)
{
    // Compared before the assignment, since afterwards the two lists are equal. The signal comes
    // last, so slots already see the new list.
    const bool different = m_layouts != layouts;
    m_layouts = layouts;
    writeLayouts();
    if (different)
        Q_EMIT changed();
}

void LayoutStore::setRestoresAutomatically(bool on)
{
    if (m_restoresAutomaticallySetting.assign(m_restoresAutomatically, on))
        Q_EMIT changed();
}

QList<SavedLayout> LayoutStore::layouts(const DisplaySetup& setup) const
{
    QList<SavedLayout> found;
    for (const SavedLayout& layout : m_layouts) {
        if (layout.setup.fingerprint == setup.fingerprint)
            found.append(layout);
    }
    return found;
}

std::optional<SavedLayout> LayoutStore::automaticLayout(const DisplaySetup& setup) const
{
    for (const SavedLayout& layout : m_layouts) {
        if (layout.setup.fingerprint == setup.fingerprint && layout.restoresAutomatically)
            return layout;
    }
    return std::nullopt;
}

void LayoutStore::add(SavedLayout layout)
{
    // The first layout of a setup gets the mark here; a second one finds the first already marked
    // and keeps the flag it came with.
    if (!automaticLayout(layout.setup))
        layout.restoresAutomatically = true;
    QList<SavedLayout> layouts = m_layouts;
    layouts.append(std::move(layout));
    setLayouts(layouts);
}

void LayoutStore::update(const QUuid& id, const QList<WindowRecord>& windows, const QDateTime& savedAt)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    QList<SavedLayout> layouts = m_layouts;
    layouts[index].windows = windows;
    layouts[index].savedAt = savedAt;
    setLayouts(layouts);
}

void LayoutStore::rename(const QUuid& id, const QString& name)
{
    const QString trimmed = name.trimmed();
    const qsizetype index = indexOf(id);
    if (trimmed.isEmpty() || index < 0)
        return;
    QList<SavedLayout> layouts = m_layouts;
    layouts[index].name = trimmed;
    setLayouts(layouts);
}

void LayoutStore::setAutomatic(const QUuid& id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    const QString fingerprint = m_layouts[index].setup.fingerprint;
    QList<SavedLayout> layouts = m_layouts;
    // One pass moves the mark: with A marked and B not, both of one setup, choosing B clears A and
    // sets B. Layouts with another fingerprint keep their flags, so each setup has its own
    // automatic layout.
    for (SavedLayout& layout : layouts) {
        if (layout.setup.fingerprint == fingerprint)
            layout.restoresAutomatically = layout.id == id;
    }
    setLayouts(layouts);
}

void LayoutStore::remove(const QUuid& id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    // A copy, because setLayouts() replaces the list before the flag and the setup are read below.
    const SavedLayout removed = m_layouts[index];
    QList<SavedLayout> layouts = m_layouts;
    layouts.removeIf([&id](const SavedLayout& layout) { return layout.id == id; });
    setLayouts(layouts);
    if (!removed.restoresAutomatically)
        return;
    // With A, B and C in one setup and only A marked, removing A first stores B and C, then
    // setAutomatic() stores them again with B marked. Listeners get changed() twice, and at the
    // first signal the setup has no automatic layout.
    const QList<SavedLayout> remaining = this->layouts(removed.setup);
    if (!remaining.isEmpty())
        setAutomatic(remaining.first().id);
}

void LayoutStore::writeLayouts()
{
    // The list is encoded as a whole, so a single frame that fails holds back the write of all
    // layouts.
    const auto encoded = LayoutJson::encode(m_layouts);
    if (!encoded) {
        qCWarning(HubCore::HubLog::logger(logCategory))
            << "The layouts hold a frame that cannot be stored; the stored layouts stay as they were";
        return;
    }
    m_layoutsSetting.write(*encoded);
}

qsizetype LayoutStore::indexOf(const QUuid& id) const
{
    // The distance from the start is the index of the first match; callers test for -1 before they
    // index the list.
    const auto found = std::ranges::find(m_layouts, id, &SavedLayout::id);
    return found == m_layouts.end() ? -1 : found - m_layouts.begin();
}

} // namespace ModuleWindowLayouts
