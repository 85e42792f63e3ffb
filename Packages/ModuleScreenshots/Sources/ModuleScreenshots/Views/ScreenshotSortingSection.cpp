/*
 * Edits a list of sorting rules, one row of fields for each, under a switch that shows or hides
 * them. Typing, adding and removing take the same path: copy the rules from the settings, change
 * the copy and hand the whole list back with setRules(). The handlers do not touch the rows, which
 * follow through the settings' changed signal and rebuild(). That method compares the rule ids
 * with those of its last run, so an id has to stay the same while its rule is edited.
 */
#include <ModuleScreenshots/Views/ScreenshotSortingSection.h>

#include <ModuleScreenshots/Models/ScreenshotSettings.h>

#include <HubDesign/Components/SymbolIcon.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ModuleScreenshots {

namespace {

// Spaces of every kind and the tab, not line breaks.
QString trimSpaces(const QString& text)
{
    // A tab is a control character and not in the separator category, so it is tested on its own.
    // The category also takes in the no-break space.
    const auto space = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && space(text[begin]))
        ++begin;
    while (end > begin && space(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString ScreenshotSortingSection::keywordsText(const QStringList& keywords)
{
    return keywords.join(QStringLiteral(", "));
}

// Empty pieces are kept: "a, b," gives a, b and an empty word, and an empty field gives one empty
// word. Only the ends of a piece are trimmed, so "due date" stays one entry.
QStringList ScreenshotSortingSection::keywordsFrom(const QString& text)
{
    QStringList keywords;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::KeepEmptyParts))
        keywords.append(trimSpaces(piece));
    return keywords;
}

ScreenshotSortingSection::ScreenshotSortingSection(ScreenshotSettings& settings, QWidget* parent)
    : SettingsSection(tr("Folders"), {}, parent)
    , m_settings(settings)
{
    m_switch = new HubDesign::SettingsSwitch(
        tr("Sort new screenshots into folders"),
        tr("The first rule whose words appear in the screenshot decides the folder."));
    addWidget(m_switch);
    connect(m_switch->toggle(), &QCheckBox::toggled, this, [this](bool on) { m_settings.setSortsIntoFolders(on); });

    m_rules = new QWidget;
    m_rulesLayout = new QVBoxLayout(m_rules);
    m_rulesLayout->setContentsMargins(0, 0, 0, 0);
    addWidget(m_rules);
    m_add = new QPushButton(HubDesign::symbolIcon(u"plus", palette().buttonText().color(), 13, devicePixelRatioF()),
                            tr("Add Rule"));
    connect(m_add, &QPushButton::clicked, this, [this] {
        QList<SortingRule> rules = m_settings.rules();
        // The fresh id is what lets rebuild() see that a rule was added, as the folder name and
        // words start empty.
        rules.append(SortingRule{QUuid::createUuid(), QString(), {}});
        m_settings.setRules(rules);
    });
    addWidget(m_add);

    connect(&m_settings, &ScreenshotSettings::changed, this, &ScreenshotSortingSection::rebuild);
    rebuild();
}

QList<QWidget*> ScreenshotSortingSection::ruleRows() const
{
    QList<QWidget*> rows;
    for (int i = 0; i < m_rulesLayout->count(); ++i) {
        if (QWidget* row = m_rulesLayout->itemAt(i)->widget())
            rows.append(row);
    }
    return rows;
}

void ScreenshotSortingSection::rebuild()
{
    const bool sorting = m_settings.sortsIntoFolders();
    {
        const QSignalBlocker blocker(m_switch->toggle());
        m_switch->toggle()->setChecked(sorting);
    }
    // This only hides the rows: the rules stay in the settings while sorting is off, and the rows
    // below still follow them.
    m_rules->setVisible(sorting);
    m_add->setVisible(sorting);
    // Rows are rebuilt only when rules come or go, so a field being typed in keeps its focus.
    QList<QUuid> shownIDs;
    for (const auto& rule : m_shownRules)
        shownIDs.append(rule.id);
    QList<QUuid> ids;
    for (const auto& rule : m_settings.rules())
        ids.append(rule.id);
    m_shownRules = m_settings.rules();
    // Typing changes a rule's text but not its id, so [A, B] against [A, B] returns here, while
    // removing A leaves [B] and goes on. Rebuilding on each key would also rewrite the field:
    // "a,b" is stored as two words and would come back as "a, b".
    if (m_built && shownIDs == ids)
        return;
    m_built = true;
    while (QLayoutItem* item = m_rulesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const SortingRule& rule : m_settings.rules()) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* name = new QLineEdit(rule.folderName);
        name->setPlaceholderText(tr("Folder"));
        name->setAccessibleName(tr("Folder"));
        name->setFixedWidth(130);
        auto* words = new QLineEdit(keywordsText(rule.keywords));
        words->setPlaceholderText(tr("Words, separated by commas"));
        words->setAccessibleName(tr("Words"));
        auto* remove = new QToolButton;
        remove->setAutoRaise(true);
        remove->setIcon(HubDesign::symbolIcon(u"minus.circle", HubDesign::color(HubDesign::HubStatus::critical), 14,
                                              devicePixelRatioF()));
        remove->setAccessibleName(tr("Remove rule"));
        layout->addWidget(name);
        layout->addWidget(words, 1);
        layout->addWidget(remove);
        // Rules are found again by a copied id because a position would go stale once an earlier
        // rule is removed.
        const QUuid id = rule.id;
        const auto edit = [this, id](const std::function<void(SortingRule&)>& change) {
            QList<SortingRule> rules = m_settings.rules();
            for (SortingRule& candidate : rules) {
                if (candidate.id == id)
                    change(candidate);
            }
            m_settings.setRules(rules);
        };
        // textEdited reports what the user types, not text set by code. The helper is captured by
        // value because the local one ends with this pass of the loop.
        connect(name, &QLineEdit::textEdited, this,
                [edit](const QString& text) { edit([&](SortingRule& r) { r.folderName = text; }); });
        connect(words, &QLineEdit::textEdited, this,
                [edit](const QString& text) { edit([&](SortingRule& r) { r.keywords = keywordsFrom(text); }); });
        connect(remove, &QToolButton::clicked, this, [this, id] {
            QList<SortingRule> rules = m_settings.rules();
            rules.removeIf([&](const SortingRule& r) { return r.id == id; });
            m_settings.setRules(rules);
        });
        m_rulesLayout->addWidget(row);
    }
}

} // namespace ModuleScreenshots
