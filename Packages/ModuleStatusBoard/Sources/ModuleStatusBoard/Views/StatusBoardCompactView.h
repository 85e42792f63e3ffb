#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace HubDesign {
class RollingCountText;
class StatusDot;
} // namespace HubDesign

namespace ModuleStatusBoard {

class StatusBoard;

// The status board in the compact strip: a red dot after a recent failure, a hand while
// something waits for the user, and how many jobs run. The module offers it only while at
// least one of them shows.
class StatusBoardCompactView : public QWidget {
    Q_OBJECT
public:
    explicit StatusBoardCompactView(StatusBoard& board, QWidget* parent = nullptr);

    // Whether the board has anything this view would draw.
    static bool hasContent(const StatusBoard& board);

    QString accessibilityLabel() const;
    // The phrases that apply, joined as the locale joins a list.
    QString accessibilityValue() const;

    HubDesign::StatusDot* failureDot() const { return m_failureDot; }
    QLabel* waitingHand() const { return m_waitingHand; }
    QWidget* runningGroup() const { return m_runningGroup; }
    HubDesign::RollingCountText* runningCount() const { return m_count; }

private:
    void sync(bool animated);
    QStringList accessibilityPhrases() const;

    StatusBoard& m_board;
    HubDesign::StatusDot* m_failureDot;
    QLabel* m_waitingHand;
    QWidget* m_runningGroup;
    QLabel* m_runningSymbol;
    HubDesign::RollingCountText* m_count;
};

} // namespace ModuleStatusBoard
