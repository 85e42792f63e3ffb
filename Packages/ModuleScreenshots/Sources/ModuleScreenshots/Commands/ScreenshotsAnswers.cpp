/*
 * Builds the texts with which the screenshot commands answer, each as an outcome of a full
 * sentence, a title and a short detail. The functions keep no state and only format what they are
 * given, so finding screenshots and counting hits is up to the caller.
 */
#include <ModuleScreenshots/Commands/ScreenshotsAnswers.h>

#include <ModuleScreenshots/Pipeline/ScreenshotAssistant.h>

#include <HubCore/Text/ShortTime.h>

#include <QCoreApplication>
#include <QLocale>

namespace ModuleScreenshots::ScreenshotsAnswers {

namespace {

// Qt 6.4 has no abbreviated date style; the locale's short date and short time come closest.
QString dateText(const QDateTime& date)
{
    // A default-constructed QLocale follows the application's default locale at the time of the
    // call, and the date is turned into local time before it is split into day and time.
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + HubCore::ShortTime::string(local.time(), locale);
}

} // namespace

// The one answer here that sets a status; the others leave it at its default.
HubCore::CommandOutcome unavailable()
{
    return {QCoreApplication::translate("ModuleScreenshots::ScreenshotsModule",
                                        "The screenshot index is not available right now."),
            QCoreApplication::translate("ModuleScreenshots::ScreenshotsModule", "Screenshots"),
            QCoreApplication::translate("ModuleScreenshots::ScreenshotsModule", "Not available"),
            HubCore::HubStatus::warning};
}

HubCore::CommandOutcome nothingFound()
{
    return {QCoreApplication::translate("ScreenshotsModule", "No screenshots have been indexed yet."),
            QCoreApplication::translate("ScreenshotsModule", "Screenshots"),
            QCoreApplication::translate("ScreenshotsModule", "None yet")};
}

HubCore::CommandOutcome latest(const QString& name, const QDateTime& date)
{
    const QString when = dateText(date);
    // Both values go in with a single arg call, so a file name that itself contains "%2" is not
    // filled in with the date.
    return {
        QCoreApplication::translate("ModuleScreenshots::ScreenshotsModule", "The latest screenshot is “%1”, from %2.")
            .arg(name, when),
        name, when};
}

HubCore::CommandOutcome searched(qsizetype hits, const QString& query)
{
    const QString detail = QCoreApplication::translate("ScreenshotsModule", "%1 found").arg(hits);
    QString sentence;
    // Zero and one have sentences of their own. A count that reaches the limit may have been cut
    // off there, hence "At least". The number is inserted before the query, so percent marks in
    // the query stay as typed.
    if (hits == 0)
        sentence = QCoreApplication::translate("ScreenshotsModule", "No screenshot mentions “%1”.").arg(query);
    else if (hits == 1)
        sentence = QCoreApplication::translate("ScreenshotsModule", "One screenshot mentions “%1”.").arg(query);
    else if (hits < ScreenshotAssistant::resultLimit)
        sentence = QCoreApplication::translate("ScreenshotsModule", "%1 screenshots mention “%2”.").arg(hits).arg(query);
    else
        sentence = QCoreApplication::translate("ScreenshotsModule", "At least %1 screenshots mention “%2”.")
                       .arg(hits)
                       .arg(query);
    return {sentence, QCoreApplication::translate("ScreenshotsModule", "Screenshots"), detail};
}

} // namespace ModuleScreenshots::ScreenshotsAnswers
