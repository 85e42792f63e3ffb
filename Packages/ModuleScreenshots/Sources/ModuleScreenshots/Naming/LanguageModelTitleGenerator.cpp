/*
 * Answers for a platform without an on-device model: the status is always deviceNotEligible here,
 * so isAvailable() is false and title() reports unavailable through the context's event loop.
 * cleaned() stands apart from that path and works on text alone, with the help of NamingText.
 */
#include <ModuleScreenshots/Naming/LanguageModelTitleGenerator.h>

#include <ModuleScreenshots/Naming/NamingText.h>

#include <QMetaObject>
#include <QPointer>

namespace ModuleScreenshots {

namespace LanguageModelStatus {

Kind from(bool systemOffersModels, Availability availability)
{
    if (!systemOffersModels)
        return Kind::requiresNewerSystem;
    switch (availability) {
    case Availability::available: return Kind::available;
    case Availability::deviceNotEligible: return Kind::deviceNotEligible;
    case Availability::modelsNotEnabled: return Kind::appleIntelligenceOff;
    case Availability::modelNotReady:
    case Availability::otherReason: break;
    }
    return Kind::notReady;
}

Kind current() { return from(true, Availability::deviceNotEligible); }

} // namespace LanguageModelStatus

void LanguageModelTitleGenerator::title(const QString& /*text*/, QObject* context, Answer answer)
{
    // Queued, so the answer runs after title() has returned, and Qt drops it if the context is
    // destroyed first.
    QMetaObject::invokeMethod(
        context, [answer = std::move(answer)] { answer(std::unexpected(TitleGenerationError::unavailable)); },
        Qt::QueuedConnection);
}

// Trims one character at a time from both ends, so marks inside the line stay: **Invoice #12.**
// becomes Invoice #12. A reply made only of marks gives an empty string.
QString LanguageModelTitleGenerator::cleaned(QStringView reply)
{
    const QList<QString> lines = NamingText::lines(reply);
    const QString first = lines.isEmpty() ? QString() : lines.first();
    const auto strip = [](QChar c) {
        static const QString marks = QStringLiteral("\"'\u201C\u201D\u2018\u2019`*#.:");
        return marks.contains(c) || (c.unicode() != 0 && NamingText::trimSpaces(QString(c)).isEmpty());
    };
    qsizetype begin = 0;
    qsizetype end = first.size();
    while (begin < end && strip(first[begin]))
        ++begin;
    while (end > begin && strip(first[end - 1]))
        --end;
    return first.mid(begin, end - begin);
}

} // namespace ModuleScreenshots
