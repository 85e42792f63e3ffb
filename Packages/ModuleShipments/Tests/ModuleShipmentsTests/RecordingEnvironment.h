/*
 * Stands in for the system when tests run the tracker: opened links and copied texts are logged,
 * and the clock is a plain value. The callbacks share one Record through a shared_ptr, so a test
 * can change accepts or now after handing the environment over and still read the log. Copies of
 * this struct share that Record too.
 */
#pragma once

#include <ModuleShipments/ShipmentsModule.h>
#include <ModuleShipments/Tracking/ShipmentTracker.h>

#include <QList>
#include <QStringList>
#include <QUrl>

#include <memory>

// What the tracker asked of the system, and how the system answers.
struct RecordingEnvironment {
    struct Record {
        QList<QUrl> opened;
        QStringList copied;
        bool accepts = true;
        QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    };
    std::shared_ptr<Record> record = std::make_shared<Record>();

    ModuleShipments::ShipmentTracker::Environment environment() const
    {
        return {
            .openURL =
                [r = record](const QUrl& url) {
                    // The link is logged before the answer, so a refused one is recorded as well.
                    r->opened.append(url);
                    return r->accepts;
                },
            .copy = [r = record](const QString& text) { r->copied.append(text); },
            .now = [r = record] { return r->now; },
        };
    }

    // The module over this tracker environment and the test's own services.
    ModuleShipments::ShipmentsModule::Environment
    module(HubCore::UserDefaults& defaults, NotchKit::ActivityPosting& replies, HubCore::Scheduler& scheduler,
           ModuleShipments::ShipmentsCommands::IslandOpener openIsland = {}) const
    {
        return {
            .defaults = &defaults,
            .tracker = environment(),
            .replies = &replies,
            .scheduler = &scheduler,
            .openIsland = std::move(openIsland),
        };
    }
};
