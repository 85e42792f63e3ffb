#pragma once

#include <HubCore/Text/EnumText.h>

#include <QFont>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace ModulePrompter {

// One user script. The name is kept as typed; everything shown or matched uses the title.
struct PrompterScript {
    QUuid id;
    QString name;
    QString text;

    // The trimmed name, or "Untitled Script" when nothing is left.
    QString title() const;
    // The text's lines, each trimmed of horizontal white space, blank ones dropped. Every Unicode
    // line break counts (CR LF, NEL, U+2028, U+2029 among them).
    QStringList paragraphs() const;
    int wordCount() const;
    QString wordCountText() const;

    // A new script, with a new id, that explains the prompter.
    static PrompterScript sample();

    friend bool operator==(const PrompterScript&, const PrompterScript&) = default;
};

enum class PrompterTextSize { small, medium, large };

inline constexpr PrompterTextSize allPrompterTextSizes[] = {PrompterTextSize::small, PrompterTextSize::medium,
                                                            PrompterTextSize::large};

// The stored name, from the table at the end.
using HubCore::toString;

QFont font(PrompterTextSize size);
QString title(PrompterTextSize size);

// The first `count` user-perceived characters (extended grapheme clusters) of `text`, never
// cutting inside one.
QString firstCharacters(const QString& text, qsizetype count);
qsizetype characterCount(const QString& text);
// `text` with every unpaired surrogate replaced by U+FFFD, so it survives being stored as UTF-8.
QString withoutLoneSurrogates(const QString& text);

} // namespace ModulePrompter

template <>
struct HubCore::EnumNames<ModulePrompter::PrompterTextSize> {
    static constexpr std::array<EnumName<ModulePrompter::PrompterTextSize>, 3> table{{
        {ModulePrompter::PrompterTextSize::small, "small"},
        {ModulePrompter::PrompterTextSize::medium, "medium"},
        {ModulePrompter::PrompterTextSize::large, "large"},
    }};
};
