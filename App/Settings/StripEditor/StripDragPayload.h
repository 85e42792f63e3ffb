#pragma once

#include <NotchKit/Status/IslandStripItem.h>

#include <QString>
#include <QStringView>

#include <optional>
#include <variant>

class QMimeData;

namespace Brimvale {

// What a drag in the strip editor carries: one item (from the row or tray, or from a gallery
// tile) or the gallery's standard set. It travels as a short plain-text token, so another
// application that receives it gets readable text.
class StripDragPayload {
public:
    struct StandardSet {
        friend bool operator==(const StandardSet&, const StandardSet&) = default;
    };
    struct Item {
        NotchKit::IslandStripItem item;
        // True for the row and the tray, false for a gallery tile.
        bool fromRow = false;
        friend bool operator==(const Item&, const Item&) = default;
    };

    static inline const QString tokenPrefix = QStringLiteral("brimvale.strip.");
    // Every token is far shorter; longer dropped text is not looked at.
    static constexpr qsizetype maximumTokenLength = 256;

    static StripDragPayload standardSet() { return StripDragPayload(StandardSet{}); }
    static StripDragPayload item(NotchKit::IslandStripItem item, bool fromRow)
    {
        return StripDragPayload(Item{std::move(item), fromRow});
    }

    bool isStandardSet() const { return std::holds_alternative<StandardSet>(m_value); }
    // The item case, or nullptr for the standard set.
    const Item* asItem() const { return std::get_if<Item>(&m_value); }

    // "brimvale.strip.standard", "brimvale.strip.row:<code>" or "brimvale.strip.gallery:<code>".
    QString token() const;
    // Exact; anything else, longer than maximumTokenLength included, gives none.
    static std::optional<StripDragPayload> fromToken(QStringView token);

    // The token as text/plain; the caller owns the result (a QDrag takes it).
    QMimeData* mimeData() const;
    // The dropped plain text when it is short enough to be a token; none for rich text only,
    // no text, or anything longer, which is then never decoded.
    static std::optional<QString> readToken(const QMimeData* data);
    // Whether a drop offers plain text at all (links and rich text alone do not count).
    static bool carriesPlainText(const QMimeData* data);

    friend bool operator==(const StripDragPayload&, const StripDragPayload&) = default;

private:
    explicit StripDragPayload(std::variant<StandardSet, Item> value) : m_value(std::move(value)) {}

    std::variant<StandardSet, Item> m_value;
};

} // namespace Brimvale
