#include <NotchKit/Automation/AutomationCataloguing.h>

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace NotchKit {

QString AutomationText::text() const { return source ? QCoreApplication::translate(context, source) : QString(); }

QString toString(AutomationParameterType type)
{
    switch (type) {
    case AutomationParameterType::text: return QStringLiteral("text");
    case AutomationParameterType::integer: return QStringLiteral("integer");
    case AutomationParameterType::boolean: return QStringLiteral("boolean");
    case AutomationParameterType::option: return QStringLiteral("option");
    case AutomationParameterType::entity: return QStringLiteral("entity");
    }
    return QStringLiteral("text");
}

AutomationReply::AutomationReply(Send send) : m_state(std::make_shared<State>(State{std::move(send)})) {}

void AutomationReply::operator()(const AutomationResult& result) const
{
    if (!m_state->isWaiting)
        return;
    m_state->isWaiting = false;
    // Released before sending, so whatever it holds goes even if the sending keeps the reply.
    Send send = std::move(m_state->send);
    if (send)
        send(result);
}

void AutomationReply::withdraw() const
{
    m_state->isWaiting = false;
    m_state->send = {};
}

CommandReply AutomationReply::forOutcome() const
{
    return CommandReply(
        [reply = *this](const HubCore::CommandOutcome& outcome) {
            reply({outcome.sentence, {}});
        },
        [reply = *this] { return reply.isWaiting(); });
}

const AutomationOptionList::Case* AutomationOptionList::find(const QString& rawValue) const
{
    const auto found = std::ranges::find(cases, rawValue, &Case::rawValue);
    return found == cases.end() ? nullptr : &*found;
}

bool AutomationCataloguing::titleContains(const QString& title, const QString& text)
{
    // One spelling of each accented letter, so a composed é matches a decomposed one, and é
    // still does not match e.
    const QLocale locale;
    return locale.toLower(title.normalized(QString::NormalizationForm_C))
        .contains(locale.toLower(text.normalized(QString::NormalizationForm_C)));
}

bool AutomationCataloguing::isUuid(const QString& text)
{
    // QUuid's own parser also takes braces and trailing text.
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}$"));
    return form.match(text).hasMatch();
}

} // namespace NotchKit
