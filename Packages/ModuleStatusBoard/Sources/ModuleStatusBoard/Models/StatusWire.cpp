#include <ModuleStatusBoard/Models/StatusWire.h>

namespace ModuleStatusBoard::StatusWire {

Entry lookup(const QVariantMap& userInfo, QLatin1StringView key)
{
    const auto found = userInfo.constFind(QString(key));
    if (found == userInfo.constEnd())
        return {};
    // Only a real text counts: no conversion from numbers, byte arrays or nested variants.
    if (found->metaType().id() != QMetaType::QString)
        return {Entry::Kind::refused, {}};
    QString text = found->toString();
    if (text.size() > maximumValueLength)
        return {Entry::Kind::refused, {}};
    return {Entry::Kind::present, std::move(text)};
}

} // namespace ModuleStatusBoard::StatusWire
