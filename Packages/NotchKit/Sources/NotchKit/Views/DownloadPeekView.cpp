/*
 * Shows a downloaded item as an icon with its name, a label and, for files, a size. The
 * constructor builds the widgets with empty texts and then lets applyTexts fill them; the same
 * method runs again when the language or locale changes. The icon and name sit in one group that
 * turns a press and a long enough move into a drag carrying the item's URL.
 */
#include <NotchKit/Views/DownloadPeekView.h>

#include <NotchKit/Views/FileIcon.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLocale>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace NotchKit {

namespace {

const int iconSide = static_cast<int>(std::lround(HubDesign::HubSize::downloadPeekIcon));
const int nameWidth = static_cast<int>(std::lround(HubDesign::HubSize::downloadPeekNameWidth));

class IconView final : public QWidget {
public:
    IconView(QIcon icon, QWidget* parent) : QWidget(parent), m_icon(std::move(icon))
    {
        setFixedSize(iconSide, iconSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const qreal ratio = devicePixelRatioF();
        // The pixmap is requested at the screen's pixel ratio to stay sharp. QIcon may return a
        // smaller one than asked for; drawing into the whole rect then scales it up, hence the
        // smooth transform.
        QPixmap pixmap = m_icon.pixmap(QSize(iconSide, iconSide), ratio);
        painter.drawPixmap(rect(), pixmap);
    }

private:
    QIcon m_icon;
};

} // namespace

// The icon and the name side by side; pressing and moving starts a drag of the file.
class DownloadPeekView::Group final : public QWidget {
public:
    Group(QUrl url, QWidget* parent) : QWidget(parent), m_url(std::move(url)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressedAt = event->position().toPoint();
        QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A drag needs the left button held, a press recorded here and enough distance. From (10,
        // 10) to (14, 13) is 4 + 3 = 7, which is too short when the drag distance is 10.
        if (!(event->buttons() & Qt::LeftButton) || !m_pressedAt
            || (event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        // Cleared before exec, which runs its own event loop and may consume the release. One
        // press therefore starts at most one drag.
        m_pressedAt.reset();
        // Qt deletes the QDrag itself after the drag, and the QDrag owns its mime data, so neither
        // is deleted here.
        auto* drag = new QDrag(this);
        drag->setMimeData(dragData(m_url));
        drag->exec(dragActions, Qt::CopyAction);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_pressedAt.reset();
        QWidget::mouseReleaseEvent(event);
    }

private:
    QUrl m_url;
    std::optional<QPoint> m_pressedAt;
};

// The parameters are moved from first, so later initializers read m_url and m_entry. The group
// must exist before the icon and name that take it as their parent.
DownloadPeekView::DownloadPeekView(QUrl url, FolderEntry entry, QWidget* parent)
    : QWidget(parent)
    , m_url(std::move(url))
    , m_entry(std::move(entry))
    , m_layout(new HubDesign::PeekLayout(this))
    , m_group(new Group(m_url, nullptr))
    , m_icon(new IconView(icon(m_url.toLocalFile(), m_entry.isDirectory), m_group))
    , m_name(HubDesign::PeekTextStyles::makeTitle({}, m_group))
    , m_label(HubDesign::PeekTextStyles::makeLabel({}))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_layout);

    auto* row = new QHBoxLayout(m_group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    row->addWidget(m_icon);
    row->addWidget(m_name);
    m_name->setAlignment(Qt::AlignLeading);
    m_layout->addLeading(m_group);
    m_layout->addTrailing(m_label);
    if (!m_entry.isDirectory) {
        // For a folder m_size stays null, which is what applyTexts tests.
        m_size = HubDesign::PeekTextStyles::makeValue({}, std::nullopt);
        m_layout->addTrailing(m_size);
    }
    applyTexts();
}

QWidget* DownloadPeekView::itemGroup() const { return m_group; }

QIcon DownloadPeekView::icon(const QString& path, bool isDirectory)
{
    const QMimeDatabase mimes;
    // A folder is typed by its flag, since a folder named "photos.zip" would otherwise pass for an
    // archive. Files are matched by name alone, so their contents are not read.
    const QMimeType type = isDirectory ? mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                       : mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return fileIcon(type);
}

QMimeData* DownloadPeekView::dragData(const QUrl& url)
{
    // The caller owns the result. A URL that is not a local file gives empty data, not null.
    auto* data = new QMimeData;
    if (url.isLocalFile())
        data->setUrls({url});
    return data;
}

void DownloadPeekView::applyTexts()
{
    // The name as it is, shortened in the middle so both its start and its extension show.
    const QString shown =
        QFontMetricsF(m_name->font()).elidedText(m_entry.name, Qt::ElideMiddle, nameWidth, Qt::TextSingleLine);
    m_name->setText(shown);
    m_name->setMaximumWidth(nameWidth);
    // Assistive tools get the full name even when the visible one is shortened.
    m_name->setAccessibleName(m_entry.name);
    m_label->setText(tr("Downloaded"));
    // SI units count in thousands: 1500000 bytes with one decimal reads 1.5 MB in an English
    // locale.
    if (m_size)
        m_size->setText(locale().formattedDataSize(m_entry.size, 1, QLocale::DataSizeSIFormat));
}

void DownloadPeekView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        applyTexts();
    QWidget::changeEvent(event);
}

} // namespace NotchKit
