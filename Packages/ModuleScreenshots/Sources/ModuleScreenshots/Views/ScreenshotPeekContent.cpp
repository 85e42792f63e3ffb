/*
 * Assembles a peek in one pass through the constructor: the picture and a text column go first,
 * and a button follows when there is something to undo. The class has no way to take another
 * record, so a different screenshot needs a new widget.
 */
#include <ModuleScreenshots/Views/ScreenshotPeekContent.h>

#include <ModuleScreenshots/Views/ScreenshotThumbnail.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ModuleScreenshots {

ScreenshotPeekContent::ScreenshotPeekContent(const ScreenshotRecord& record, const QString& caption,
                                             std::function<void()> undo, ThumbnailLoading* loader, QWidget* parent)
    : QWidget(parent)
{
    m_thumbnail = new ScreenshotThumbnail(record.path, QSize(52, 34), loader);

    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(int(HubDesign::HubSpacing::s2));
    m_name = HubDesign::PeekTextStyles::makeTitle(QFileInfo(record.path).fileName());
    // The middle gives way, so the extension stays in sight.
    m_name->setElideMode(Qt::ElideMiddle);
    m_caption = HubDesign::PeekTextStyles::makeLabel(caption);
    lines->addWidget(m_name, 0, Qt::AlignLeading);
    lines->addWidget(m_caption, 0, Qt::AlignLeading);
    // Caps the column at 132 pixels, so a long file name is shortened instead of widening the
    // peek.
    column->setMaximumWidth(textColumnWidth);

    QList<QWidget*> trailing;
    // A record without an earlier path has nothing to undo: the callback is dropped and m_undo
    // stays null, so callers of undoButton() have to check it.
    if (record.originalPath) {
        m_undo = new HubDesign::PillButton(HubDesign::PillButton::Kind::accent,
                                           QCoreApplication::translate("ScreenshotPeekContent", "Undo"), std::nullopt,
                                           std::move(undo));
        trailing.append(m_undo);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HubDesign::PeekLayout({m_thumbnail, column}, trailing));
}

} // namespace ModuleScreenshots
