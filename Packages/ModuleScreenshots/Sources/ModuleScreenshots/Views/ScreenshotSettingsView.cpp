/*
 * Builds a settings page whose controls mirror two shared objects, the settings and the assistant.
 * A click or toggle writes to one of them, directly or after a dialog, and leaves the other
 * controls alone; the changed signals of both lead back to update(), which copies the current
 * state into the controls. The folder is worked out anew on each update, while the language model
 * status is kept in a field that is read at construction and on each show. The dialogs are passed
 * in as functions, so the page can run with replacements or with none.
 */
#include <ModuleScreenshots/Views/ScreenshotSettingsView.h>

#include <ModuleScreenshots/Models/ScreenshotSettings.h>
#include <ModuleScreenshots/Pipeline/ScreenshotAssistant.h>
#include <ModuleScreenshots/Views/ScreenshotSortingSection.h>
#include <ModuleScreenshots/Watching/ScreenshotFolder.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Components/SymbolIcon.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <HubCore/Platform/FileBookmark.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ModuleScreenshots {

namespace {

// The slash is part of the prefix test, so a sibling with a longer name is left alone: with the
// home /home/u, /home/u/Pictures gives ~/Pictures, but /home/u2 stays whole.
QString abbreviatedHome(const QString& path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

} // namespace

ScreenshotSettingsView::Dialogs ScreenshotSettingsView::Dialogs::live()
{
    return {[](QWidget* parent, const QString& start) -> std::optional<QString> {
                const QString chosen = QFileDialog::getExistingDirectory(parent, QString(), start);
                if (chosen.isEmpty())
                    return std::nullopt;
                return chosen;
            },
            [](QWidget* parent) {
                QMessageBox box(QMessageBox::Warning, tr("Clear the search index?"),
                                tr("The recognized text is deleted. Your screenshot files are not touched."),
                                QMessageBox::Cancel, parent);
                box.setTextFormat(Qt::PlainText);
                QPushButton* clear = box.addButton(tr("Clear"), QMessageBox::DestructiveRole);
                box.exec();
                // The button itself is compared because exec() returns no standard code for a
                // button added by text. Cancel, Escape and closing the box all count as no.
                return box.clickedButton() == clear;
            }};
}

QString ScreenshotSettingsView::noteFor(LanguageModelStatus::Kind status)
{
    using Kind = LanguageModelStatus::Kind;
    switch (status) {
    case Kind::available: return tr("Runs on this computer. Without it, the name comes from the first line of text.");
    case Kind::requiresNewerSystem:
        return tr("This system has no on-device language model. Names come from the first line of text instead.");
    case Kind::deviceNotEligible:
        return tr("This computer has no on-device language model. Names come from the first line of text instead.");
    case Kind::appleIntelligenceOff:
        return tr("The on-device language model is turned off. Names come from the first line of text instead.");
    // Leaves the switch for the return below, so a value outside the listed kinds also gets a
    // text. With no default label, compilers can warn when a kind is added.
    case Kind::notReady: break;
    }
    return tr("The model is still being prepared. Names come from the first line of text until it is ready.");
}

// The assistant and its settings are held by reference and must outlive the page. The model status
// is read before the body runs because the model switch takes its description from it.
ScreenshotSettingsView::ScreenshotSettingsView(ScreenshotAssistant& assistant, Dialogs dialogs, QWidget* parent)
    : QWidget(parent)
    , m_assistant(assistant)
    , m_dialogs(std::move(dialogs))
    , m_modelStatus(LanguageModelStatus::current())
{
    ScreenshotSettings& settings = m_assistant.settings();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* folder = new HubDesign::SettingsSection(tr("Screenshots"),
                                                  tr("Screenshots and their text never leave this computer."));
    m_folderValue = new HubDesign::OneLineText;
    m_folderValue->setElideMode(Qt::ElideMiddle);
    m_folderValue->setColor(HubDesign::SystemTextStyle::secondary(palette()));
    m_folderValue->setMinimumWidth(120);
    folder->addWidget(new HubDesign::SettingsRow(tr("Folder"), QString(), m_folderValue));
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    m_choose = new QPushButton(tr("Choose\u2026"));
    m_systemFolder = new QPushButton(tr("Use the System Screenshot Folder"));
    buttonRow->addWidget(m_choose);
    buttonRow->addWidget(m_systemFolder);
    buttonRow->addStretch();
    folder->addWidget(buttons);
    m_warning = new HubDesign::SettingsRow(
        tr("Brimvale can't read this folder. Check that it exists and can be read, or pick another folder."), QString(),
        nullptr);
    m_warning->titleLabel()->setFont(HubDesign::SystemTextStyle::callout());
    // After the font, so the symbol is as tall as the text's line.
    m_warning->setSymbol(QStringLiteral("exclamationmark.triangle.fill"),
                         HubDesign::color(HubDesign::HubStatus::warning));
    folder->addWidget(m_warning);
    m_peek = new HubDesign::SettingsSwitch(tr("Show new screenshots in the notch"),
                                           tr("Drag the preview to drop the file into another app."));
    folder->addWidget(m_peek);
    layout->addWidget(folder);

    auto* names = new HubDesign::SettingsSection(tr("Names"));
    m_rename = new HubDesign::SettingsSwitch(
        tr("Rename new screenshots after their content"),
        tr("Off unless you turn it on. Every rename can be undone from the notch."));
    m_model = new HubDesign::SettingsSwitch(tr("Write names with an on-device language model"), noteFor(m_modelStatus));
    names->addWidget(m_rename);
    names->addWidget(m_model);
    layout->addWidget(names);

    m_sorting = new ScreenshotSortingSection(settings);
    layout->addWidget(m_sorting);

    auto* search = new HubDesign::SettingsSection(tr("Search"),
                                                  tr("Existing screenshots are only read, never renamed."));
    m_count = new QLabel;
    m_count->setTextFormat(Qt::PlainText);
    search->addWidget(new HubDesign::SettingsRow(tr("Searchable screenshots"), QString(), m_count));
    // The buttons and the progress row are separate containers because update() shows one or the
    // other.
    m_indexButtons = new QWidget;
    auto* indexRow = new QHBoxLayout(m_indexButtons);
    indexRow->setContentsMargins(0, 0, 0, 0);
    m_read = new QPushButton(tr("Read Text of Existing Screenshots"));
    m_clear = new QPushButton(tr("Clear Index\u2026"));
    indexRow->addWidget(m_read);
    indexRow->addWidget(m_clear);
    indexRow->addStretch();
    search->addWidget(m_indexButtons);
    m_progressRow = new QWidget;
    auto* progressRow = new QHBoxLayout(m_progressRow);
    progressRow->setContentsMargins(0, 0, 0, 0);
    auto* progressColumn = new QVBoxLayout;
    m_progress = new QProgressBar;
    m_progress->setTextVisible(false);
    m_progressLabel = new QLabel;
    m_progressLabel->setTextFormat(Qt::PlainText);
    progressColumn->addWidget(m_progress);
    progressColumn->addWidget(m_progressLabel);
    progressRow->addLayout(progressColumn, 1);
    m_stop = new QPushButton(tr("Stop"));
    progressRow->addWidget(m_stop);
    search->addWidget(m_progressRow);
    layout->addWidget(search);
    layout->addStretch();

    connect(m_choose, &QPushButton::clicked, this, [this] {
        if (!m_dialogs.chooseFolder)
            return;
        const std::optional<QString> chosen = m_dialogs.chooseFolder(this, currentFolder());
        // Cancelling must leave the stored bookmark alone; passing none on would switch back to
        // the system folder.
        if (!chosen)
            return;
        const auto bookmark = HubCore::FileBookmark::make(*chosen);
        m_assistant.settings().setCustomFolderBookmark(bookmark ? std::optional(bookmark->data()) : std::nullopt);
    });
    connect(m_systemFolder, &QPushButton::clicked, this,
            [this] { m_assistant.settings().setCustomFolderBookmark(std::nullopt); });
    // toggled also fires for setChecked(), so these handlers rely on update() blocking the signal
    // while it fills the switches.
    connect(m_peek->toggle(), &QCheckBox::toggled, this, [this](bool on) { m_assistant.settings().setShowsPeek(on); });
    connect(m_rename->toggle(), &QCheckBox::toggled, this,
            [this](bool on) { m_assistant.settings().setRenamesFiles(on); });
    connect(m_model->toggle(), &QCheckBox::toggled, this,
            [this](bool on) { m_assistant.settings().setUsesLanguageModel(on); });
    connect(m_read, &QPushButton::clicked, this, [this] { m_assistant.indexExistingScreenshots(); });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        // An empty std::function throws when called, so it is tested first; without a confirm
        // function the click does nothing.
        if (m_dialogs.confirmClear && m_dialogs.confirmClear(this))
            m_assistant.clearIndex();
    });
    connect(m_stop, &QPushButton::clicked, this, [this] { m_assistant.cancelBacklog(); });
    // Both signals are needed: the switches and the folder come from the settings, while the
    // problem, the count and the progress come from the assistant.
    connect(&settings, &ScreenshotSettings::changed, this, &ScreenshotSettingsView::update);
    connect(&m_assistant, &ScreenshotAssistant::changed, this, &ScreenshotSettingsView::update);
    update();
}

// Goes from stored data to bookmark to resolved path to an existing directory, and a failure at
// any step falls through to the system default. Nothing is written back, so a stored bookmark that
// fails now is tried again on the next call.
QString ScreenshotSettingsView::currentFolder() const
{
    if (const auto& stored = m_assistant.settings().customFolderBookmark()) {
        if (const auto bookmark = HubCore::FileBookmark::fromData(*stored)) {
            if (const auto resolved = bookmark->resolve();
                resolved && QFileInfo(QFile::decodeName(resolved->path)).isDir())
                return QFile::decodeName(resolved->path);
        }
    }
    return ScreenshotFolder::systemDefault(QDir::homePath());
}

// The model status can change while the page is hidden and no signal connected here reports it, so
// it is read again on each show.
void ScreenshotSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_modelStatus = LanguageModelStatus::current();
    update();
}

// Reads the settings and the assistant but writes to neither, so it can run as often as needed.
// The name hides QWidget::update(): a plain update() in this class refreshes the controls instead
// of asking for a repaint.
void ScreenshotSettingsView::update()
{
    const ScreenshotSettings& settings = m_assistant.settings();
    m_folderValue->setText(abbreviatedHome(currentFolder()));
    m_systemFolder->setVisible(settings.usesCustomFolder());
    m_warning->setVisible(m_assistant.problem() == ScreenshotAssistant::Problem::folderUnavailable);
    const auto set = [](HubDesign::SettingsSwitch* control, bool on) {
        // Without the blocker, setChecked() would emit toggled and the handler would write the
        // value just read back into the settings, which could start another round of updates.
        const QSignalBlocker blocker(control->toggle());
        control->toggle()->setChecked(on);
    };
    set(m_peek, settings.showsPeek());
    set(m_rename, settings.renamesFiles());
    set(m_model, settings.usesLanguageModel());
    m_model->setDescription(noteFor(m_modelStatus));
    // The model only matters while renaming is on and it can run. A disabled switch still shows
    // the stored choice, which is kept for when renaming is turned on again.
    m_model->setEnabled(settings.renamesFiles() && m_modelStatus == LanguageModelStatus::Kind::available);

    m_count->setText(QLocale().toString(qlonglong(m_assistant.indexedCount())));
    const auto backlog = m_assistant.backlog();
    m_indexButtons->setVisible(!backlog);
    // A child cannot be enabled inside a disabled parent, so this overrules what is set for
    // m_clear next. Any problem counts here, not just an unavailable folder.
    m_indexButtons->setEnabled(m_assistant.isRunning() && !m_assistant.problem());
    m_clear->setEnabled(m_assistant.indexedCount() != 0);
    m_progressRow->setVisible(backlog.has_value());
    if (backlog) {
        // A range of 0 to 0 makes QProgressBar show a busy animation, so a backlog with a total of
        // 0 gets the range 0 to 1 instead.
        m_progress->setRange(0, std::max(backlog->total, 1));
        m_progress->setValue(backlog->done);
        m_progressLabel->setText(tr("Reading text\u2026 %1 of %2").arg(backlog->done).arg(backlog->total));
    }
}

} // namespace ModuleScreenshots
