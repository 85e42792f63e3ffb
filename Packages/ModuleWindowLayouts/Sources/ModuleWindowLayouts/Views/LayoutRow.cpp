/*
 * Builds the row that shows one saved layout with its Restore button. The constructor copies the
 * layout, creates the widgets once and leaves the colours that depend on contrast, and the
 * button's kind, to refresh(). The copy is not updated afterwards, so the id sent by Restore and
 * the contents shown stay those given at construction.
 */
#include <ModuleWindowLayouts/Views/LayoutRow.h>

#include <ModuleWindowLayouts/Monitoring/LayoutManager.h>
#include <ModuleWindowLayouts/Storage/LayoutStore.h>
#include <ModuleWindowLayouts/Views/LayoutSymbol.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace ModuleWindowLayouts {

namespace {

// The rounded tile behind the row's symbol.
class Tile final : public QWidget {
public:
    explicit Tile(QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedSize(static_cast<int>(LayoutRow::tileSize), static_cast<int>(LayoutRow::tileSize));
        HubDesign::hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(HubDesign::HubColor::Notch::surfaceElevated());
        painter.drawRoundedRect(QRectF(rect()), HubDesign::HubRadius::appIcon, HubDesign::HubRadius::appIcon);
    }
};

} // namespace

// Needs both flags: the layout's own mark and the switch passed in. A summary of "3 windows"
// becomes "3 windows · Automatic" only when both are true, and stays as it is when either is
// false.
QString LayoutRow::detail(const SavedLayout& layout, bool restoresAutomatically)
{
    QString text = layout.contentSummary();
    if (layout.restoresAutomatically && restoresAutomatically)
        text += QStringLiteral(" \u00B7 ") + QCoreApplication::translate("LayoutRow", "Automatic");
    return text;
}

LayoutRow::LayoutRow(const SavedLayout& layout, LayoutManager& manager, QWidget* parent)
    : NotchRow(parent)
    , m_layout(layout)
    , m_manager(manager)
{
    auto* tile = new Tile;
    auto* tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    m_symbol = new LayoutSymbol(QStringLiteral("rectangle.split.2x1"), symbolSize,
                                HubDesign::HubColor::Notch::textSecondary(false));
    // Centred, a symbol of 14 in a tile of 30 leaves 8 on each side.
    tileLayout->addWidget(m_symbol, 0, Qt::AlignCenter);
    addWidget(tile);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s2));
    m_name = new HubDesign::OneLineText(layout.name);
    m_name->setFont(HubDesign::HubFont::cardBody());
    m_name->setColor(HubDesign::HubColor::Notch::textPrimary());
    m_detail = new HubDesign::OneLineText(detail(layout, manager.store().restoresAutomatically()));
    m_detail->setFont(HubDesign::HubFont::caption());
    column->addWidget(m_name);
    column->addWidget(m_detail);
    addLayout(column);
    contentLayout()->addSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    addStretch();

    // The button's callback holds a guarded pointer and its own copy of the id, so it does nothing
    // once the manager is gone and never reaches back into the row.
    QPointer<LayoutManager> target(&manager);
    m_restore = new HubDesign::PillButton(HubDesign::PillButton::Kind::accent,
                                          QCoreApplication::translate("LayoutRow", "Restore"), std::nullopt,
                                          [target, id = layout.id] {
                                              if (target)
                                                  target->restore(id, false);
                                          });
    addWidget(m_restore);

    setAccessibleName(layout.name);
    // Must come after the symbol, the detail text and the button exist, since refresh() uses all
    // three. The direct call below gives the row its first colours and button kind.
    HubDesign::IslandEnvironment::follow(this, [this] { refresh(); });
    refresh();
}

// The constructor connects to no signal of the manager, so whoever owns the row calls this when
// the busy flag changes.
void LayoutRow::refresh()
{
    const bool contrast = HubDesign::IslandEnvironment::increasesContrast(this);
    m_symbol->setColor(HubDesign::HubColor::Notch::textSecondary(contrast));
    m_detail->setColor(HubDesign::HubColor::Notch::textTertiary(contrast));
    m_restore->setKind(m_manager.isBusy() ? HubDesign::PillButton::Kind::disabled
                                          : HubDesign::PillButton::Kind::accent);
}

void LayoutRow::changeEvent(QEvent* event)
{
    NotchRow::changeEvent(event);
    // The text was joined from translated pieces, so it has to be composed again; the switch is
    // read afresh while the layout is the row's copy.
    if (event->type() == QEvent::LanguageChange)
        m_detail->setText(detail(m_layout, m_manager.store().restoresAutomatically()));
}

} // namespace ModuleWindowLayouts
