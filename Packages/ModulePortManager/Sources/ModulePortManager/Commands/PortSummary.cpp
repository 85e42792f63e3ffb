/*
 * Turns port choices and the results of a stop into command outcomes, keeping no state. Each
 * outcome has a full sentence, a title and a short text; outcome() and notInUse() leave the status
 * at its default, the others set it. The stop steps in PortManagerCommands pick which result
 * applies.
 */
#include <ModulePortManager/Commands/PortSummary.h>

#include <QCoreApplication>
#include <QStringList>

namespace ModulePortManager::PortSummary {

namespace {

// Plain digits, never grouped.
QString digits(std::int64_t port) { return QString::number(port); }

QString title(std::int64_t port) { return QCoreApplication::translate("PortSummary", "Port %1").arg(digits(port)); }

} // namespace

// Choices 22, 80, 3000, 5000 and 8080 give a sentence naming the first three with their processes,
// then "And 2 more.", and the short text "5 listening".
HubCore::CommandOutcome outcome(const std::vector<PortChoice>& choices)
{
    if (choices.empty())
        return {QCoreApplication::translate("PortSummary", "No ports are listening."),
                QCoreApplication::translate("PortSummary", "Ports"),
                QCoreApplication::translate("PortSummary", "None listening")};
    QStringList items;
    // The limit of 3 has to agree with the two below that count the rest.
    for (std::size_t i = 0; i < choices.size() && i < 3; ++i)
        items.append(QStringLiteral("%1 (%2)").arg(digits(choices[i].port), choices[i].processName));
    const QString list = items.join(QStringLiteral(", "));
    const qint64 count = static_cast<qint64>(choices.size());
    // The list is filled in last, so that a "%1" inside a process name is not taken for a
    // placeholder.
    QString sentence =
        count == 1 ? QCoreApplication::translate("PortSummary", "One port is listening: %1.").arg(list)
                   : QCoreApplication::translate("PortSummary", "%1 ports are listening: %2.").arg(count).arg(list);
    if (count > 3)
        sentence += QStringLiteral(" ") + QCoreApplication::translate("PortSummary", "And %1 more.").arg(count - 3);
    return {sentence, QCoreApplication::translate("PortSummary", "Ports"),
            QCoreApplication::translate("PortSummary", "%1 listening").arg(count)};
}

HubCore::CommandOutcome notInUse(std::int64_t port)
{
    return {QCoreApplication::translate("PortSummary", "Nothing is listening on port %1.").arg(digits(port)),
            title(port), QCoreApplication::translate("PortSummary", "Not in use")};
}

HubCore::CommandOutcome protectedProcess(std::int64_t port, const QString& name)
{
    return {QCoreApplication::translate("PortSummary", "Port %1 belongs to %2, a system process that can't be stopped.")
                .arg(digits(port), name),
            title(port), QCoreApplication::translate("PortSummary", "Protected"), HubCore::HubStatus::warning};
}

// A warning, not critical, since forcing the process is still open to the user.
HubCore::CommandOutcome stillRunning(std::int64_t port, const QString& name)
{
    return {
        QCoreApplication::translate("PortSummary", "%1 did not quit. Open the island to force it to stop.").arg(name),
        title(port), QCoreApplication::translate("PortSummary", "Still running"), HubCore::HubStatus::warning};
}

HubCore::CommandOutcome notStopped(std::int64_t port, const QString& name)
{
    // The name is %1 and the port %2 here, the reverse of protectedProcess(); a changed text must
    // keep its numbering.
    return {QCoreApplication::translate("PortSummary", "Could not stop %1 on port %2.").arg(name, digits(port)),
            title(port), QCoreApplication::translate("PortSummary", "Could not stop"), HubCore::HubStatus::critical};
}

HubCore::CommandOutcome stopped(std::int64_t port, const QString& name)
{
    return {QCoreApplication::translate("PortSummary", "Stopped %1 on port %2.").arg(name, digits(port)), title(port),
            QCoreApplication::translate("PortSummary", "Stopped"), HubCore::HubStatus::ok};
}

} // namespace ModulePortManager::PortSummary
