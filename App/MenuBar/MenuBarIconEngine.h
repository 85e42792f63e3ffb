#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QString>

namespace Brimvale {

// The tray icon. Its pixmaps are the island's light glyph inside a dark outline, so they read on
// a dark panel and on a light one; its name is the installed themed icon, which a host that
// finds it draws instead: the symbolic variant (recoloured to the panel) where the theme has it.
class MenuBarIconEngine final : public QIconEngine {
public:
    static inline const QString appIconName = QStringLiteral("com.tessmerrow.brimvale");
    static inline const QString symbolicIconName = QStringLiteral("com.tessmerrow.brimvale-symbolic");

    // The icon under the symbolic name when the current icon theme has it, else the plain one.
    static QIcon icon();

    explicit MenuBarIconEngine(QString name);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    QString key() const override;
    QIconEngine* clone() const override;

private:
    QString m_name;
};

} // namespace Brimvale
