#pragma once

#include <QAbstractButton>
#include <QString>

namespace ModulePrompter {

// One of the showcase's small round controls: a symbol on a disc, its label as tooltip and
// accessible name. Painted at the opacity its showcase fades it to.
class PrompterRoundButton final : public QAbstractButton {
    Q_OBJECT
public:
    PrompterRoundButton(QString systemImage, const QString& label, QWidget* parent = nullptr);

    const QString& systemImage() const { return m_systemImage; }
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    // The showcase's own environment says whether contrast is increased.
    void setIncreasedContrast(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QString m_systemImage;
    double m_opacity = 1;
    bool m_increasedContrast = false;
};

} // namespace ModulePrompter
