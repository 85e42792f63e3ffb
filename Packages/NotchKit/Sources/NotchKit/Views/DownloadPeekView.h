#pragma once

#include <NotchKit/SystemEvents/FolderEntry.h>

#include <QIcon>
#include <QPoint>
#include <QUrl>
#include <QWidget>

class QMimeData;

namespace HubDesign {
class OneLineText;
class PeekLayout;
} // namespace HubDesign

namespace NotchKit {

// The download peek's content: the item's icon and name left of the camera, which drag out as
// the file itself (copied, never moved), and "Downloaded" with the size right of it (no size
// for a folder).
class DownloadPeekView final : public QWidget {
    Q_OBJECT
public:
    DownloadPeekView(QUrl url, FolderEntry entry, QWidget* parent = nullptr);

    // The theme's icon for the item's type, else the platform's generic one.
    static QIcon icon(const QString& path, bool isDirectory);
    // Copy only: a drop target must never move the download away.
    static constexpr Qt::DropActions dragActions = Qt::CopyAction;
    // The item as a drag carries it.
    static QMimeData* dragData(const QUrl& url);

    const QUrl& url() const { return m_url; }
    const FolderEntry& entry() const { return m_entry; }
    HubDesign::PeekLayout* layoutView() const { return m_layout; }
    QWidget* itemGroup() const;
    QWidget* iconView() const { return m_icon; }
    HubDesign::OneLineText* nameText() const { return m_name; }
    HubDesign::OneLineText* labelText() const { return m_label; }
    // None for a folder.
    HubDesign::OneLineText* sizeText() const { return m_size; }

protected:
    void changeEvent(QEvent* event) override;

private:
    class Group;

    void applyTexts();

    QUrl m_url;
    FolderEntry m_entry;
    HubDesign::PeekLayout* m_layout;
    Group* m_group;
    QWidget* m_icon;
    HubDesign::OneLineText* m_name;
    HubDesign::OneLineText* m_label;
    HubDesign::OneLineText* m_size = nullptr;
};

} // namespace NotchKit
