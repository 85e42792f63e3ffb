/*
 * Checks the port lookups that work on literal data: text filters a list of listeners, ids become
 * entities or plain port numbers, and scanned ports become entities. The text and id tests share
 * one fixed list of four listeners, and the filter's expected ids keep that list's order. No scan
 * runs here.
 */
#include <ModulePortManager/Commands/PortChoice.h>
#include <ModulePortManager/Commands/PortManagerActions.h>

#include <gtest/gtest.h>

using NotchKit::AutomationEntity;
namespace PortQuery = ModulePortManager::PortQuery;

namespace {

const std::vector<AutomationEntity> listening{
    {"80", "80", "nginx"}, {"3080", "3080", "Web"}, {"8000", "8000", "python3"}, {"8080", "8080", "node"}};

QStringList idsOf(const std::vector<AutomationEntity>& entities)
{
    QStringList ids;
    for (const AutomationEntity& entity : entities)
        ids << entity.id;
    return ids;
}

} // namespace

TEST(PortQuery, matchesAPortPrefixOrAPartOfTheName)
{
    struct Row {
        QString text;
        QStringList ids;
    };
    // Digits match only from the start of a port, so "80" finds 80, 8000 and 8080 but not 3080.
    // Names match anywhere and without regard to case. Blanks alone select everything, whereas a
    // newline, a NUL or 1025 characters select nothing.
    const Row rows[] = {
        {"80", {"80", "8000", "8080"}},
        {" \t80  ", {"80", "8000", "8080"}},
        {"PYTH", {"8000"}},
        {"we", {"3080"}},
        {"   ", {"80", "3080", "8000", "8080"}},
        {"80\n", {}},
        {"\n", {}},
        {QStringLiteral("8\u0000"), {}},
        {QString(1025, QLatin1Char('8')), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(idsOf(PortQuery::matching(listening, row.text)), row.ids);
    }
}

TEST(PortQuery, resolvesEveryValidPortNamingWhatListensOnIt)
{
    // The result follows the order of the ids asked for, not the order of the list.
    const auto entities = PortQuery::entities(listening, {"8080", "9999", "80"});
    ASSERT_EQ(entities.size(), 3u);
    EXPECT_EQ(entities[0], (AutomationEntity{"8080", "8080", "node"}));
    EXPECT_EQ(entities[1], (AutomationEntity{"9999", "9999", ""})) << "nothing listens there now";
    EXPECT_EQ(entities[2].subtitle, QStringLiteral("nginx"));
    const auto stoppable = PortQuery::listening({{22, "sshd", true}, {80, "nginx", false}});
    EXPECT_EQ(stoppable, (std::vector<AutomationEntity>{{"80", "80", "nginx"}})) << "protected ports are no entities";
}

TEST(PortQuery, takesOnlyPlainDigitsOfAPortAsAnID)
{
    struct Row {
        QString id;
        std::optional<std::int64_t> port;
    };
    // Parsing is strict: a sign, a blank or a digit outside ASCII refuses the id, and thirty nines
    // exceed 64 bits.
    const Row rows[] = {
        {"1", 1},
        {"65535", 65535},
        {"0", std::nullopt},
        {"65536", std::nullopt},
        {"+80", std::nullopt},
        {"-1", std::nullopt},
        {" 80", std::nullopt},
        {"", std::nullopt},
        {"8o", std::nullopt},
        {QStringLiteral("\u0668\u0660"), std::nullopt},
        {QString(30, QLatin1Char('9')), std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id.toStdString());
        EXPECT_EQ(PortQuery::portFromID(row.id), row.port);
    }
}
