/*
 * Checks how the favourite ports and the two notification switches are read, written and
 * announced. Most tests use an in-memory store; the last one uses a JSON file and opens it twice
 * to see what was really saved. Two signals are kept apart throughout: the store reports writes,
 * while the settings report changes of value.
 */
#include <ModulePortManager/Models/PortSettings.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/JsonFileDefaults.h>

#include <TestSupport/ExpectedMessages.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModulePortManager;
using Ports = QList<std::int64_t>;

TEST(PortSettings, readsTheStoredValuesOrTheDefaults)
{
    using Value = HubCore::UserDefaults::Value;
    struct Case {
        const char* what;
        std::optional<Value> favorites;
        Ports expected;
    };
    const Ports defaults{3000, 3001, 4200, 5000, 5173, 8000, 8080, 8888};
    // One bad element rejects the whole list: "80" beside "80.5" gives the defaults, not a list
    // with 80 in it. A stored empty list counts as a value and does not bring the defaults back.
    const std::vector<Case> cases{
        {"nothing stored", {}, defaults},
        {"an empty list stays empty", Value{QStringList{}}, {}},
        {"out of order stays so", Value{QStringList{"9000", "80"}}, {9000, 80}},
        {"a text among numbers", Value{QStringList{"80", "http"}}, defaults},
        {"a fraction", Value{QStringList{"80", "80.5"}}, defaults},
        {"one number, not a list", Value{std::int64_t(80)}, defaults},
        {"a Boolean", Value{true}, defaults},
    };
    for (const Case& c : cases) {
        HubCore::InMemoryDefaults store;
        if (c.favorites)
            store.setValue(PortSettings::favoritePortsKey, *c.favorites);
        EXPECT_EQ(PortSettings(store).favoritePorts(), c.expected) << c.what;
    }

    HubCore::InMemoryDefaults store;
    const PortSettings fresh(store);
    EXPECT_TRUE(fresh.notifiesFavoritePorts());
    EXPECT_FALSE(fresh.notifiesOtherPorts());
    EXPECT_TRUE(store.keys().isEmpty()) << "reading writes nothing";

    // Read loosely, the text "no" and the number 1 would each give the opposite of the default, so
    // the checks below show that neither is taken for a Boolean.
    store.setString(PortSettings::notifiesFavoritePortsKey, QStringLiteral("no"));
    store.setInteger(PortSettings::notifiesOtherPortsKey, 1);
    const PortSettings wrongTypes(store);
    EXPECT_TRUE(wrongTypes.notifiesFavoritePorts());
    EXPECT_FALSE(wrongTypes.notifiesOtherPorts());
}

TEST(PortSettings, everyAssignmentWritesAndOnlyARealChangeIsTold)
{
    HubCore::InMemoryDefaults store;
    PortSettings settings(store);
    QSignalSpy changed(&settings, &PortSettings::changed);
    QSignalSpy written(&store, &HubCore::UserDefaults::changed);

    // The switch is on by default, so this assignment writes the same value: one write, no
    // announcement.
    settings.setNotifiesFavoritePorts(true);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(store.boolValue(PortSettings::notifiesFavoritePortsKey), true);
    settings.setNotifiesOtherPorts(true);
    EXPECT_EQ(changed.count(), 1);

    settings.setFavoritePorts({9000, 80});
    ASSERT_TRUE(settings.addFavorite(65535));
    EXPECT_EQ(settings.favoritePorts(), (Ports{80, 9000, 65535})) << "adding sorts the whole list";
    ASSERT_TRUE(settings.addFavorite(1));
    EXPECT_EQ(settings.favoritePorts().front(), 1);
    // Four real changes so far: the switch for other ports, the new list, and the two added ports.
    EXPECT_EQ(changed.count(), 4);

    const int writes = written.count();
    // 0 and 65536 lie just outside the valid range, 80 is already in the list, and -80 is
    // negative.
    for (const std::int64_t refused : {std::int64_t(0), std::int64_t(65536), std::int64_t(80), std::int64_t(-80)})
        EXPECT_FALSE(settings.addFavorite(refused)) << refused;
    EXPECT_EQ(written.count(), writes) << "a refused favourite writes nothing";

    // Removing a port that is not in the list still writes the list, but announces nothing.
    settings.removeFavorite(4242);
    EXPECT_EQ(written.count(), writes + 1) << "written again";
    EXPECT_EQ(changed.count(), 4);
    settings.removeFavorite(80);
    EXPECT_EQ(settings.favoritePorts(), (Ports{1, 9000, 65535}));
    EXPECT_EQ(changed.count(), 5);
}

TEST(PortSettings, aFavouriteIsAnnouncedByItsOwnSwitchOnly)
{
    HubCore::InMemoryDefaults store;
    PortSettings settings(store);
    // 3000 is one of the default favourites and 3002 is not. The switches are set to opposite
    // values in each half, so using the wrong one for a port would show.
    settings.setNotifiesFavoritePorts(false);
    settings.setNotifiesOtherPorts(true);
    EXPECT_FALSE(settings.shouldNotify(3000));
    EXPECT_TRUE(settings.shouldNotify(3002));
    settings.setNotifiesFavoritePorts(true);
    settings.setNotifiesOtherPorts(false);
    EXPECT_TRUE(settings.shouldNotify(3000));
    EXPECT_FALSE(settings.shouldNotify(3002));
}

TEST(PortSettings, keepsAnUnreadableStoredValueBeforeWritingOverIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The list holds JSON numbers where the settings read a list of texts, and the switch
        // holds a text instead of a Boolean. Both values count as unreadable.
        file.write(R"({"portManager.favoritePorts": [3000, 8080], "portManager.notifiesOtherPorts": "yes"})");
    }
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression(QStringLiteral("unreadable")));
    {
        // The block ends the first store before the file is opened again, so the later checks see
        // only what reached the disk.
        HubCore::JsonFileDefaults store(path);
        PortSettings settings(store);
        EXPECT_EQ(settings.favoritePorts(), PortSettings::defaultFavoritePorts());
        EXPECT_FALSE(settings.notifiesOtherPorts());
        EXPECT_TRUE(settings.addFavorite(9229));
        settings.setNotifiesOtherPorts(true);
        EXPECT_TRUE(store.contains(PortSettings::favoritePortsKey + QStringLiteral(".unreadable")));
        EXPECT_TRUE(store.contains(PortSettings::notifiesOtherPortsKey + QStringLiteral(".unreadable")));
    }
    HubCore::JsonFileDefaults reopened(path);
    const PortSettings settings(reopened);
    EXPECT_TRUE(settings.favoritePorts().contains(9229));
    // The new port was added to the eight defaults, which makes 9. Added to the two ports in the
    // unreadable list it would have made 3.
    EXPECT_EQ(settings.favoritePorts().size(), 9);
    EXPECT_TRUE(settings.notifiesOtherPorts());
    EXPECT_TRUE(reopened.contains(PortSettings::favoritePortsKey + QStringLiteral(".unreadable")))
        << "kept in the file";
}
