/*
 * Lays out a heading as a symbol followed by a label, with a stretch at the end that keeps both at
 * the leading edge.
 */
#include <ModulePrompter/Views/PrompterCardTitle.h>

#include <ModulePrompter/Views/PrompterViewParts.h>

#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QHBoxLayout>
#include <QLabel>

namespace ModulePrompter {

PrompterCardTitle::PrompterCardTitle(const QString& title, const QString& systemImage, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    const QFont font = HubDesign::HubFont::cardTitle();
    // QFont reports a pixel size of -1 when the font was set in points, so the symbol then takes
    // its size from the point size.
    QLabel* symbol = makeSymbolLabel(systemImage, font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF(),
                                     HubDesign::HubColor::Notch::textPrimary(), this);
    m_title = new QLabel(title, this);
    // By default QLabel guesses whether its text is rich text; this shows a title with angle
    // brackets literally.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(font);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, HubDesign::HubColor::Notch::textPrimary());
    m_title->setPalette(palette);
    row->addWidget(symbol);
    row->addWidget(m_title);
    row->addStretch(1);
}

QString PrompterCardTitle::title() const { return m_title->text(); }

} // namespace ModulePrompter
