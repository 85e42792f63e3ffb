#pragma once

#include <QString>
#include <QWidget>

class QPainter;

namespace Brimvale {

// A grey placeholder symbol standing in for an item that has nothing to show.
class StripItemSymbol final : public QWidget {
    Q_OBJECT
public:
    static constexpr double pointSize = 12;

    explicit StripItemSymbol(QString systemImage, QWidget* parent = nullptr);

    const QString& systemImage() const { return m_systemImage; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The placeholder and gear grey for the contrast `widget` sees.
    static QColor color(const QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_systemImage;
};

} // namespace Brimvale
