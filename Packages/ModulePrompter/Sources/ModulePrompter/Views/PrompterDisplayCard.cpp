/*
 * Lets the user set the scroll speed with a slider and the text size with a row of chips. The
 * slider writes to the player and the chips write to the store, but both are read back from the
 * store alone, in follow(). A clicked chip therefore lights up only once the store holds the new
 * size.
 */
#include <ModulePrompter/Views/PrompterDisplayCard.h>

#include <ModulePrompter/Models/PrompterScriptStore.h>
#include <ModulePrompter/Playback/PrompterPlayer.h>
#include <ModulePrompter/Views/PrompterCardTitle.h>
#include <ModulePrompter/Views/PrompterChip.h>
#include <ModulePrompter/Views/PrompterViewParts.h>

#include <HubDesign/Components/NotchSlider.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace ModulePrompter {

namespace HubMotion = HubDesign::HubMotion;

PrompterDisplayCard::PrompterDisplayCard(PrompterScriptStore& store, PrompterPlayer& player, QWidget* parent)
    : NotchCard(parent)
    , m_store(store)
    , m_player(&player)
{
    addWidget(new PrompterCardTitle(QCoreApplication::translate("PrompterDisplayCard", "Display"),
                                    QStringLiteral("textformat.size"), this));

    const QColor tertiary = HubDesign::HubColor::Notch::textTertiary(false);
    const double symbolSize = 13;
    auto* speedRow = new QHBoxLayout;
    speedRow->setSpacing(static_cast<int>(HubDesign::HubSpacing::s8));
    m_slider = new HubDesign::NotchSlider(store.speed(), HubMotion::prompterSpeedRange.lowerBound,
                                          HubMotion::prompterSpeedRange.upperBound, std::nullopt, false, this);
    m_slider->setAccessibleName(QCoreApplication::translate("PrompterDisplayCard", "Speed"));
    m_slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_slider, &HubDesign::NotchSlider::valueChanged, this, [this](double value) {
        // The player is held weakly, so moving the slider after it is gone does nothing.
        if (m_player)
            m_player->setSpeed(value);
    });
    speedRow->addWidget(makeSymbolLabel(QStringLiteral("tortoise.fill"), symbolSize, tertiary, this));
    speedRow->addWidget(m_slider, 1);
    speedRow->addWidget(makeSymbolLabel(QStringLiteral("hare.fill"), symbolSize, tertiary, this));
    addLayout(speedRow);

    // The chips sit in a widget of their own so that the group as a whole can carry an accessible
    // name.
    auto* chips = new QWidget(this);
    chips->setAccessibleName(QCoreApplication::translate("PrompterDisplayCard", "Text Size"));
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    // Chips are appended in the order of allPrompterTextSizes, and follow() pairs the two by
    // index; adding or reordering chips elsewhere would light the wrong one.
    for (const PrompterTextSize size : allPrompterTextSizes) {
        auto* chip = new PrompterChip(title(size), chips);
        // The size is captured by value, as the loop variable is gone by the time of a click.
        connect(chip, &QAbstractButton::clicked, this, [this, size] { m_store.setTextSize(size); });
        chipRow->addWidget(chip);
        m_chips.append(chip);
    }
    chipRow->addStretch(1);
    addWidget(chips);

    // When the card is made taller than its content, the spare height goes here and the hint stays
    // at the bottom.
    contentLayout()->addStretch(1);
    QLabel* hint = makeTextLabel(
        QCoreApplication::translate("PrompterDisplayCard", "Click the island to pause or resume."),
        HubDesign::HubFont::caption(), tertiary, this);
    // Wrapping lets the hint fold into more lines in a narrow card instead of forcing its full
    // width on it.
    hint->setWordWrap(true);
    hint->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    addWidget(hint);

    connect(&store, &PrompterScriptStore::changed, this, &PrompterDisplayCard::follow);
    // The signal only reports later changes; this call selects the chip for the size already
    // stored.
    follow();
}

void PrompterDisplayCard::follow()
{
    // While the user holds the slider, a change in the store must not move it under their hand.
    // The speed is taken over again with the first change after the release.
    if (!m_slider->isHeld())
        m_slider->setValue(m_store.speed());
    // setSelected() returns at once for a chip whose state stays the same, so only the chips that
    // really change fade.
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(allPrompterTextSizes[i] == m_store.textSize());
}

} // namespace ModulePrompter
