/*
 * Draws the screenshots page and its rows. The assistant holds the query, the results and any
 * problem; typing and the clear button only set its query, and its changed signal leads to
 * update(), which picks one of five kinds of content and rebuilds the area below the search bar
 * when that content differs. Rows carry their own copy of a record and of the file actions, so
 * opening and revealing do not pass through the assistant. Row dates are laid out from ICU
 * patterns, kept per thread for the last locale used.
 */
#include <ModuleScreenshots/Views/ScreenshotExpandedView.h>

#include <ModuleScreenshots/Naming/HeuristicNamer.h>
#include <ModuleScreenshots/Pipeline/ScreenshotAssistant.h>
#include <ModuleScreenshots/Views/ScreenshotThumbnail.h>

#include <NotchKit/SystemEvents/DownloadsAnnouncer.h>

#include <HubCore/Text/ShortTime.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Components/SymbolIcon.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubFont.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace ModuleScreenshots {

namespace {

// The locale's own abbreviated month and day ("Dec 17", "17 Ara", "17. Dez.") and the way it
// joins a date to a time ("{1}, {0}", "{1} {0}"), as CLDR gives them through ICU.
struct MonthDayForm {
    // The name of the locale the two patterns were made for; it is the key of the cache in
    // monthDayForm().
    QString locale;
    QString monthDay;
    QString dateAndTime;
};

QString fromIcu(const icu::UnicodeString& text)
{
    // Both sides hold UTF-16 code units, so the buffer can be read as QChar. The length is passed
    // because ICU's buffer need not end in a null, and QString copies the text, so the result
    // outlives `text`.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// A join pattern without its quoting ("{1} 'at' {0}" gives "{1} at {0}").
QString unquoted(const QString& pattern)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // A single quote only marks literal text and is dropped; a doubled one stands for a real
        // apostrophe, so the first is skipped and the second kept. "{1} 'o''clock' {0}" gives "{1}
        // o'clock {0}".
        if (pattern.at(i) != QLatin1Char('\''))
            out.append(pattern.at(i));
        else if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\''))
            out.append(pattern.at(++i));
    }
    return out;
}

// The reference points at this thread's single cached form, which a later call with another locale
// overwrites, so use it before asking again.
const MonthDayForm& monthDayForm(const QLocale& locale)
{
    thread_local MonthDayForm form;
    // A fresh form has an empty month-day pattern and so is not taken for a hit. Rows of one page
    // share a locale, which spares them a new ICU generator each.
    if (form.locale == locale.name() && !form.monthDay.isEmpty())
        return form;
    // The fallbacks go in first, so every early return below leaves a usable form. They are cached
    // like a real answer: after a failure ICU is not asked again on this thread until the locale
    // changes.
    form = {locale.name(), QStringLiteral("MMM d"), QStringLiteral("{1}, {0}")};
    // ICU reads the C locale as POSIX English.
    const QByteArray name = locale.language() == QLocale::C ? QByteArrayLiteral("en_US_POSIX")
                                                            : locale.name().toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(name.constData()), status));
    if (U_FAILURE(status) || !generator)
        return form;
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"MMMd"), status);
    // For example, "d LLL" becomes "d MMM". On failure "MMM d" stays.
    if (U_SUCCESS(status) && !pattern.isEmpty()) {
        // The stand-alone month (L) is Qt's M; the quoting is the same in both.
        form.monthDay = fromIcu(pattern).replace(QLatin1Char('L'), QLatin1Char('M'));
    }
    const QString join = unquoted(fromIcu(generator->getDateTimeFormat()));
    // A join lacking either placeholder would lose the date or the time from the row, so the
    // default is kept instead.
    if (join.contains(QStringLiteral("{0}")) && join.contains(QStringLiteral("{1}")))
        form.dateAndTime = join;
    return form;
}

QColor tertiary(const QWidget* widget)
{
    return HubDesign::HubColor::Notch::textTertiary(HubDesign::IslandEnvironment::increasesContrast(widget));
}

// The search field's rounded background.
class SearchBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(shape, HubDesign::HubColor::Notch::surface());
    }
};

// The label is returned without a parent; the layout it is added to gives it one.
HubDesign::OneLineText* text(const QString& value, const QFont& font, const QColor& color, Qt::TextElideMode elide)
{
    auto* label = new HubDesign::OneLineText(value);
    label->setFont(font);
    label->setColor(color);
    label->setElideMode(elide);
    return label;
}

// What the page can show, one at a time. The value is stored as an int in m_shownKind, whose
// initial -1 equals none of these, so the first update() always builds.
enum class Shown { indexProblem, folderProblem, rows, noMatches, empty };

// The row is one element that keeps its children reachable and offers "Open".
class RowAccessible final : public QAccessibleWidget {
public:
    explicit RowAccessible(ScreenshotRow* row) : QAccessibleWidget(row, QAccessible::Grouping) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return row()->nameText();
        return QAccessibleWidget::text(kind);
    }
    // Replaces the base class's list, so "Open" is the only action offered.
    QStringList actionNames() const override { return {openAction()}; }
    void doAction(const QString& name) override
    {
        // Actions are matched by their translated name, the same string actionNames() gives out;
        // other names are ignored.
        if (name == openAction())
            row()->open();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    static QString openAction() { return ScreenshotRow::tr("Open"); }
    // The cast holds because the constructor accepts only a ScreenshotRow.
    ScreenshotRow* row() const { return static_cast<ScreenshotRow*>(widget()); }
};

// Returning null for any other object lets Qt go on to its other factories.
QAccessibleInterface* rowAccessibleFactory(const QString&, QObject* object)
{
    if (auto* row = qobject_cast<ScreenshotRow*>(object))
        return new RowAccessible(row);
    return nullptr;
}

} // namespace

ScreenshotFileActions ScreenshotFileActions::live()
{
    return {[](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); },
            [](const QString& path) {
                NotchKit::revealItem(QDBusConnection::sessionBus(), path,
                                     [](const QUrl& folder) { QDesktopServices::openUrl(folder); });
            }};
}

ScreenshotRow::ScreenshotRow(const ScreenshotRecord& record, ScreenshotFileActions actions,
                             ThumbnailLoading* thumbnails, QWidget* parent)
    : NotchRow(parent)
    , m_record(record)
    , m_actions(std::move(actions))
{
    // Accessibility factories are global to the process, so the first row installs this one for
    // all later rows.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(rowAccessibleFactory); });
    auto* layout = contentLayout();
    layout->addWidget(new ScreenshotThumbnail(record.path, QSize(52, 34), thumbnails));
    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(int(HubDesign::HubSpacing::s2));
    // Eliding in the middle keeps both the start of a long name and its extension visible.
    m_name = text(QFileInfo(record.path).fileName(), HubDesign::HubFont::cardBody(),
                  HubDesign::HubColor::Notch::textPrimary(), Qt::ElideMiddle);
    // A screenshot without a meaningful line gets an empty label here.
    m_line = text(HeuristicNamer::firstMeaningfulLine(record.text).value_or(QString()), HubDesign::HubFont::caption(),
                  tertiary(this), Qt::ElideRight);
    lines->addWidget(m_name);
    lines->addWidget(m_line);
    // The stretch gives the text column all spare width, which pushes the date and the button to
    // the right edge.
    layout->addWidget(column, 1);
    layout->addSpacing(int(HubDesign::HubSpacing::s8));
    m_date = text(formattedDate(record.createdAt), HubDesign::HubFont::metricLabel(), tertiary(this), Qt::ElideNone);
    layout->addWidget(m_date);

    m_folderButton = new QToolButton;
    m_folderButton->setAutoRaise(true);
    m_folderButton->setFixedSize(30, 30);
    m_folderButton->setIconSize(QSize(14, 14));
    const QColor folderColour = HubDesign::HubColor::Notch::textSecondary(
        HubDesign::IslandEnvironment::increasesContrast(this));
    m_folderButton->setIcon(HubDesign::symbolIcon(u"folder", folderColour, 14, devicePixelRatioF()));
    m_folderButton->setAccessibleName(tr("Show in File Manager"));
    m_folderButton->setToolTip(tr("Show in File Manager"));
    connect(m_folderButton, &QToolButton::clicked, this, [this] {
        // Without a reveal action the button does nothing.
        if (m_actions.reveal)
            m_actions.reveal(m_record.path);
    });
    layout->addWidget(m_folderButton);
}

// Fills the locale's join pattern in the machine's time zone. With "{1}, {0}" and "MMM d", 17
// December first gives "Dec 17, {0}", then the short time takes the place of {0}.
QString ScreenshotRow::formattedDate(const QDateTime& date)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    const MonthDayForm& form = monthDayForm(locale);
    QString text = form.dateAndTime;
    text.replace(QStringLiteral("{1}"), locale.toString(local.date(), form.monthDay));
    text.replace(QStringLiteral("{0}"), HubCore::ShortTime::string(local.time(), locale));
    return text;
}

// The three labels are declared as plain QWidget in the header and are made only by text() above,
// so the cast back to OneLineText holds.
QString ScreenshotRow::nameText() const { return static_cast<HubDesign::OneLineText*>(m_name)->text(); }
QString ScreenshotRow::lineText() const { return static_cast<HubDesign::OneLineText*>(m_line)->text(); }
QString ScreenshotRow::dateText() const { return static_cast<HubDesign::OneLineText*>(m_date)->text(); }

// Shared by the double click and the accessible action; does nothing without an open action.
void ScreenshotRow::open()
{
    if (m_actions.open)
        m_actions.open(m_record.path);
}

void ScreenshotRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        open();
    // The base class gets the event for every button, also after the file was opened.
    NotchRow::mouseDoubleClickEvent(event);
}

ScreenshotExpandedView::ScreenshotExpandedView(ScreenshotAssistant& assistant, ScreenshotFileActions actions,
                                               QWidget* parent)
    : QWidget(parent)
    , m_assistant(assistant)
    , m_actions(std::move(actions))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(int(HubDesign::HubSpacing::s10));

    m_searchBar = new SearchBar;
    auto* bar = new QHBoxLayout(m_searchBar);
    bar->setContentsMargins(12, 8, 12, 8);
    bar->setSpacing(int(HubDesign::HubSpacing::s8));
    auto* glass = new QLabel;
    glass->setPixmap(HubDesign::symbolIcon(u"magnifyingglass", tertiary(this), 13, devicePixelRatioF()).pixmap(13, 13));
    bar->addWidget(glass);
    m_field = new QLineEdit;
    m_field->setFrame(false);
    m_field->setFont(HubDesign::HubFont::cardBody());
    m_field->setPlaceholderText(tr("Search text in screenshots"));
    m_field->setAccessibleName(tr("Search"));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; }"));
    // A new page takes over the query the assistant already has, so a search survives the page
    // being made again.
    m_field->setText(m_assistant.query());
    bar->addWidget(m_field, 1);
    m_clear = new QToolButton;
    m_clear->setAutoRaise(true);
    m_clear->setIconSize(QSize(13, 13));
    m_clear->setIcon(HubDesign::symbolIcon(u"xmark.circle.fill", tertiary(this), 13, devicePixelRatioF()));
    m_clear->setAccessibleName(tr("Clear search"));
    bar->addWidget(m_clear);
    m_layout->addWidget(m_searchBar);

    // textEdited fires only for the user's typing, not for setText(), so the copy back in update()
    // cannot set the query again.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& typed) { m_assistant.setQuery(typed); });
    // Only the assistant's query is cleared here; the field follows in update().
    connect(m_clear, &QToolButton::clicked, this, [this] { m_assistant.setQuery(QString()); });
    connect(&m_assistant, &ScreenshotAssistant::changed, this, &ScreenshotExpandedView::update);
    update();
}

QList<ScreenshotRow*> ScreenshotExpandedView::rows() const
{
    // Empty while a problem or empty state shows, since only Shown::rows puts rows into the
    // content.
    return m_content ? m_content->findChildren<ScreenshotRow*>() : QList<ScreenshotRow*>();
}

// Hides QWidget::update(): on this class the name means bringing the page in line with the
// assistant, not asking for a repaint. Runs once from the constructor and then on each change.
void ScreenshotExpandedView::update()
{
    const auto problem = m_assistant.problem();
    const QString& query = m_assistant.query();
    // Setting equal text would still move the cursor to the end and drop the undo history, which
    // would disturb someone typing in the middle of a word.
    if (m_field->text() != query)
        m_field->setText(query);
    m_clear->setVisible(!query.isEmpty());

    // The order decides: a problem hides even results that are present, and an index problem comes
    // before a folder problem. With no problem and no results, a query of "abc" gives noMatches
    // and an empty query gives empty.
    Shown kind = Shown::empty;
    if (problem == ScreenshotAssistant::Problem::indexUnavailable)
        kind = Shown::indexProblem;
    else if (problem == ScreenshotAssistant::Problem::folderUnavailable)
        kind = Shown::folderProblem;
    else if (!m_assistant.results().isEmpty())
        kind = Shown::rows;
    else if (!query.isEmpty())
        kind = Shown::noMatches;
    // The other kinds have fixed content, so the kind alone tells whether they are current; rows
    // must also compare their records. Returning here keeps the existing widgets when a new query
    // finds the same results.
    if (int(kind) == m_shownKind && (kind != Shown::rows || m_shownResults == m_assistant.results()))
        return;
    m_shownKind = int(kind);
    m_shownResults = m_assistant.results();

    // Deleting the content deletes its rows or state view too and takes it out of the layout.
    // m_state pointed into it, so it must be cleared as well, and it stays null when rows are
    // shown.
    delete m_content;
    m_content = nullptr;
    m_state = nullptr;
    // Hiding the bar leaves the field's text alone, so the search is still there once the problem
    // has gone.
    m_searchBar->setVisible(kind != Shown::indexProblem && kind != Shown::folderProblem);

    m_content = new QWidget;
    auto* stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(0, 0, 0, 0);
    switch (kind) {
    case Shown::indexProblem:
        m_state = new HubDesign::NotchEmptyState(QStringLiteral("exclamationmark.triangle"),
                                                 tr("The search index could not be opened"), std::nullopt);
        stack->addWidget(m_state);
        break;
    case Shown::folderProblem: {
        m_state = new HubDesign::NotchEmptyState(
            QStringLiteral("folder.badge.questionmark"), tr("Can't read the screenshot folder"),
            tr("Check that the folder exists and can be read, or pick another folder in Settings."));
        stack->setSpacing(int(HubDesign::HubSpacing::s10));
        stack->addWidget(m_state);
        auto* retry = new HubDesign::PillButton(HubDesign::PillButton::Kind::neutral, tr("Try Again"), std::nullopt,
                                                [this] { m_assistant.retryFolderAccess(); });
        stack->addWidget(retry, 0, Qt::AlignHCenter);
        break;
    }
    case Shown::rows:
        stack->setSpacing(int(HubDesign::HubSpacing::s6));
        // Rows are added in the order of the results, each with its own copy of the record, so
        // they do not depend on the assistant's list staying unchanged.
        for (const ScreenshotRecord& record : m_assistant.results())
            stack->addWidget(new ScreenshotRow(record, m_actions, m_assistant.thumbnails()));
        break;
    case Shown::noMatches:
        m_state = new HubDesign::NotchEmptyState(QStringLiteral("magnifyingglass"), tr("No matches"), std::nullopt);
        stack->addWidget(m_state);
        break;
    case Shown::empty:
        m_state = new HubDesign::NotchEmptyState(QStringLiteral("camera.viewfinder"), tr("No screenshots yet"),
                                                 tr("Take a screenshot and its text becomes searchable here."));
        stack->addWidget(m_state);
        break;
    }
    // The search bar was added in the constructor, so the new content always lands below it.
    m_layout->addWidget(m_content);
}

} // namespace ModuleScreenshots
