#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace Brimvale {

// The title and subtitle that head every step of the welcome window, centred.
class OnboardingHeading final : public QWidget {
    Q_OBJECT
public:
    // Both texts already translated.
    OnboardingHeading(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }

private:
    QLabel* m_title;
    QLabel* m_subtitle;
};

} // namespace Brimvale
