/*
 * Builds a NotchActivity from a struct of defaults, so tests name the fields they care about
 * instead of filling in the long constructor.
 */
#pragma once

#include <NotchKit/State/NotchActivity.h>

#include <QUuid>

// Activities for tests: only the fields a test cares about, the rest plain.
struct ActivitySpec {
    // Specs that keep this default share a module, so their posts replace each other inside a
    // merge window.
    QString moduleID = QStringLiteral("moduleA");
    NotchKit::NotchActivity::Priority priority = NotchKit::NotchActivity::Priority::normal;
    NotchKit::NotchActivity::Lifetime lifetime = NotchKit::NotchActivity::Lifetime::automatic();
    QString title = QStringLiteral("Title");
    std::optional<QString> message = std::nullopt;
    bool isRequested = false;
    bool isFeedback = false;
    NotchKit::NotchActivity::Action action = {};
    // Drawn anew for each spec, but a copied spec keeps its id.
    QUuid id = QUuid::createUuid();
};

inline NotchKit::NotchActivity makeActivity(const ActivitySpec& spec = {})
{
    return NotchKit::NotchActivity(spec.id, spec.moduleID, spec.priority, spec.lifetime,
                                   NotchKit::NotchActivity::Style::standard, spec.title, spec.message, std::nullopt,
                                   spec.isRequested, spec.isFeedback, spec.action, {});
}
