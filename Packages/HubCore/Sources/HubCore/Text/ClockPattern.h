#pragma once

#include <QList>
#include <QString>

namespace HubCore {

// A date or time pattern of QLocale taken apart into fields (runs of one letter, "MMMM") and
// the literal text between them, so fields can be dropped or changed while the locale's order
// and punctuation stay.
struct ClockPattern {
    struct Token {
        // The field's letter, or none for literal text (quotes kept as written).
        QChar letter;
        QString text;
        bool isField() const { return !letter.isNull(); }
    };

    QList<Token> tokens;

    static ClockPattern parse(const QString& pattern);
    QString joined() const;

    // Drops every field of `letter` at least `minimumLength` long, with the separator that
    // joined it to its neighbours: the one after it when it comes first, else the separator
    // before it (and whatever trails it when it comes last).
    void removeFields(QChar letter, int minimumLength = 1);
    // Index of the first field of `letter`, or -1.
    int indexOfField(QChar letter) const;
};

} // namespace HubCore
