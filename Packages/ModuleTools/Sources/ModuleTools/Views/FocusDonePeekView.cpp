/*
 * Lays out the peek for a finished countdown once, in the constructor: symbol and title on the
 * leading side, the length on the trailing side. Nothing is updated later, so a different length
 * needs a new view.
 */
#include <ModuleTools/Views/FocusDonePeekView.h>

#include <ModuleTools/Views/PeekSymbol.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCoreApplication>
#include <QVBoxLayout>

namespace ModuleTools {

namespace {
}

FocusDonePeekView::FocusDonePeekView(std::int64_t minutes, QWidget* parent)
    : QWidget(parent)
    , m_minutes(minutes)
    , m_layout(new HubDesign::PeekLayout(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);

    m_symbol = new PeekSymbol(QStringLiteral("checkmark.circle.fill"), HubDesign::color(HubDesign::HubStatus::ok));
    m_title = HubDesign::PeekTextStyles::makeTitle(titleText());
    m_layout->addLeading(m_symbol);
    m_layout->addLeading(m_title);
    // Under one minute m_value keeps its null default and the trailing side stays empty; users of
    // valueLabel have to check for that.
    if (m_minutes >= 1) {
        m_value = HubDesign::PeekTextStyles::makeValue(valueText(m_minutes), std::nullopt);
        m_layout->addTrailing(m_value);
    }
}

QString FocusDonePeekView::titleText()
{
    return QCoreApplication::translate("ModuleTools::FocusDonePeekView", "Focus time is up");
}

QString FocusDonePeekView::valueText(std::int64_t minutes)
{
    // Repeats the constructor's limit for direct callers: 1 gives "1 min", while 0 and negative
    // values give an empty text.
    if (minutes < 1)
        return {};
    //: %1 is a whole number of minutes.
    return QCoreApplication::translate("ModuleTools::FocusDonePeekView", "%1 min").arg(minutes);
}

} // namespace ModuleTools
