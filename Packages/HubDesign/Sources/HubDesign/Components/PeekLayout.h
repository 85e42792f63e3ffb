#pragma once

#include <HubDesign/Tokens/HubSpacing.h>

#include <QList>
#include <QWidget>

class QHBoxLayout;

namespace HubDesign {

// A peek's content on either side of the camera housing, never under it. Each side keeps its
// items at their ideal size, 8 apart; the wider side's width is published so the island can
// grow the peek symmetrically around the housing.
class PeekLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr double horizontalPadding = HubSpacing::s18;
    static constexpr double cameraSpacing = HubSpacing::s10;
    // The gap between the sides when there is no camera housing.
    static constexpr double pillSpacerWidth = HubSpacing::s16;

    explicit PeekLayout(QWidget* parent = nullptr);
    PeekLayout(const QList<QWidget*>& leading, const QList<QWidget*>& trailing, QWidget* parent = nullptr);

    void addLeading(QWidget* item);
    void addTrailing(QWidget* item);

    // Last measured widths of the sides; 0 until a side has been shown.
    double leadingWidth() const { return m_leadingWidth; }
    double trailingWidth() const { return m_trailingWidth; }
    // The larger of the two: what the island sizes the peek by.
    double sideWidth() const;
    double cameraSpacerWidth() const;

    // The gap plus the spacing on both of its sides; a gap of 0 or less is no housing.
    static double spacerWidth(double cameraGap);

Q_SIGNALS:
    void sideWidthChanged(double width);

private:
    void setSideWidths(double leading, double trailing);
    void applyCameraGap();

    QWidget* m_leadingSide;
    QWidget* m_trailingSide;
    QWidget* m_spacer;
    QHBoxLayout* m_leadingItems;
    QHBoxLayout* m_trailingItems;
    double m_leadingWidth = 0;
    double m_trailingWidth = 0;
};

} // namespace HubDesign
