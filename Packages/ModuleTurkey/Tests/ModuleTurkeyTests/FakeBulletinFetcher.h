#pragma once

#include <ModuleTurkey/Rates/BulletinFetching.h>

#include <QPointer>

#include <vector>

// A bulletin source the test answers, fails or leaves hanging.
class FakeBulletinFetcher final : public ModuleTurkey::BulletinFetching {
public:
    struct Call {
        QPointer<QObject> context;
        Completion completion;
        std::shared_ptr<HubCore::Detail::ScheduledState> state;
        bool isOpen() const { return !state->cancelled && !state->fired; }
    };

    HubCore::ScheduledTask fetchLatest(QObject* context, Completion completion) override
    {
        auto state = std::make_shared<HubCore::Detail::ScheduledState>();
        calls.push_back({context, std::move(completion), state});
        int open = openCalls();
        mostAtOnce = std::max(mostAtOnce, open);
        return HubCore::ScheduledTask(state);
    }

    int openCalls() const
    {
        int open = 0;
        for (const Call& call : calls)
            open += call.isOpen() ? 1 : 0;
        return open;
    }

    // Answers the newest call, as the real fetcher would: nothing once it was cancelled.
    void answer(ModuleTurkey::BulletinFetchResult result) { answer(calls.size() - 1, std::move(result)); }
    void answer(std::size_t index, ModuleTurkey::BulletinFetchResult result)
    {
        Call& call = calls.at(index);
        if (!call.isOpen() || !call.context)
            return;
        call.state->fired = true;
        call.completion(std::move(result));
    }
    // Answers even a cancelled call: a stale answer racing the cancel.
    void answerRegardless(std::size_t index, ModuleTurkey::BulletinFetchResult result)
    {
        calls.at(index).state->fired = true;
        calls.at(index).completion(std::move(result));
    }

    std::vector<Call> calls;
    int mostAtOnce = 0;
};
