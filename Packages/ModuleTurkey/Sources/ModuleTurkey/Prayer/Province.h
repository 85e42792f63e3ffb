#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace ModuleTurkey {

// A province centre of Türkiye, named by its licence-plate code.
struct Province {
    int plate = 0;
    QString name;
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const Province&, const Province&) = default;

    // The 81 centres in plate order.
    static const std::vector<Province>& all();
    static std::optional<Province> withPlate(std::int64_t plate);
    // The row of a stored plate, else İstanbul, else the first row.
    static const Province& resolve(std::int64_t plate);

    // A search text: empty matches all, a number matches the plate, other text a part of the
    // name, with Turkish casing and without marks (ISTANBUL, igdir, sanli).
    bool matches(QStringView search) const;
    // The folding the search uses.
    static QString fold(QStringView text);
};

} // namespace ModuleTurkey
