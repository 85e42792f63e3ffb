/*
 * Tests how FeatureModule runs the parts a module is made of and how it reports changes of its
 * compact indicator. The test module keeps the callbacks of its middle part, so a test decides
 * when that part is done and can read the journal in between. start and stop may return before the
 * work is finished; the callback given to them tells when it is. The class uses Q_OBJECT in a
 * source file, which is why the moc output is included at the end.
 */
#include <NotchKit/Module/FeatureModule.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

namespace NotchKit {
namespace {

// Three parts that write to a journal; the middle one finishes its steps only when told.
class ThreePartModule : public FeatureModule {
    Q_OBJECT
public:
    explicit ThreePartModule(QStringList& journal) : m_journal(journal)
    {
        // A quick part is done when its function returns, while one added with addPart has to call
        // the Done it is given. The order of these calls is the starting order.
        addQuickPart([this] { m_journal << QStringLiteral("store:start"); },
                     [this] { m_journal << QStringLiteral("store:stop"); });
        addPart(
            [this](Done done) {
                m_journal << QStringLiteral("monitor:start");
                // Kept and not called, which holds up the parts that follow.
                pending.push_back(std::move(done));
            },
            [this](Done done) {
                m_journal << QStringLiteral("monitor:stop");
                pending.push_back(std::move(done));
            });
        // A part that only starts: nothing to stop.
        addQuickPart([this] { m_journal << QStringLiteral("peeks:start"); }, {});
    }

    QString id() const override { return QStringLiteral("three"); }
    QString displayName() const override { return id(); }
    QString summary() const override { return id(); }
    QString systemImage() const override { return QStringLiteral("square"); }
    QColor tint() const override { return Qt::blue; }
    QWidget* expandedView(QWidget* /*parent*/) override { return nullptr; }
    QWidget* settingsView(QWidget* /*parent*/) override { return nullptr; }

    bool showsCompactIndicator() const override { return count > 0; }
    void setCount(int value)
    {
        // The signal goes out even when the value is the same, so a test can send changes that
        // leave the indicator as it was.
        count = value;
        Q_EMIT countChanged();
    }

    // As a module's constructor would.
    void followCount() { followCompactIndicator(this, &ThreePartModule::countChanged); }
    void stopFollowing() { stopFollowingCompactIndicator(); }

    void finishPending()
    {
        // Taken out first, because a step can start or stop another part, which may add to
        // `pending` while the loop runs. Such additions wait for the next call.
        std::vector<Done> steps;
        steps.swap(pending);
        for (Done& step : steps)
            step();
    }

    std::vector<Done> pending;
    int count = 0;

Q_SIGNALS:
    void countChanged();

private:
    // A reference, so the journal has to outlive the module and can still be read once the module
    // is gone.
    QStringList& m_journal;
};

TEST(FeatureModule, startsItsPartsInOrderAndStopsThemInReverseWaitingForEach)
{
    QStringList journal;
    ThreePartModule module(journal);
    int started = 0;
    module.start([&] { ++started; });
    EXPECT_EQ(journal, (QStringList{QStringLiteral("store:start"), QStringLiteral("monitor:start")}));
    EXPECT_EQ(started, 0) << "the second part has not finished";
    EXPECT_TRUE(module.isRunning());

    module.finishPending();
    EXPECT_EQ(journal.last(), QStringLiteral("peeks:start"));
    EXPECT_EQ(started, 1);

    journal.clear();
    int stopped = 0;
    module.stop([&] { ++stopped; });
    // Going backwards, peeks is passed over, and monitor then holds up store until its step is
    // finished.
    EXPECT_EQ(journal, QStringList{QStringLiteral("monitor:stop")}) << "the last part has no stop step";
    EXPECT_EQ(stopped, 0);
    module.finishPending();
    EXPECT_EQ(journal, (QStringList{QStringLiteral("monitor:stop"), QStringLiteral("store:stop")}));
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(module.isRunning());
}

TEST(FeatureModule, aSecondStartOrAStopWhileStoppedDoesNothingButAnswer)
{
    QStringList journal;
    ThreePartModule module(journal);
    // Counts three answers: stopping a stopped module, starting it, and starting it again while it
    // runs.
    int answers = 0;
    module.stop([&] { ++answers; });
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(journal.isEmpty());

    module.start([&] { ++answers; });
    module.finishPending();
    journal.clear();
    module.start([&] { ++answers; });
    EXPECT_EQ(answers, 3);
    EXPECT_TRUE(journal.isEmpty()) << "no part starts twice";
}

TEST(FeatureModule, aPartFinishingAfterTheModuleIsGoneCallsNothing)
{
    QStringList journal;
    auto module = std::make_unique<ThreePartModule>(journal);
    bool started = false;
    module->start([&] { started = true; });
    // Swapped out so that the callbacks outlive the module; left inside, they would be destroyed
    // with it and could not be called late.
    std::vector<HubCore::HubModule::Done> pending;
    pending.swap(module->pending);
    module.reset();
    for (auto& step : pending)
        step();
    EXPECT_FALSE(started);
    // These are store:start and monitor:start, written before the module went; peeks:start would
    // be a third.
    EXPECT_EQ(journal.size(), 2) << "no later part started";
}

TEST(FeatureModule, tellsEachRealChangeOfItsCompactIndicatorOnce)
{
    QStringList journal;
    ThreePartModule module(journal);
    module.followCount();
    int changes = 0;
    QObject::connect(&module, &HubCore::HubModule::compactIndicatorChanged, &module, [&] { ++changes; });

    // Seven signals, but showsCompactIndicator() reads off, on, on, on, off, off, on. The first 0
    // matches the starting state and so counts for nothing.
    for (const int count : {0, 2, 3, 3, 0, 0, 1})
        module.setCount(count);
    EXPECT_EQ(changes, 3) << "on at 2, off at 0, on at 1";

    // As a module's destructor does before its parts go.
    module.stopFollowing();
    // Going from 1 to 0 turns the indicator off, which would be a fourth change if the signal were
    // still followed.
    module.setCount(0);
    EXPECT_EQ(changes, 3);
}

} // namespace
} // namespace NotchKit

#include "FeatureModuleTests.moc"
