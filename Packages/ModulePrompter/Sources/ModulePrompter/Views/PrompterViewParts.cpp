/*
 * Builds the labels the prompter's views share and formats durations. Both label makers colour
 * through setLabelColor, so a later recolouring takes the same path.
 */
#include <ModulePrompter/Views/PrompterViewParts.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemSymbol.h>

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace ModulePrompter {

QLabel* makeTextLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Markup in the text is shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setLabelColor(label, color);
    return label;
}

QLabel* makeSymbolLabel(const QString& name, double pixelSize, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    HubDesign::hideFromAccessibility(label);
    label->setTextFormat(Qt::PlainText);
    label->setFont(HubDesign::SystemSymbol::font(pixelSize));
    label->setText(HubDesign::SystemSymbol::text(name));
    setLabelColor(label, color);
    return label;
}

void setLabelColor(QLabel* label, const QColor& color)
{
    // Changes a copy of the palette, so its other roles are kept.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QString minutesAndSeconds(double seconds)
{
    // Infinite, NaN and negative input all become 0 before the cast. 64.2 rounds up to 65 and
    // reads 1:05.
    const auto whole = static_cast<long long>(std::ceil(std::max(0.0, std::isfinite(seconds) ? seconds : 0.0)));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace ModulePrompter
