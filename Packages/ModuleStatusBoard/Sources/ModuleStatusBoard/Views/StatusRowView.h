#pragma once

#include <ModuleStatusBoard/Models/StatusRow.h>

#include <HubDesign/Components/NotchRow.h>

#include <QString>

namespace HubDesign {
class OneLineText;
}

namespace ModuleStatusBoard {

class StatusStateSymbol;

// One status on the board's page: its state, title, optional detail, and who sent it how long ago.
// Every text is drawn as plain text, exactly as it arrived.
class StatusRowView : public HubDesign::NotchRow {
    Q_OBJECT
public:
    explicit StatusRowView(StatusRow row, QWidget* parent = nullptr);

    const StatusRow& row() const { return m_row; }
    // The higher-contrast setting of the environment the row sits in.
    bool increasedContrast() const;

    // The time since the row was put on the board, in seconds.
    void showAge(double seconds);
    // Seconds from an age until its text (DurationText::relative) reads differently.
    static double untilTextChanges(double seconds);

    // Title, detail, source and time, as assistive technologies read the row.
    QString accessibilityText() const;

    StatusStateSymbol* symbol() const { return m_symbol; }
    HubDesign::OneLineText* titleText() const { return m_title; }
    // None when the status has no detail.
    HubDesign::OneLineText* detailText() const { return m_detail; }
    HubDesign::OneLineText* sourceText() const { return m_source; }
    HubDesign::OneLineText* separatorText() const { return m_separator; }
    HubDesign::OneLineText* ageText() const { return m_age; }

private:
    void applyColors();

    StatusRow m_row;
    StatusStateSymbol* m_symbol;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_detail = nullptr;
    HubDesign::OneLineText* m_source;
    HubDesign::OneLineText* m_separator;
    HubDesign::OneLineText* m_age;
};

} // namespace ModuleStatusBoard
