/*
 * Stacks the page in one column and ties a greeting to its visibility. The constructor chooses the
 * top of the column once, from the model's greeting: either an empty stretch or a miniature island
 * with its own registry. After that, showEvent() asks the model to say hello, while hideEvent()
 * and leave() end the held one. Both events pass over spontaneous changes and do nothing once
 * leave() has set m_hasLeft.
 */
#include <App/Onboarding/OnboardingWelcomeStep.h>

#include <App/Onboarding/OnboardingHeading.h>
#include <App/Onboarding/OnboardingMetrics.h>
#include <App/Onboarding/OnboardingModel.h>

#include <NotchKit/Views/NotchPreview.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/X11/X11EventConnection.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace Brimvale {

namespace {

// With an X11 service the preview gets the live environment, which needs a non-null scheduler
// because it is dereferenced. Without one, only the scheduler is filled in and the other fields
// keep their defaults.
NotchKit::NotchViewModel::Environment previewEnvironment(const NotchKit::AppServices& services)
{
    if (services.x11)
        return NotchKit::NotchViewModel::Environment::live(*services.scheduler, services.x11->connection());
    NotchKit::NotchViewModel::Environment environment;
    environment.scheduler = services.scheduler;
    return environment;
}

// Weighed against the stretch of 1 on either side: in a row 500 px wide the points get about
// 1000/1002 of it, some 499 px. Once their maximum width is reached, the two spaces share what
// remains equally.
constexpr int pointsStretch = 1000;

// Drops the fraction instead of rounding: 16.9 gives 16.
int px(double points) { return static_cast<int>(points); }

} // namespace

OnboardingWelcomeStep::OnboardingWelcomeStep(OnboardingModel& model, const NotchKit::AppServices& services,
                                             QWidget* parent)
    : QWidget(parent)
    , m_model(&model)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(HubDesign::HubSpacing::s24));

    if (model.greeting() == OnboardingModel::Greeting::island) {
        // The greeting plays in the real island; the texts sit centred between two spaces.
        layout->addStretch(1);
    } else {
        // Made before the miniature, which is handed a reference to it, and owned by the step so
        // that it lasts as long as the miniature does.
        m_previewRegistry = std::make_unique<HubCore::ModuleRegistry>(
            std::vector<std::unique_ptr<HubCore::HubModule>>{}, *services.defaults);
        m_preview = new NotchKit::NotchPreview(
            NotchKit::NotchPreview::Peek{model.helloActivity(NotchKit::NotchActivity::Lifetime::untilDismissed(), {})},
            *m_previewRegistry, true, OnboardingMetrics::previewHousing, OnboardingModel::helloDelay, nullptr,
            previewEnvironment(services), nullptr, services.defaults, this);
        // The layout cannot stretch the miniature, so spare height goes to the stretch at the
        // bottom of the column.
        m_preview->setFixedHeight(px(HubDesign::HubSize::onboardingIslandArea));
        // Hover would open the miniature; it only plays its greeting.
        m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
        HubDesign::hideFromAccessibility(m_preview);
        layout->addWidget(m_preview);
    }

    m_heading = new OnboardingHeading(
        QCoreApplication::translate("OnboardingWelcomeStep", "Welcome to Brimvale"),
        QCoreApplication::translate("OnboardingWelcomeStep", "A live information hub at the top of your screen."),
        this);
    layout->addWidget(m_heading);

    // The points keep to a readable width and are leading-aligned inside it.
    // Centred between two spaces rather than by alignment, so their wrapped lines are measured at
    // the width they get.
    auto* pointsRow = new QWidget(this);
    auto* pointsRowLayout = new QHBoxLayout(pointsRow);
    pointsRowLayout->setContentsMargins(0, 0, 0, 0);
    pointsRowLayout->setSpacing(0);
    auto* points = new QWidget(pointsRow);
    points->setMaximumWidth(px(HubDesign::HubSize::onboardingTextWidth));
    // Lets the column grow up to the maximum width instead of settling at its size hint.
    points->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* pointsLayout = new QVBoxLayout(points);
    pointsLayout->setContentsMargins(0, 0, 0, 0);
    pointsLayout->setSpacing(px(HubDesign::HubSpacing::s16));
    pointsLayout->addWidget(
        makePoint(QStringLiteral("lock.shield"), QCoreApplication::translate("OnboardingWelcomeStep", "Private"),
                  QCoreApplication::translate("OnboardingWelcomeStep",
                                              "Nothing about you leaves this computer. No telemetry, no account.")));
    pointsLayout->addWidget(makePoint(
        QStringLiteral("bolt"), QCoreApplication::translate("OnboardingWelcomeStep", "Native and light"),
        QCoreApplication::translate("OnboardingWelcomeStep", "Built for Linux. It uses almost nothing while idle.")));
    pointsLayout->addWidget(
        makePoint(QStringLiteral("square.grid.2x2"), QCoreApplication::translate("OnboardingWelcomeStep", "Modular"),
                  QCoreApplication::translate("OnboardingWelcomeStep",
                                              "Turn on only what you need. Each module works on its own.")));
    pointsRowLayout->addStretch(1);
    // Takes its whole readable width before the spaces get any.
    pointsRowLayout->addWidget(points, pointsStretch);
    pointsRowLayout->addStretch(1);
    layout->addWidget(pointsRow);
    // In island mode this balances the stretch at the top and centres the texts. With the
    // miniature it is the only stretch, so the content stays at the top and the free space gathers
    // below.
    layout->addStretch(1);
}

// C++ destroys the members before ~QWidget deletes the child widgets, so a miniature left to its
// parent would outlive m_previewRegistry. In island mode the pointer is null and the delete does
// nothing.
OnboardingWelcomeStep::~OnboardingWelcomeStep()
{
    // The miniature reads its registry, so it goes first.
    delete m_preview;
}

// Builds one row, with the symbol on the left and the title over the text on the right. Each call
// also appends its title label to m_pointTitles, so the order of the calls in the constructor is
// the order pointTitles() reports.
QWidget* OnboardingWelcomeStep::makePoint(const QString& systemImage, const QString& title, const QString& text)
{
    // Has no parent yet; the layout it is added to gives it one, and with that an owner.
    auto* point = new QWidget;
    auto* row = new QHBoxLayout(point);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(px(HubDesign::HubSpacing::s12));

    auto* symbol = new QLabel(HubDesign::SystemSymbol::text(systemImage), point);
    symbol->setTextFormat(Qt::PlainText);
    // QFontInfo gives the size in pixels even for a font set in points, where QFont::pixelSize()
    // itself would return -1.
    symbol->setFont(HubDesign::SystemSymbol::font(QFontInfo(HubDesign::SystemTextStyle::title3()).pixelSize()));
    // The same width for each symbol makes the texts of all points start at the same x, however
    // wide the glyph is.
    symbol->setFixedWidth(px(HubDesign::HubSpacing::s24));
    symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    symbol->setForegroundRole(QPalette::Highlight);
    HubDesign::hideFromAccessibility(symbol);
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(px(HubDesign::HubSpacing::s2));
    auto* titleLabel = new QLabel(title, point);
    titleLabel->setFont(HubDesign::SystemTextStyle::headline());
    auto* textLabel = new QLabel(text, point);
    QPalette palette = textLabel->palette();
    // WindowText is the role a QLabel draws its text with. The faded colour is worked out from the
    // label's own palette, and the other roles stay as they were.
    palette.setColor(QPalette::WindowText, HubDesign::SystemTextStyle::secondary(palette));
    textLabel->setPalette(palette);
    textLabel->setWordWrap(true);
    for (QLabel* label : {titleLabel, textLabel}) {
        // Without this QLabel guesses the format, and a translation that looks like markup would
        // be rendered as rich text.
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    m_pointTitles.append(titleLabel);
    return point;
}

void OnboardingWelcomeStep::leave()
{
    // Set before the greeting ends and not reset afterwards: the hide event that follows the fade
    // finds it true and leaves the model alone, and showing this step again greets no more.
    m_hasLeft = true;
    if (m_model)
        m_model->heldHello().end();
}

void OnboardingWelcomeStep::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window coming back from another desktop is no new arrival.
    if (event->spontaneous() || m_hasLeft || !m_model)
        return;
    // Runs for each show the application itself makes, so a step hidden and shown again without
    // leave() greets again.
    m_model->sayHello();
}

void OnboardingWelcomeStep::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Once left, the held greeting may already be a newer welcome step's.
    if (event->spontaneous() || m_hasLeft || !m_model)
        return;
    // Covers a step that is hidden without leave() having been called, for example together with
    // its window.
    m_model->heldHello().end();
}

} // namespace Brimvale
