#include <App/Onboarding/OnboardingWindowController.h>

#include <App/LoginItem/XdgAutostartLoginItem.h>
#include <App/Onboarding/OnboardingModel.h>
#include <App/Onboarding/OnboardingView.h>

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/Window/IslandOpener.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/UserDefaults.h>

#include <HubDesign/Tokens/HubSize.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace Brimvale {

namespace {

const QString completedKey = QStringLiteral("onboarding.completed");

// The welcome window itself: it tells once when it closes, by its close button, the window
// manager or close().
class OnboardingWindow final : public QWidget {
public:
    std::function<void()> onClose;
    std::function<void()> onBackgroundPress;

protected:
    // Presses that no control took (on the background or a text) move the window.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && onBackgroundPress) {
            onBackgroundPress();
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        QWidget::closeEvent(event);
        event->accept();
        if (onClose) {
            const std::function<void()> closing = std::move(onClose);
            onClose = nullptr;
            closing();
        }
    }
};

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("onboarding")); }

bool isComplete(const NotchKit::AppServices& services)
{
    return services.defaults && services.activityCenter && services.scheduler && services.permissions;
}

// Where a new window opens: the screen the user works on, as far as the pointer tells.
QScreen* targetScreen()
{
    if (QScreen* underPointer = QGuiApplication::screenAt(QCursor::pos()))
        return underPointer;
    return QGuiApplication::primaryScreen();
}

} // namespace

OnboardingWindowController::OnboardingWindowController(const NotchKit::AppServices& services, QObject* parent)
    : QObject(parent)
    , moveWindow([](QWindow* window) { return window && window->startSystemMove(); })
    , m_services(services)
{
    // The services go when the application's loop has ended; the window must go before them.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { drop(); });
}

OnboardingWindowController::~OnboardingWindowController() { drop(); }

QWidget* OnboardingWindowController::window() const { return m_window.data(); }

OnboardingModel* OnboardingWindowController::model() const { return m_model.data(); }

void OnboardingWindowController::show(HubCore::ModuleRegistry& registry)
{
    if (!isComplete(m_services)) {
        qCWarning(log) << "The welcome window was asked for without the application's services; not shown";
        return;
    }
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    if (m_closing) {
        m_pendingRegistry = &registry;
        return;
    }
    open(registry);
}

void OnboardingWindowController::open(HubCore::ModuleRegistry& registry)
{
    const NotchKit::AppServices& services = m_services;
    auto* window = new OnboardingWindow;
    // A fixed size and only a close button: X11 offers no transparent title bar, so the
    // window keeps the desktop's own with the application's name; it also moves by its background.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(QStringLiteral("Brimvale"));
    window->setFixedSize(HubDesign::HubSize::onboardingWindow.toSize());
    window->onBackgroundPress = [this, window] {
        if (moveWindow)
            moveWindow(window->windowHandle());
    };

    QScreen* screen = targetScreen();
    if (screen) {
        QRect frame(QPoint(0, 0), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    auto greeting = OnboardingModel::Greeting::windowAndIsland;
    const NotchKit::NotchWindowController* island = services.islandOpener ? services.islandOpener->island() : nullptr;
    if (screen && island && island->showsIsland(screen))
        greeting = OnboardingModel::Greeting::island;

    const QPointer<OnboardingWindowController> self(this);
    auto onGreetingClicked = [self] {
        if (self && self->m_window) {
            self->m_window->raise();
            self->m_window->activateWindow();
        }
    };
    auto onFinish = [self] {
        if (self && self->m_window)
            self->m_window->close();
    };
    auto* model = new OnboardingModel(registry, greeting, *services.activityCenter,
                                      {services.scheduler, *services.permissions}, onGreetingClicked, onFinish);
    m_model = model;

    if (!m_loginItem)
        m_loginItem = std::make_unique<XdgAutostartLoginItem>();
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new OnboardingView(*model, services, *m_loginItem, window));

    window->onClose = [this, window] { windowWillClose(window); };
    m_window = window;
    window->show();
    window->raise();
    window->activateWindow();
}

void OnboardingWindowController::windowWillClose(QWidget* closing)
{
    if (closing != m_window)
        return;
    m_services.defaults->setBool(completedKey, true);
    if (m_model) {
        m_model->heldHello().end();
        // Later: the close may come from inside one of the model's own calls (Done).
        m_model->deleteLater();
    }
    m_model = nullptr;
    m_window = nullptr;
    m_closing = closing;
    connect(closing, &QObject::destroyed, this, [this] {
        // On a later turn, away from the old window's teardown.
        QMetaObject::invokeMethod(
            this,
            [this] {
                HubCore::ModuleRegistry* registry = m_pendingRegistry.data();
                m_pendingRegistry = nullptr;
                if (registry && !m_window && !m_closing)
                    show(*registry);
            },
            Qt::QueuedConnection);
    });
    closing->deleteLater();
}

void OnboardingWindowController::drop()
{
    if (m_model)
        m_model->heldHello().end();
    m_pendingRegistry = nullptr;
    delete m_window.data();
    delete m_closing.data();
    delete m_model.data();
}

} // namespace Brimvale
