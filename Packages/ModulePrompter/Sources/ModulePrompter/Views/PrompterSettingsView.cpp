/*
 * Lets the user manage the scripts, edit the selected one, and set the speed and text size. Input
 * goes to the store or the player first; the store's changed signal then leads to follow(), which
 * copies the stored state back into the controls. The store may keep something other than what was
 * typed, so the text fields are also compared with it right after each edit. Signal blockers
 * around these copies keep them from being taken for new input. m_editedID names the script the
 * fields hold and decides whether they are loaded afresh or only corrected.
 */
#include <ModulePrompter/Views/PrompterSettingsView.h>

#include <ModulePrompter/Models/PrompterScriptStore.h>
#include <ModulePrompter/Playback/PrompterPlayer.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Components/SymbolIcon.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace ModulePrompter {

namespace {

namespace HubMotion = HubDesign::HubMotion;

QColor secondaryColor(const QWidget* widget) { return widget->palette().color(QPalette::PlaceholderText); }

// The pixmap is drawn once, in the given colour and for the parent's pixel ratio, so a later
// palette change does not recolour it.
QLabel* symbolLabel(const QString& name, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    HubDesign::hideFromAccessibility(label);
    const int size = 16;
    label->setPixmap(HubDesign::symbolIcon(name, color, size, parent->devicePixelRatioF()).pixmap(size, size));
    return label;
}

// A script's row: a select button whose face is the mark, the title and the word count.
QWidget* makeRow(const PrompterScript& script, bool selected, PrompterScriptStore& store, QWidget* parent,
                 QList<QAbstractButton*>& selects, QList<QAbstractButton*>& removes)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* select = new QPushButton(row);
    select->setFlat(true);
    select->setCheckable(true);
    select->setChecked(selected);
    // The button has no text of its own, since the title sits in a label on top of it, so
    // assistive tools need the name set here.
    select->setAccessibleName(script.title());
    select->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* face = new QHBoxLayout(select);
    face->setContentsMargins(6, 2, 6, 2);
    face->addWidget(symbolLabel(selected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                                selected ? row->palette().color(QPalette::Highlight) : secondaryColor(row), select));
    auto* title = new QLabel(script.title(), select);
    // Plain text keeps a title containing something like <b> from being read as markup.
    title->setTextFormat(Qt::PlainText);
    face->addWidget(title, 1);
    auto* count = new QLabel(script.wordCountText(), select);
    count->setTextFormat(Qt::PlainText);
    QFont caption = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    caption.setStyleHint(QFont::Monospace);
    count->setFont(caption);
    QPalette palette = count->palette();
    palette.setColor(QPalette::WindowText, secondaryColor(row));
    count->setPalette(palette);
    face->addWidget(count);
    // A push button works out its size from its own text and icon, both empty here, and ignores
    // the layout inside it. Without this minimum the labels could be cut.
    select->setMinimumHeight(face->sizeHint().height());
    const QUuid id = script.id;
    // Qt toggles a checkable button before it reports the click, so clicking the selected row
    // would leave it unchecked. The mark is therefore set back to the store's state before the
    // selection is requested. The id is copied because the script reference ends with makeRow().
    QObject::connect(select, &QAbstractButton::clicked, row, [&store, id, select] {
        // The store decides; the row shows it on the next redraw.
        select->setChecked(store.selectedID() == id);
        store.select(id);
    });
    layout->addWidget(select, 1);

    auto* remove = new QToolButton(row);
    remove->setAutoRaise(true);
    remove->setIcon(HubDesign::symbolIcon(u"minus.circle", QColor(0xff, 0x3b, 0x30), 16, row->devicePixelRatioF()));
    remove->setAccessibleName(QCoreApplication::translate("PrompterSettingsView", "Remove “%1”").arg(script.title()));
    remove->setToolTip(remove->accessibleName());
    QObject::connect(remove, &QAbstractButton::clicked, row, [&store, id] { store.remove(id); });
    layout->addWidget(remove);

    selects.append(select);
    removes.append(remove);
    return row;
}

// Shows `stored` in `field`, the cursor where it was (or at the end when that is gone).
void showStored(QLineEdit* field, const QString& stored)
{
    if (field->text() == stored)
        return;
    // setText() moves the cursor to the end, so its place is saved first and limited to the new
    // length: a cursor at 12 ends up at 8 when only 8 characters were kept.
    const int cursor = field->cursorPosition();
    const QSignalBlocker blocker(field);
    field->setText(stored);
    field->setCursorPosition(std::min(cursor, static_cast<int>(stored.size())));
}

void showStored(QPlainTextEdit* editor, const QString& stored)
{
    const QString shown = editor->toPlainText();
    if (shown == stored)
        return;
    // The editor's textChanged handler writes to the store, so without the blocker this correction
    // would come back as another edit.
    const QSignalBlocker blocker(editor);
    QTextCursor cursor = editor->textCursor();
    const int position = cursor.position();
    const int anchor = cursor.anchor();
    if (shown.startsWith(stored)) {
        // The store kept a prefix: cut the rest in place, so the undo history and the cursor stay.
        QTextCursor cut(editor->document());
        // Selects from the end of the kept part to the end of the document: with "abcdef" shown
        // and "abcd" stored, the selection starts at 4 and "ef" is removed.
        cut.setPosition(static_cast<int>(stored.size()));
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    } else {
        // Replacing the whole text clears the undo history and resets the cursor, so this is used
        // only when the texts differ in more than a surplus at the end.
        editor->setPlainText(stored);
    }
    const int length = static_cast<int>(stored.size());
    cursor = editor->textCursor();
    // The anchor is set first and the position then moved away from it, which restores the
    // selection in its original direction. Both are limited to the new length: anchor 2 and
    // position 10 in a text of 6 select 2 to 6.
    cursor.setPosition(std::min(anchor, length));
    cursor.setPosition(std::min(position, length), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

} // namespace

// Builds the three sections once, with handlers that pass input on, and ends with follow() to fill
// in the stored values. Every control must exist before that call.
PrompterSettingsView::PrompterSettingsView(PrompterScriptStore& store, PrompterPlayer& player, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_player(&player)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    m_scriptsSection = new HubDesign::SettingsSection(
        tr("Scripts"),
        tr("Up to %1 scripts. They stay on this computer and are never sent anywhere.")
            .arg(PrompterScriptStore::maximumScripts),
        this);
    m_noScripts = new QLabel(tr("No scripts yet"), m_scriptsSection);
    QPalette palette = m_noScripts->palette();
    palette.setColor(QPalette::WindowText, secondaryColor(this));
    m_noScripts->setPalette(palette);
    m_scriptsSection->addWidget(m_noScripts);
    // The rows get a container of their own, so they can be listed and replaced without touching
    // the section's other widgets.
    m_rows = new QWidget(m_scriptsSection);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_scriptsSection->addWidget(m_rows);
    auto* addRow = new QWidget(m_scriptsSection);
    auto* addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->addStretch(1);
    m_newScript = new QPushButton(tr("New Script"), addRow);
    connect(m_newScript, &QPushButton::clicked, this, [this] { m_store.add(std::nullopt, QString()); });
    addLayout->addWidget(m_newScript);
    m_scriptsSection->addWidget(addRow);
    column->addWidget(m_scriptsSection);

    m_editorSection = new HubDesign::SettingsSection(
        QString(),
        tr("The island shows each line as a paragraph, centered under the camera. A script that is playing keeps "
           "the text it started with."),
        this);
    m_name = new QLineEdit(m_editorSection);
    m_name->setAccessibleName(tr("Name"));
    auto* nameRow = new HubDesign::SettingsRow(tr("Name"), QString(), m_name, m_editorSection);
    // A field of its own width cuts a name of a few words; it takes the row instead.
    nameRow->setControlFillsRow();
    m_editorSection->addWidget(nameRow);
    // textEdited comes only from the user's typing, so names set by code never reach rename().
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_editedID)
            m_store.rename(*m_editedID, text);
        // Shows what the store kept, which may differ from the typed text. If the change signal
        // has already corrected the field, the two are equal and nothing happens.
        showStored(m_name, m_store.selected() ? m_store.selected()->name : QString());
    });
    m_text = new QPlainTextEdit(m_editorSection);
    m_text->setAccessibleName(tr("Text"));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_text->setMinimumHeight(static_cast<int>(HubDesign::HubSize::prompterEditorHeight));
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Unlike textEdited on the name field, this signal also fires when code sets the text, so code
    // that loads the editor has to block it.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_editedID)
            return;
        m_store.setText(m_text->toPlainText(), *m_editedID);
        showStored(m_text, m_store.selected() ? m_store.selected()->text : QString());
    });
    m_editorSection->addWidget(m_text);
    column->addWidget(m_editorSection);

    m_playbackSection = new HubDesign::SettingsSection(
        tr("Playback"),
        tr("Click the island to pause or resume. Rest the pointer on it to change the speed or to stop. Changes "
           "apply while it plays."),
        this);
    auto* speedControl = new QWidget(m_playbackSection);
    auto* speedLayout = new QHBoxLayout(speedControl);
    speedLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* slower = symbolLabel(QStringLiteral("tortoise.fill"), secondaryColor(this), speedControl);
    slower->setAccessibleName(tr("Slower"));
    QLabel* faster = symbolLabel(QStringLiteral("hare.fill"), secondaryColor(this), speedControl);
    faster->setAccessibleName(tr("Faster"));
    m_speed = new QSlider(Qt::Horizontal, speedControl);
    // A slider holds whole numbers only, so speeds are multiplied by sliderScale on the way in and
    // divided by it on the way out.
    m_speed->setRange(static_cast<int>(HubMotion::prompterSpeedRange.lowerBound * sliderScale),
                      static_cast<int>(HubMotion::prompterSpeedRange.upperBound * sliderScale));
    m_speed->setAccessibleName(tr("Speed"));
    // Connected after setRange(), which can move the slider's value into the new range and report
    // it; connected earlier, that would overwrite the player's speed.
    connect(m_speed, &QSlider::valueChanged, this, [this](int value) {
        if (m_player)
            m_player->setSpeed(static_cast<double>(value) / sliderScale);
    });
    speedLayout->addWidget(slower);
    speedLayout->addWidget(m_speed, 1);
    speedLayout->addWidget(faster);
    m_playbackSection->addWidget(new HubDesign::SettingsRow(tr("Speed"), QString(), speedControl, m_playbackSection));

    auto* picker = new QWidget(m_playbackSection);
    auto* pickerLayout = new QHBoxLayout(picker);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    pickerLayout->setSpacing(0);
    picker->setAccessibleName(tr("Text Size"));
    m_sizes = new QButtonGroup(picker);
    m_sizes->setExclusive(true);
    for (int index = 0; index < static_cast<int>(std::size(allPrompterTextSizes)); ++index) {
        auto* segment = new QToolButton(picker);
        segment->setText(title(allPrompterTextSizes[index]));
        segment->setCheckable(true);
        // The button's id is its index in allPrompterTextSizes. Both the click handler and
        // follow() depend on this match.
        m_sizes->addButton(segment, index);
        pickerLayout->addWidget(segment);
    }
    // idClicked reports clicks only, so checking a segment from code does not write the size back
    // to the store.
    connect(m_sizes, &QButtonGroup::idClicked, this,
            [this](int index) { m_store.setTextSize(allPrompterTextSizes[index]); });
    m_playbackSection->addWidget(new HubDesign::SettingsRow(tr("Text Size"), QString(), picker, m_playbackSection));
    column->addWidget(m_playbackSection);

    connect(&store, &PrompterScriptStore::changed, this, &PrompterSettingsView::follow);
    follow();
}

// Finds the buttons by walking the row widgets. Rows marked as leaving are skipped, because they
// remain children of the container until their delayed deletion. The container's layout is a child
// too and drops out at the widget cast.
QList<QAbstractButton*> PrompterSettingsView::selectButtons() const
{
    QList<QAbstractButton*> list;
    for (QObject* row : m_rows->children())
        if (auto* widget = qobject_cast<QWidget*>(row); widget && !widget->property("leaving").toBool())
            if (auto* button = widget->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
                list.append(button);
    return list;
}

QList<QAbstractButton*> PrompterSettingsView::removeButtons() const
{
    QList<QAbstractButton*> list;
    for (QObject* row : m_rows->children())
        if (auto* widget = qobject_cast<QWidget*>(row); widget && !widget->property("leaving").toBool())
            if (auto* button = widget->findChild<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
                list.append(button);
    return list;
}

// Brings every control in line with the store. It runs after each store change, including those
// caused by typing here, so each step leaves a control alone when it already shows the right value
// or is being used.
void PrompterSettingsView::follow()
{
    rebuildRows();
    m_noScripts->setVisible(m_store.scripts().isEmpty());
    m_newScript->setEnabled(m_store.scripts().size() < PrompterScriptStore::maximumScripts);
    followEditor();
    // Rounding matters because a product such as 1.15 * 100 comes out slightly below 115, and a
    // plain cast would make it 114.
    const int speed = static_cast<int>(std::lround(m_store.speed() * sliderScale));
    // A slider held by the user is not moved under the pointer. The blocker keeps the rounded
    // position from being sent to the player as a new speed.
    if (!m_speed->isSliderDown() && m_speed->value() != speed) {
        const QSignalBlocker blocker(m_speed);
        m_speed->setValue(speed);
    }
    // In an exclusive group Qt ignores unchecking the checked button, so what takes effect is
    // checking the stored size, which releases the previous one.
    for (int index = 0; index < static_cast<int>(std::size(allPrompterTextSizes)); ++index)
        m_sizes->button(index)->setChecked(allPrompterTextSizes[index] == m_store.textSize());
}

void PrompterSettingsView::rebuildRows()
{
    // Rows change only with the list's titles, counts or the selection, not with every keystroke.
    QString key = m_store.selectedID() ? m_store.selectedID()->toString() : QString();
    // Each script adds its id, title and word count to the selected id. Typing that alters none of
    // these yields the same key, and the row widgets stay as they are.
    for (const PrompterScript& script : m_store.scripts())
        key += QLatin1Char('\n') + script.id.toString() + script.title() + script.wordCountText();
    if (key == m_rowsKey)
        return;
    m_rowsKey = key;
    // Delayed deletion also leaves the child list unchanged while this loop walks it; deleting a
    // row directly would alter the list during the walk.
    for (QObject* child : m_rows->children()) {
        if (auto* row = qobject_cast<QWidget*>(child)) {
            // The clicked remove button may be in it: it goes on a later turn.
            row->setProperty("leaving", true);
            row->hide();
            row->deleteLater();
        }
    }
    QList<QAbstractButton*> selects;
    QList<QAbstractButton*> removes;
    for (const PrompterScript& script : m_store.scripts()) {
        // A row's mark is fixed when the row is made, which is why the selection has to be part of
        // the key.
        m_rowsLayout->addWidget(makeRow(script, m_store.selectedID() == script.id, m_store, m_rows, selects, removes));
    }
}

// Loads or corrects the editor for the selected script and hides the section when there is none.
void PrompterSettingsView::followEditor()
{
    const std::optional<PrompterScript> selected = m_store.selected();
    m_editorSection->setVisible(selected.has_value());
    if (!selected) {
        // Forgetting the id stops text edits from being stored, and makes the next selection load
        // in full even if it is the same script again.
        m_editedID.reset();
        return;
    }
    if (m_editorSection->headerLabel())
        m_editorSection->headerLabel()->setText(selected->title());
    // With an empty name field, the user still sees the title the script goes by.
    m_name->setPlaceholderText(selected->title());
    if (m_editedID != selected->id) {
        // Another script: its values from the start, the cursor at the end.
        m_editedID = selected->id;
        // Without the blocker on the text editor, setting its contents would be stored as an edit
        // of the script just selected.
        const QSignalBlocker nameBlocker(m_name);
        const QSignalBlocker textBlocker(m_text);
        m_name->setText(selected->name);
        m_text->setPlainText(selected->text);
        m_text->moveCursor(QTextCursor::End);
        return;
    }
    // For the same script only a differing value is replaced, so the cursor and the undo history
    // survive the store change that each keystroke can bring about.
    showStored(m_name, selected->name);
    showStored(m_text, selected->text);
}

} // namespace ModulePrompter
