#pragma once

#include <ModuleScreenshots/Index/ScreenshotIndex.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace IndexTestSupport {

using ModuleScreenshots::ScreenshotIndex;

// Runs one index operation and waits for its answer, checking that the answer was queued back
// to the calling (main) thread rather than given during the call.
template <class T, class Call>
ScreenshotIndex::Result<T> await(Call&& call)
{
    QObject context;
    QEventLoop loop;
    std::optional<ScreenshotIndex::Result<T>> answer;
    bool onCallingThread = false;
    call(&context, [&](ScreenshotIndex::Result<T> result) {
        onCallingThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        answer.emplace(std::move(result));
        loop.quit();
    });
    EXPECT_FALSE(answer) << "answered during the call";
    // A hung index fails the test instead of hanging it.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!answer)
        loop.exec();
    if (!answer) {
        ADD_FAILURE() << "no answer";
        return std::unexpected(
            ScreenshotIndex::Error{ScreenshotIndex::Error::Kind::statementFailed, QStringLiteral("no answer")});
    }
    EXPECT_TRUE(onCallingThread);
    return std::move(*answer);
}

inline std::unique_ptr<ScreenshotIndex> openIndex(const std::optional<QString>& path)
{
    auto opened = await<std::unique_ptr<ScreenshotIndex>>(
        [&](QObject* context, auto answer) { ScreenshotIndex::open(path, context, answer); });
    if (!opened) {
        ADD_FAILURE() << "open failed: " << opened.error().message.toStdString();
        return nullptr;
    }
    return std::move(*opened);
}

} // namespace IndexTestSupport
