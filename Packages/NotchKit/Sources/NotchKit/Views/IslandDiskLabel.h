/*
 * Declares the strip's label for free disk space, with static helpers that give text, colour and
 * width for an amount without building the widget.
 */
#pragma once

#include <QColor>
#include <QLocale>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace NotchKit {

namespace IslandLabelParts {
class SymbolPart;
class TextPart;
} // namespace IslandLabelParts

// Free space of the root volume in decimal units; warns below 10 GB.
class IslandDiskLabel final : public QWidget {
    Q_OBJECT
public:
    explicit IslandDiskLabel(std::int64_t freeBytes, QWidget* parent = nullptr);

    std::int64_t freeBytes() const { return m_freeBytes; }
    void setFreeBytes(std::int64_t freeBytes);
    QString text() const;

    static QString text(std::int64_t freeBytes, const QLocale& locale = QLocale());
    static QColor textColor(std::int64_t freeBytes);
    static int idealWidth(std::int64_t freeBytes, const QLocale& locale = QLocale());

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void applyColors();

    std::int64_t m_freeBytes;
    // Both parts are created as children of this label, so Qt deletes them with it; they are set
    // for the label's whole life.
    IslandLabelParts::SymbolPart* m_symbol;
    IslandLabelParts::TextPart* m_text;
};

} // namespace NotchKit
