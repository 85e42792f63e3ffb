#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ModuleTurkey::ExactJson {

// A JSON value whose numbers keep their text, so a stored price reads back with the digits it
// was written with (the Qt JSON classes hold every number as a double).
struct Value {
    enum class Type { null, boolean, number, string, array, object };
    Type type = Type::null;
    bool boolean = false;
    // A string's text, or a number's text as written.
    QString text;
    std::vector<Value> items;
    std::vector<std::pair<QString, Value>> members;

    // The first member of that name, or null.
    const Value* member(QStringView name) const;
    // An integral number within 64 bits.
    std::optional<std::int64_t> integer() const;
    // Any finite number.
    std::optional<double> number() const;
};

// None for anything that is not one complete JSON value, or that nests deeper than `maximumDepth`.
std::optional<Value> parse(QByteArrayView json, int maximumDepth = 16);

// A JSON string literal, quotes included.
QByteArray quoted(const QString& text);

} // namespace ModuleTurkey::ExactJson
