/*
 * Builds the peek from one PeekLayout that fills the widget, with the symbol and title leading and
 * the version and label trailing. The label is the only translated text, so applyTexts() sets it
 * at construction and again at each language change.
 */
#include <App/Updates/UpdatePeekView.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/SystemSymbol.h>

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace Brimvale {

namespace {

// The symbol in the tint of the island around it (its highlight colour).
class TintedSymbol final : public QWidget {
public:
    explicit TintedSymbol(QWidget* parent = nullptr) : QWidget(parent)
    {
        // Rounded up so that a fractional symbol size would still fit: 14 stays 14, while 14.5
        // would give 15.
        const int side = static_cast<int>(std::ceil(UpdatePeekView::symbolPixelSize));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour is read from the palette at each paint, so a repaint picks up a changed tint.
        HubDesign::SystemSymbol::paint(painter, rect(), u"arrow.down.circle.fill", UpdatePeekView::symbolPixelSize,
                                       palette().color(QPalette::Highlight));
    }
};

} // namespace

// m_versionText reads m_version, not the parameter, which has been moved from by then; this relies
// on m_version being declared before it.
UpdatePeekView::UpdatePeekView(QString version, QWidget* parent)
    : QWidget(parent)
    , m_version(std::move(version))
    , m_layout(new HubDesign::PeekLayout(this))
    , m_symbol(new TintedSymbol)
    , m_title(HubDesign::PeekTextStyles::makeTitle(QStringLiteral("Brimvale")))
    , m_versionText(HubDesign::PeekTextStyles::makeValue(m_version, std::nullopt))
    , m_label(HubDesign::PeekTextStyles::makeLabel({}))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);
    m_layout->addLeading(m_symbol);
    m_layout->addLeading(m_title);
    m_layout->addTrailing(m_versionText);
    m_layout->addTrailing(m_label);
    applyTexts();
}

void UpdatePeekView::applyTexts() { m_label->setText(tr("is ready")); }

void UpdatePeekView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    QWidget::changeEvent(event);
}

} // namespace Brimvale
