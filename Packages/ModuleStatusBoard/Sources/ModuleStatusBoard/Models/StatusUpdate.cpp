/*
 * Converts a status to and from its wire dictionary, compares statuses and gives states their
 * translated labels. Reading accepts a status whole or not at all, and leaves its texts uncleaned.
 */
#include <ModuleStatusBoard/Models/StatusUpdate.h>

#include <ModuleStatusBoard/Models/StatusWire.h>

#include <QCoreApplication>

namespace ModuleStatusBoard {

namespace {

// Both sides are normalized only when they differ as stored; "e" followed by U+0301 then equals
// the single character U+00E9.
bool canonicallyEqual(const QString& lhs, const QString& rhs)
{
    if (lhs == rhs)
        return true;
    return lhs.normalized(QString::NormalizationForm_C) == rhs.normalized(QString::NormalizationForm_C);
}

// An absent text equals only another absent one, never an empty one.
bool canonicallyEqual(const std::optional<QString>& lhs, const std::optional<QString>& rhs)
{
    if (lhs.has_value() != rhs.has_value())
        return false;
    return !lhs || canonicallyEqual(*lhs, *rhs);
}

} // namespace

QVariantMap StatusUpdate::userInfo() const
{
    QVariantMap entries{
        {QString(StatusWire::sourceKey), source},
        {QString(StatusWire::titleKey), title},
        {QString(StatusWire::stateKey), toString(state)},
    };
    if (detail)
        entries.insert(QString(StatusWire::detailKey), *detail);
    if (key)
        entries.insert(QString(StatusWire::keyKey), *key);
    return entries;
}

std::optional<StatusUpdate> StatusUpdate::fromUserInfo(const QVariantMap& userInfo)
{
    using StatusWire::lookup;
    // Counts every entry, unknown ones and "action" included, before any is looked up.
    if (userInfo.size() > StatusWire::maximumEntries)
        return std::nullopt;
    // value() is none for absent and refused alike, which is enough for these three, since a
    // status needs them all.
    const auto source = lookup(userInfo, StatusWire::sourceKey).value();
    const auto title = lookup(userInfo, StatusWire::titleKey).value();
    const auto stateName = lookup(userInfo, StatusWire::stateKey).value();
    if (!source || !title || !stateName)
        return std::nullopt;
    const auto state = HubCore::fromString<State>(*stateName);
    if (!state)
        return std::nullopt;
    // The entries themselves are kept here, because the two cases differ for optional texts: an
    // absent detail is fine, but one that isn't a text or is too long rejects the whole status.
    const auto detail = lookup(userInfo, StatusWire::detailKey);
    const auto key = lookup(userInfo, StatusWire::keyKey);
    if (detail.isRefused() || key.isRefused())
        return std::nullopt;
    return StatusUpdate{*source, *title, detail.value(), *state, key.value()};
}

bool operator==(const StatusUpdate& lhs, const StatusUpdate& rhs)
{
    // The state is compared first, so statuses that differ in it need no text comparison.
    return lhs.state == rhs.state && canonicallyEqual(lhs.source, rhs.source) && canonicallyEqual(lhs.title, rhs.title)
           && canonicallyEqual(lhs.detail, rhs.detail) && canonicallyEqual(lhs.key, rhs.key);
}

QString displayName(StatusUpdate::State state)
{
    switch (state) {
    case StatusUpdate::State::running: return QCoreApplication::translate("StatusUpdate", "Running");
    case StatusUpdate::State::waiting: return QCoreApplication::translate("StatusUpdate", "Waiting");
    case StatusUpdate::State::done: return QCoreApplication::translate("StatusUpdate", "Done");
    case StatusUpdate::State::failed: return QCoreApplication::translate("StatusUpdate", "Failed");
    case StatusUpdate::State::info: return QCoreApplication::translate("StatusUpdate", "Info");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

} // namespace ModuleStatusBoard
