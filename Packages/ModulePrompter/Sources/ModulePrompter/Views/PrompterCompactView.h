#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QPointer>
#include <QWidget>

namespace ModulePrompter {

class PrompterPlayer;

// The live percentage of a script as the island shows it in the compact strip: the numbers
// turn once a second, and only while a script runs and the item is shown.
class PrompterProgressText final : public QWidget {
    Q_OBJECT
public:
    explicit PrompterProgressText(PrompterPlayer& player, QWidget* parent = nullptr);

    // What is shown now.
    const QString& text() const { return m_text; }
    bool isRefreshing() const { return m_refresh.isPending(); }
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void scheduleRefresh();

    QPointer<PrompterPlayer> m_player;
    QString m_text;
    QColor m_color;
    HubCore::ScheduledTask m_refresh;
};

// The prompter's item in the compact strip: the phase's symbol and the progress, grey while
// paused.
class PrompterCompactView final : public QWidget {
    Q_OBJECT
public:
    explicit PrompterCompactView(PrompterPlayer& player, QWidget* parent = nullptr);

    QString symbolName() const;
    QColor color() const;
    PrompterProgressText* progressText() const { return m_progress; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followPlayer();

    QPointer<PrompterPlayer> m_player;
    PrompterProgressText* m_progress = nullptr;
};

} // namespace ModulePrompter
