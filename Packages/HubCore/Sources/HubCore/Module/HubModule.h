#pragma once

#include <HubCore/Module/HubPermission.h>
#include <HubCore/Module/OperatingSystemVersion.h>

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace HubCore {

class ModuleRegistry;

// The contract of every feature module. Modules live on the main thread for the whole process.
// The registry never overlaps start() and stop() of one module, but may start a module that
// runs or stop one that is stopped: modules treat those as doing nothing.
class HubModule : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void()>;

    explicit HubModule(QObject* parent = nullptr) : QObject(parent) {}
    ~HubModule() override = default;

    virtual QString id() const = 0;
    virtual QString displayName() const = 0;
    virtual QString summary() const = 0;
    virtual QString systemImage() const = 0;
    virtual QColor tint() const = 0;
    virtual OperatingSystemVersion minimumOS() const = 0;
    virtual QList<HubPermission> requiredPermissions() const = 0;

    // Switched by the registry only, so the flag never parts from its stored switch.
    bool isEnabled() const { return m_isEnabled; }

    // Begin or end the module's work; call `done` exactly once when finished (never fails).
    virtual void start(Done done) = 0;
    virtual void stop(Done done) = 0;

    // Whether the module can ever show an indicator in the compact strip.
    virtual bool hasCompactIndicator() const { return true; }
    // Whether compactView() would give a view now; cheap, builds nothing. The island asks this
    // on every change and builds an indicator only where it shows one.
    virtual bool showsCompactIndicator() const = 0;

    // Each view is a new widget owned by `parent` (by the caller when `parent` is null).
    // The indicator for the compact strip at this moment, or nullptr exactly when
    // showsCompactIndicator() is false.
    virtual QWidget* compactView(QWidget* parent) = 0;
    virtual QWidget* expandedView(QWidget* parent) = 0;
    virtual QWidget* settingsView(QWidget* parent) = 0;

    // `running`: the system's version, none on Linux (see meets()).
    bool isSupportedOn(const std::optional<OperatingSystemVersion>& running) const
    {
        return meets(running, minimumOS());
    }

Q_SIGNALS:
    // showsCompactIndicator() would now answer otherwise: an indicator appeared or went away.
    void compactIndicatorChanged();

private:
    friend class ModuleRegistry;
    void setEnabled(bool enabled) { m_isEnabled = enabled; }

    bool m_isEnabled = false;
};

// The optional second contract of a module that accepts files dropped on the island.
class FileDropReceiving {
public:
    virtual ~FileDropReceiving() = default;
    // True when the module took at least one of the files.
    virtual bool receiveFiles(const QList<QUrl>& urls) = 0;
};

} // namespace HubCore
