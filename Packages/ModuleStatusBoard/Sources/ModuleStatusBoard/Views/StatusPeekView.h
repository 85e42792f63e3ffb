#pragma once

#include <ModuleStatusBoard/Models/StatusUpdate.h>

#include <QString>
#include <QWidget>

#include <functional>

namespace HubDesign {
class OneLineText;
class PeekLayout;
} // namespace HubDesign

namespace ModuleStatusBoard {

class StatusStateSymbol;

// A status row as a peek: its state and title left of the camera, the sender (and the detail,
// when both fit) right of it.
class StatusPeekView : public QWidget {
    Q_OBJECT
public:
    // Width in points of a plain text in the peek's 12 pt system font.
    using TextWidth = std::function<double(const QString& text)>;

    StatusPeekView(StatusUpdate update, QString sourceLabel, QWidget* parent = nullptr,
                   const TextWidth& textWidth = measuredTextWidth);

    // Measures with the real font.
    static double measuredTextWidth(const QString& text);
    // Both texts, rounded up to whole points, plus the spacing between them must fit the side.
    static bool detailFits(const QString& detail, const QString& sourceLabel, const TextWidth& textWidth);

    const StatusUpdate& update() const { return m_update; }
    const QString& sourceLabel() const { return m_sourceLabel; }

    HubDesign::PeekLayout* layoutView() const { return m_layout; }
    StatusStateSymbol* symbol() const { return m_symbol; }
    HubDesign::OneLineText* titleText() const { return m_title; }
    // None when the update has no detail or it does not fit.
    HubDesign::OneLineText* detailText() const { return m_detail; }
    HubDesign::OneLineText* sourceText() const { return m_source; }

private:
    StatusUpdate m_update;
    QString m_sourceLabel;
    HubDesign::PeekLayout* m_layout;
    StatusStateSymbol* m_symbol;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_detail = nullptr;
    HubDesign::OneLineText* m_source;
};

} // namespace ModuleStatusBoard
