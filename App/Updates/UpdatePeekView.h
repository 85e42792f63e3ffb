#pragma once

#include <QString>
#include <QWidget>

namespace HubDesign {
class OneLineText;
class PeekLayout;
} // namespace HubDesign

namespace Brimvale {

// The new-version peek's content: the download symbol in the tint and "Brimvale" left of the
// camera, the version and "is ready" right of it.
class UpdatePeekView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double symbolPixelSize = 14;

    // `version` as the checker announces it: its parts joined with dots, no leading "v".
    explicit UpdatePeekView(QString version, QWidget* parent = nullptr);

    const QString& version() const { return m_version; }
    HubDesign::PeekLayout* layoutView() const { return m_layout; }
    QWidget* symbolView() const { return m_symbol; }
    HubDesign::OneLineText* titleText() const { return m_title; }
    HubDesign::OneLineText* versionText() const { return m_versionText; }
    HubDesign::OneLineText* labelText() const { return m_label; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTexts();

    QString m_version;
    HubDesign::PeekLayout* m_layout;
    QWidget* m_symbol;
    HubDesign::OneLineText* m_title;
    HubDesign::OneLineText* m_versionText;
    HubDesign::OneLineText* m_label;
};

} // namespace Brimvale
