#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace ModuleScreenshots {

// One keyword rule: screenshots whose text holds every word of one of the keywords go into the
// subfolder named `folderName`.
struct SortingRule {
    QUuid id;
    // As the user typed it; `safeFolderName` is what reaches the file system.
    QString folderName;
    QStringList keywords;

    bool operator==(const SortingRule&) const = default;

    // The name fit for one path component: no separators, control or format characters, no
    // "." or ".." pieces, no leading dots, at most 60 characters; nothing when none is left.
    std::optional<QString> safeFolderName() const;
    // Whether one keyword's words (SearchNormalizer tokens) are all whole words of `text`.
    bool matches(const QString& text) const;

    // The safe name of the first rule that has one and matches; nothing when none does. (Not
    // `folderName`: that is the field.)
    static std::optional<QString> folderNameFor(const QString& text, const QList<SortingRule>& rules);
    // Faturalar, Kod and Sohbetler; ids made once per launch.
    static const QList<SortingRule>& defaults();

    // The stored form: a JSON array of {"id", "folderName", "keywords"}, in rule order.
    static QByteArray toJson(const QList<SortingRule>& rules);
    // Nothing when the data is no such array or any rule in it lacks a key, has a value of the
    // wrong type or a malformed id.
    static std::optional<QList<SortingRule>> fromJson(const QByteArray& data);
};

} // namespace ModuleScreenshots
