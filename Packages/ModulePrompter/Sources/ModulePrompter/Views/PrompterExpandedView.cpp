/*
 * Switches between an empty state and a row of two cards, one for the scripts and one for the
 * display settings. Both are built once and stay in the column; follow() only shows one and hides
 * the other. It runs at construction and on each change of the store or the player, as the choice
 * depends on both.
 */
#include <ModulePrompter/Views/PrompterExpandedView.h>

#include <ModulePrompter/Models/PrompterScriptStore.h>
#include <ModulePrompter/Playback/PrompterPlayer.h>
#include <ModulePrompter/Views/PrompterDisplayCard.h>
#include <ModulePrompter/Views/PrompterScriptCard.h>

#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ModulePrompter {

PrompterExpandedView::PrompterExpandedView(PrompterScriptStore& store, PrompterPlayer& player, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_player(&player)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_empty = new HubDesign::NotchEmptyState(
        QStringLiteral("text.justify.leading"), QCoreApplication::translate("PrompterExpandedView", "No scripts yet"),
        QCoreApplication::translate("PrompterExpandedView", "Add one in settings."), this);
    column->addWidget(m_empty);

    m_cards = new QWidget(this);
    auto* row = new QHBoxLayout(m_cards);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HubDesign::HubSpacing::s12));
    m_scriptCard = new PrompterScriptCard(store, player, m_cards);
    m_displayCard = new PrompterDisplayCard(store, player, m_cards);
    // Equal shares of the width; the shorter card takes the taller one's height (a card keeps to
    // its own height by itself, and would stand centred beside the taller one).
    for (QWidget* card : {static_cast<QWidget*>(m_scriptCard), static_cast<QWidget*>(m_displayCard)}) {
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        row->addWidget(card, 1);
    }
    // Maximum stops the row at the height its cards ask for, so the stretch below takes whatever
    // is left.
    m_cards->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    column->addWidget(m_cards, 0, Qt::AlignTop);
    column->addStretch(1);

    connect(&store, &PrompterScriptStore::changed, this, &PrompterExpandedView::follow);
    connect(&player, &PrompterPlayer::changed, this, &PrompterExpandedView::follow);
    follow();
}

// isHidden() tells what follow() last chose, even before the view is on screen; isVisible() would
// be false until all its parents are shown.
bool PrompterExpandedView::showsEmptyState() const { return !m_empty->isHidden(); }

void PrompterExpandedView::follow()
{
    // An empty store alone isn't enough: if the last script is removed while the player still has
    // a timeline, the cards stay until that timeline is gone.
    const bool empty = m_store.scripts().isEmpty() && !(m_player && m_player->timeline());
    m_empty->setVisible(empty);
    m_cards->setVisible(!empty);
}

} // namespace ModulePrompter
