/*
 * Shows one onboarding step at a time above a footer and follows the model's flow from step to
 * step. Back, the primary button and Return change only the model; its flowChanged signal then
 * runs followFlow, which refreshes the footer and calls showStep if the step differs from the one
 * shown. Steps are not kept for reuse: makeStep builds a new widget on each change, so it starts
 * from the model's current state. Old and new step share a stacked area, where one fades out as
 * the other fades in. The accent is applied again whenever its stored setting changes.
 */
#include <App/Onboarding/OnboardingView.h>

#include <App/Onboarding/OnboardingMetrics.h>
#include <App/Onboarding/OnboardingModel.h>
#include <App/Onboarding/OnboardingModulesStep.h>
#include <App/Onboarding/OnboardingPermissionsStep.h>
#include <App/Onboarding/OnboardingReadyStep.h>
#include <App/Onboarding/OnboardingWelcomeStep.h>

#include <NotchKit/Views/ViewTransition.h>

#include <HubCore/Platform/UserDefaults.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/StepDots.h>
#include <HubDesign/Tokens/HubAccent.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubRadius.h>
#include <HubDesign/Tokens/HubSize.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

namespace Brimvale {

namespace {

using Step = HubCore::OnboardingFlow::Step;

// How much darker the pressed primary button is, in QColor::darker's percent.
constexpr int pressedDarkening = 120;
// The keyboard focus ring around it, in QColor::lighter's percent.
constexpr int focusLightening = 160;

int px(double points) { return static_cast<int>(points); }

// The button's width when its label is `labelWidth` wide, by the style's own padding.
int widthForLabel(const QPushButton& button, int labelWidth)
{
    // The style is asked how large a push button must be around contents of the given width, so
    // the result includes its frame and padding. The text goes into the option, but the width
    // comes from `labelWidth`.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.features = button.isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    const QSize label(labelWidth, button.fontMetrics().height());
    return button.style()->sizeFromContents(QStyle::CT_PushButton, &option, label, &button).width();
}

} // namespace

// The order at the end matters: the first step is recorded in m_shownStep and shown without a
// fade, so the followFlow call after it finds no change of step and just fills in the footer.
OnboardingView::OnboardingView(OnboardingModel& model, const NotchKit::AppServices& services,
                               LoginItemService& loginItem, QWidget* parent)
    : QWidget(parent)
    , m_model(&model)
    , m_services(services)
    , m_loginItem(loginItem)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* stepArea = new QWidget(this);
    m_steps = new QStackedLayout(stepArea);
    // The old step stays drawn under the new one while it fades out.
    m_steps->setStackingMode(QStackedLayout::StackAll);
    layout->addWidget(stepArea, 1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    m_footer = new QWidget(this);
    m_footer->setFixedHeight(px(OnboardingMetrics::footerHeight));
    auto* footerLayout = new QHBoxLayout(m_footer);
    footerLayout->setContentsMargins(px(HubDesign::HubSpacing::s24), 0, px(HubDesign::HubSpacing::s24), 0);
    footerLayout->setSpacing(px(HubDesign::HubSpacing::s16));
    footerLayout->addStretch(1);
    m_back = new QPushButton(QCoreApplication::translate("OnboardingView", "Back"), m_footer);
    // In a dialog, an auto-default button becomes the default while it has the focus, and Return
    // would then go back instead of forward.
    m_back->setAutoDefault(false);
    // Large, as the primary button beside it.
    m_back->setMinimumHeight(px(HubDesign::HubSize::onboardingButtonHeight));
    footerLayout->addWidget(m_back, 0, Qt::AlignVCenter);
    m_dots = new HubDesign::StepDots(static_cast<int>(model.flow().steps().size()), model.flow().stepIndex(), m_footer);
    footerLayout->addWidget(m_dots, 0, Qt::AlignVCenter);
    m_primary = new QPushButton(m_footer);
    m_primary->setDefault(true);
    m_primary->setMinimumHeight(px(HubDesign::HubSize::onboardingButtonHeight));
    footerLayout->addWidget(m_primary, 0, Qt::AlignVCenter);
    layout->addWidget(m_footer);

    // The buttons do not touch the view themselves; what changes on screen comes back through
    // flowChanged.
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->goBack();
    });
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->advance();
    });
    connect(&model, &OnboardingModel::flowChanged, this, [this] { followFlow(); });

    applyAccent();
    // Without defaults there is no stored accent to watch, and the one applied above stays.
    if (m_services.defaults) {
        connect(m_services.defaults, &HubCore::UserDefaults::changed, this, [this](const QString& key) {
            if (key == HubDesign::hubAccentStorageKey)
                applyAccent();
        });
    }

    m_shownStep = model.flow().step();
    showStep(m_shownStep, false);
    followFlow();
}

// Runs for a changed choice as well as a changed step. Toggling a module can thus alter the number
// of dots, while the comparison at the end keeps the visible step from being rebuilt.
void OnboardingView::followFlow()
{
    if (!m_model)
        return;
    const HubCore::OnboardingFlow& flow = m_model->flow();
    m_back->setVisible(!flow.isFirstStep());
    m_dots->setCount(static_cast<int>(flow.steps().size()));
    m_dots->setCurrent(flow.stepIndex());
    m_primary->setText(flow.isLastStep() ? QCoreApplication::translate("OnboardingView", "Done")
                                         : QCoreApplication::translate("OnboardingView", "Continue"));
    // Measured after the text is set, as the style is given the button's current text. It is a
    // lower bound: Continue and Done do not make the button jump in width below it, and a longer
    // translation can still widen it.
    m_primary->setMinimumWidth(widthForLabel(*m_primary, px(OnboardingMetrics::primaryLabelMinimumWidth)));
    if (flow.step() != m_shownStep) {
        m_shownStep = flow.step();
        showStep(m_shownStep, true);
    }
}

// Puts a new widget for the step on top and retires the old one. On the first call there is no old
// widget, so it returns before any of the leaving work.
void OnboardingView::showStep(Step step, bool animated)
{
    QWidget* old = m_stepView;
    m_stepView = makeStep(step);
    m_steps->addWidget(m_stepView);
    m_steps->setCurrentWidget(m_stepView);
    // Shown now rather than on a later turn, so it greets or polls from this moment.
    m_stepView->show();
    // With all the widgets of the stack visible, the stacking order decides what is on top, so the
    // new step is raised above the one fading out.
    m_stepView->raise();
    if (!old)
        return;
    // The welcome step is the one kind that has to be told it is leaving, since it stays visible
    // during the fade and gets no hide event at this moment.
    if (auto* welcome = qobject_cast<OnboardingWelcomeStep*>(old))
        welcome->leave();
    // Keys and clicks belong to the step that comes.
    old->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!animated) {
        delete old;
        return;
    }
    // The same fade whatever the motion setting: it is already the calm form.
    NotchKit::ViewTransition::fade(old, NotchKit::ViewTransition::Direction::removal, HubDesign::HubMotion::control);
    NotchKit::ViewTransition::fade(m_stepView, NotchKit::ViewTransition::Direction::insertion,
                                   HubDesign::HubMotion::control);
}

// Needs a live model, which followFlow checks before it gets here. The widgets are made without a
// parent; adding them to the stacked layout gives them one.
QWidget* OnboardingView::makeStep(Step step)
{
    switch (step) {
    case Step::welcome: return new OnboardingWelcomeStep(*m_model, m_services);
    case Step::modules: return new OnboardingModulesStep(*m_model);
    case Step::permissions: return new OnboardingPermissionsStep(*m_model, m_services);
    case Step::ready: return new OnboardingReadyStep(m_loginItem);
    }
    // Reached just for a value outside the four steps; an empty widget keeps showStep from having
    // to deal with null.
    return new QWidget;
}

// The tint goes first because the button's colours are then read from this view's palette. With no
// defaults, no stored value is passed.
void OnboardingView::applyAccent()
{
    HubDesign::AccentTint::apply(this, m_services.defaults
                                           ? m_services.defaults->stringValue(QString(HubDesign::hubAccentStorageKey))
                                           : std::nullopt);
    // The primary button is drawn filled with the accent, as the one prominent control.
    const QColor accent = palette().color(QPalette::Highlight);
    // The first arg call fills %1 and %2 together, and each later one fills the lowest marker
    // left: the radius goes to %3, the padding to %4, the focus colour to %5. So the order of the
    // calls must match the numbers. A factor of 120 divides the colour's brightness by 1.2 (240
    // becomes 200), and 160 multiplies it by 1.6 (100 becomes 160).
    m_primary->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: %3px;"
                       " padding: 0 %4px; font-weight: 600; }"
                       "QPushButton:pressed { background-color: %2; }"
                       "QPushButton:focus { border: 2px solid %5; }")
            .arg(accent.name(), accent.darker(pressedDarkening).name())
            .arg(px(HubDesign::HubRadius::smallButton))
            .arg(px(HubDesign::HubSpacing::s16))
            .arg(accent.lighter(focusLightening).name()));
}

void OnboardingView::keyPressEvent(QKeyEvent* event)
{
    // What no focused control took: Return anywhere presses the primary button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // click() rather than a direct call to the model, so a disabled button stays without
        // effect. Enter on the keypad carries KeypadModifier, which the mask above removes;
        // Shift+Return keeps its modifier and is passed on to the base class.
        m_primary->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace Brimvale
