#pragma once

#include <QStringList>
#include <QWidget>

class QHBoxLayout;

namespace NotchKit {

class NotchViewModel;

// The compact island: the enabled modules' indicators split to both sides of the camera, the
// first half (rounded up) on the left, the rest on the right, each side against the island's
// outer end. It reports the wider side's width, which widens the island to fit.
class CompactView final : public QWidget {
    Q_OBJECT
public:
    explicit CompactView(NotchViewModel& model, QWidget* parent = nullptr);

    // Module ids of the indicators on each side, left to right.
    QStringList leadingIDs() const { return m_leadingIDs; }
    QStringList trailingIDs() const { return m_trailingIDs; }
    QWidget* leadingSide() const { return m_leadingSide; }
    QWidget* trailingSide() const { return m_trailingSide; }
    QWidget* cameraSpacer() const { return m_spacer; }
    // The wider side as last measured.
    double sideWidth() const;

private:
    void rebuild();
    void applyGeometry();
    void sideMeasured();

    NotchViewModel& m_model;
    QWidget* m_leadingSide;
    QWidget* m_trailingSide;
    QWidget* m_spacer;
    QHBoxLayout* m_leadingItems;
    QHBoxLayout* m_trailingItems;
    QStringList m_leadingIDs;
    QStringList m_trailingIDs;
    double m_leadingWidth = 0;
    double m_trailingWidth = 0;
};

} // namespace NotchKit
