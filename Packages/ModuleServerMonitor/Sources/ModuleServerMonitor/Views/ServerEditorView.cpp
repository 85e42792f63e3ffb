/*
 * Edits a server through a working copy, m_server, that the fields write to as the user types.
 * isValid judges that copy together with two records of unreadable numbers, and syncButtons turns
 * the verdict into enabled or disabled buttons. Saving and testing both pass through isValid and
 * then cleaned, so what is tested has the same form as what is stored. Domain and URL rows are
 * thrown away and rebuilt from m_server when one is added or removed, which is why their handlers
 * look entries up by id. A connection test reports back through a callback that sets m_testState,
 * which showTestState draws.
 */
#include <ModuleServerMonitor/Views/ServerEditorView.h>

#include <ModuleServerMonitor/Checks/SSHClient.h>
#include <ModuleServerMonitor/Models/HTTPCheck.h>
#include <ModuleServerMonitor/Monitoring/ServerCheckRunner.h>
#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <HubDesign/Components/ProgressSpinner.h>
#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QFontMetrics>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ModuleServerMonitor {

namespace {

// Spaces and tabs only: a line break in a host is kept, and refused.
QString trimBlanks(const QString& text)
{
    // Narrows a half-open range from both ends. For a space, a tab, "host" and a space, start
    // stops at 2 and end at 6, so mid(2, 4) gives "host". Text of blanks alone ends with start
    // equal to end and gives an empty string.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text.at(start) == u' ' || text.at(start) == u'\t'))
        ++start;
    while (end > start && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.mid(start, end - start);
}

QLineEdit* plainField(const QString& text, const QString& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(text, parent);
    field->setPlaceholderText(placeholder);
    return field;
}

void setColor(QWidget* widget, const QColor& color)
{
    // WindowText is the role a QLabel draws its text with. A push button uses ButtonText instead,
    // which removeButton sets on its own.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QString integerText(qint64 value)
{
    // Group separators are left out because parseInteger rejects them: a port shown as "22,022"
    // could not be read back once the user edits it.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value);
}

} // namespace

ServerEditorView::ServerEditorView(const Server& server, bool isNew, ServerMonitor& monitor, ServerChecking& checker,
                                   QWidget* parent)
    : QDialog(parent)
    , m_server(server)
    , m_isNew(isNew)
    , m_monitor(monitor)
    , m_checker(checker)
{
    setModal(true);
    setFixedSize(width, height);
    setWindowTitle(isNew ? tr("Add Server") : tr("Edit Server"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The sections scroll, while the button bar is added to the outer layout below, so Cancel and
    // Save stay in view however many rows there are.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget(scroll);
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(
        static_cast<int>(HubDesign::HubSpacing::s16), static_cast<int>(HubDesign::HubSpacing::s16),
        static_cast<int>(HubDesign::HubSpacing::s16), static_cast<int>(HubDesign::HubSpacing::s16));
    formLayout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s16));
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);

    // Connection.
    auto* connection = new HubDesign::SettingsSection(
        tr("Connection"), tr("Host can also be an alias from ~/.ssh/config. Only key-based logins work."), form);
    auto* fields = new QWidget(connection);
    auto* fieldLayout = new QFormLayout(fields);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    m_name = plainField(server.name, QStringLiteral("vps1"), fields);
    m_host = plainField(server.host, QStringLiteral("server.example.com"), fields);
    m_user = plainField(server.user, tr("From your SSH config"), fields);
    m_port = plainField(integerText(server.port), {}, fields);
    fieldLayout->addRow(tr("Name"), m_name);
    fieldLayout->addRow(tr("Host"), m_host);
    fieldLayout->addRow(tr("User"), m_user);
    fieldLayout->addRow(tr("Port"), m_port);
    connection->addWidget(fields);
    auto* testRow = new QWidget(connection);
    auto* testLayout = new QHBoxLayout(testRow);
    testLayout->setContentsMargins(0, 0, 0, 0);
    testLayout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s10));
    m_test = new QPushButton(tr("Test Connection"), testRow);
    m_testStatus = new QLabel(testRow);
    // With the default automatic format, QLabel would render a failure message that looks like
    // HTML as markup.
    m_testStatus->setTextFormat(Qt::PlainText);
    m_testStatus->setWordWrap(true);
    m_testStatus->setFont(HubDesign::SystemTextStyle::callout());
    m_testStatus->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // The spinner and the symbol take the height of one text line, so they match the message
    // beside them.
    const int statusLine = QFontMetrics(m_testStatus->font()).height();
    m_testSpinner = new HubDesign::ProgressSpinner(statusLine, testRow);
    m_testSpinner->hide();
    m_testSymbol = new QLabel(HubDesign::SystemSymbol::text(u"checkmark.circle.fill"), testRow);
    m_testSymbol->setFont(HubDesign::SystemSymbol::font(statusLine));
    m_testSymbol->hide();
    testLayout->addWidget(m_test, 0, Qt::AlignTop);
    testLayout->addWidget(m_testSpinner, 0, Qt::AlignVCenter);
    testLayout->addWidget(m_testSymbol, 0, Qt::AlignVCenter);
    testLayout->addWidget(m_testStatus, 1);
    connection->addWidget(testRow);
    formLayout->addWidget(connection);

    // textEdited fires for typing but not for setText, so filling a field from code does not write
    // back to the copy. The name plays no part in isValid, so the buttons need no update here,
    // unlike for host, user and port.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { m_server.name = text; });
    connect(m_host, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_server.host = text;
        syncButtons();
    });
    connect(m_user, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_server.user = text;
        syncButtons();
    });
    connect(m_port, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Unreadable text leaves the last readable port in the copy and clears the flag instead.
        // Going from "22" to "22a" keeps 22 in m_server.port, and m_portReadable alone makes
        // isValid refuse it. An emptied field counts as unreadable too.
        const auto port = parseInteger(text);
        m_portReadable = port.has_value();
        if (port)
            m_server.port = *port;
        syncButtons();
    });
    connect(m_test, &QPushButton::clicked, this, &ServerEditorView::testConnection);

    // Domains.
    auto* domains = new HubDesign::SettingsSection(
        tr("Domains"),
        tr("The SSL certificate and the registration end date are checked once a day. Some registries, such as .tr, do "
           "not publish the date; enter it yourself for those."),
        form);
    // The rows live in a host widget of their own, so buildDomains can delete its children without
    // touching the Add button next to it.
    m_domainsHost = new QWidget(domains);
    m_domainsLayout = new QVBoxLayout(m_domainsHost);
    m_domainsLayout->setContentsMargins(0, 0, 0, 0);
    m_domainsLayout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    domains->addWidget(m_domainsHost);
    m_addDomain = new QPushButton(tr("Add Domain"), domains);
    domains->addWidget(m_addDomain);
    formLayout->addWidget(domains);
    connect(m_addDomain, &QPushButton::clicked, this, [this] {
        // The fresh id is what ties the new row's handlers to this entry, so it must be unique
        // among the domains.
        m_server.domains.append(MonitoredDomain{QUuid::createUuid(), {}, std::nullopt});
        buildDomains();
    });

    // HTTP checks.
    auto* http = new HubDesign::SettingsSection(
        tr("HTTP Checks"), tr("Each URL is requested with every check and must answer with the given status code."),
        form);
    m_httpHost = new QWidget(http);
    m_httpLayout = new QVBoxLayout(m_httpHost);
    m_httpLayout->setContentsMargins(0, 0, 0, 0);
    m_httpLayout->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
    http->addWidget(m_httpHost);
    m_addURL = new QPushButton(tr("Add URL"), http);
    http->addWidget(m_addURL);
    formLayout->addWidget(http);
    // Takes up the spare height, so the sections stay together at the top when there are few rows.
    formLayout->addStretch(1);
    connect(m_addURL, &QPushButton::clicked, this, [this] {
        m_server.httpChecks.append(HTTPCheck{QUuid::createUuid(), {}, HTTPCheck::defaultExpectedStatus});
        buildHTTP();
    });

    for (QPushButton* add : {m_addDomain, m_addURL}) {
        add->setIcon({});
        add->setText(HubDesign::SystemSymbol::text(u"plus") + QStringLiteral(" ") + add->text());
        add->setFlat(true);
    }

    // Button bar.
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    outer->addWidget(divider);
    auto* bar = new QHBoxLayout;
    const int pad = static_cast<int>(HubDesign::HubSpacing::s16);
    bar->setContentsMargins(pad, pad, pad, pad);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_save = new QPushButton(isNew ? tr("Add") : tr("Save"), this);
    // Enter presses Save. Push buttons in a QDialog are auto-default unless told otherwise, so
    // Cancel would take over Enter while it has the focus if it were not switched off below.
    m_save->setDefault(true);
    m_save->setAutoDefault(true);
    m_cancel->setAutoDefault(false);
    bar->addWidget(m_cancel);
    bar->addStretch(1);
    bar->addWidget(m_save);
    outer->addLayout(bar);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &ServerEditorView::save);

    // These calls use the hosts, layouts and buttons made above, so they have to come last. They
    // bring the rows, the test line and the enabled buttons in line with the initial copy.
    buildDomains();
    buildHTTP();
    showTestState();
    syncButtons();
}

// A sheet can be destroyed without passing through done, for instance along with its parent, so
// the test is cancelled here as well. The call may be one that was never started or that done has
// already cancelled.
ServerEditorView::~ServerEditorView() { m_testCall.cancel(); }

std::optional<qint64> ServerEditorView::parseInteger(const QString& text)
{
    // Surrounding white space is dropped before the conversion, so " 443 " reads as 443. The sign
    // and the range are not judged here: "-5" reads as -5, and it is isValid that refuses it as a
    // port.
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const qint64 value = locale.toLongLong(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool ServerEditorView::isValid() const
{
    // This has to be asked besides the range check below, because the copy still holds the last
    // readable number, which may well be in range while the field shows something else.
    if (!m_portReadable || !m_unreadableStatuses.isEmpty())
        return false;
    if (!SSHClient::isValidHost(trimBlanks(m_server.host)))
        return false;
    // An empty user is allowed, since the login name can then come from the SSH config. A user of
    // blanks alone is not empty and goes through the check.
    if (!m_server.user.isEmpty() && !SSHClient::isValidUser(trimBlanks(m_server.user)))
        return false;
    // A number can be readable and still fail here: 0 and 65536 are refused, 1 and 65535 are
    // accepted.
    return m_server.port >= 1 && m_server.port <= 65535;
}

Server ServerEditorView::cleaned(const Server& server)
{
    // Starts from a full copy, so the id and the other fields carry over, then refills the two
    // lists in their old order. normalizedName and resolvedURL merely decide whether a row is
    // kept; the row itself stays as typed. The argument is not changed, so incomplete rows remain
    // in the sheet.
    Server made = server;
    made.name = server.name.trimmed();
    made.host = server.host.trimmed();
    made.user = server.user.trimmed();
    made.domains.clear();
    for (const MonitoredDomain& domain : server.domains)
        if (!domain.normalizedName().isEmpty())
            made.domains.append(domain);
    made.httpChecks.clear();
    for (const HTTPCheck& check : server.httpChecks)
        if (check.resolvedURL())
            made.httpChecks.append(check);
    return made;
}

void ServerEditorView::save()
{
    // The Save button is disabled while the input is invalid, but save can also be called
    // directly, so the check is repeated.
    if (!isValid())
        return;
    // The store is written before accept, so whoever reacts to the sheet being accepted finds the
    // server already there. accept then runs done, which also ends a running test.
    const Server made = cleaned(m_server);
    if (m_isNew)
        m_monitor.store().add(made);
    else
        m_monitor.store().update(made);
    accept();
}

void ServerEditorView::testConnection()
{
    // A second request during a test is ignored, so m_testCall keeps referring to the call in
    // progress.
    if (!isValid() || m_testState == TestState::running)
        return;
    // The state is set and drawn before the call starts, so the answer is the last to write it,
    // however soon it comes. Clearing the message drops the text of an earlier failure.
    m_testState = TestState::running;
    m_testMessage.clear();
    showTestState();
    syncButtons();
    // The test gets its own cleaned copy, so typing while it runs does not change what is being
    // tested. The QPointer turns null if the sheet is destroyed, and the visibility check covers a
    // sheet that is closed but still exists.
    m_testCall = ServerCheckRunner::fetchMetrics(
        cleaned(m_server), m_checker, [guard = QPointer<ServerEditorView>(this)](ServerCheckRunner::Metrics metrics) {
            // A sheet closed meanwhile has cancelled the call; this guards a late answer all the same.
            if (!guard || !guard->isVisible())
                return;
            // Whatever is not a ServerFailure counts as a successful connection; the metrics
            // themselves are not used.
            if (const auto* failure = std::get_if<ServerFailure>(&metrics)) {
                guard->m_testState = TestState::failed;
                guard->m_testMessage = failure->explanation();
            } else {
                guard->m_testState = TestState::succeeded;
            }
            guard->showTestState();
            guard->syncButtons();
        });
}

void ServerEditorView::done(int result)
{
    // A test still running has nobody to tell.
    m_testCall.cancel();
    // Left at running, the state would make testConnection turn down later requests. A finished
    // result keeps its state and message.
    if (m_testState == TestState::running)
        m_testState = TestState::idle;
    QDialog::done(result);
}

QPushButton* ServerEditorView::removeButton(QWidget* parent)
{
    auto* button = new QPushButton(HubDesign::SystemSymbol::text(u"minus.circle"), parent);
    button->setFont(HubDesign::SystemSymbol::font(HubDesign::SystemTextStyle::body().pointSizeF() * 1.4));
    button->setFlat(true);
    // With auto-default on, Enter on a focused remove button would delete the row; this way it
    // goes to the default button.
    button->setAutoDefault(false);
    // The button's text is a symbol glyph, which says nothing to a screen reader, so it needs a
    // spoken name.
    button->setAccessibleName(tr("Remove"));
    button->setToolTip(tr("Remove"));
    setColor(button, HubDesign::color(HubCore::HubStatus::critical));
    // The palette is read again after setColor, so this adds the role that push buttons draw their
    // text with to the one already set.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, HubDesign::color(HubCore::HubStatus::critical));
    button->setPalette(palette);
    return button;
}

void ServerEditorView::buildDomains()
{
    // Deleting the blocks also takes them out of the layout, which is not a widget and therefore
    // survives. The pointers in m_domainRows dangle from here until the list is cleared, and rows
    // obtained earlier through domainRows are no longer usable. Typed values are not lost, because
    // the handlers have already written them to m_server.
    qDeleteAll(m_domainsHost->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    m_domainRows.clear();
    for (const MonitoredDomain& domain : m_server.domains) {
        const QUuid id = domain.id;
        auto* block = new QWidget(m_domainsHost);
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s6));
        auto* line = new QHBoxLayout;
        DomainRow row{plainField(domain.name, QStringLiteral("example.com"), block), removeButton(block),
                      new QCheckBox(tr("Enter the registration end date myself"), block), new QDateEdit(block)};
        row.name->setAccessibleName(tr("Domain"));
        line->addWidget(row.name, 1);
        line->addWidget(row.remove);
        column->addLayout(line);
        row.manual->setFont(HubDesign::SystemTextStyle::callout());
        // The box is set before toggled is connected further down. The other way round, opening a
        // server with a stored date would run the handler and replace that date with one a year
        // from now.
        row.manual->setChecked(domain.manualExpiry.has_value());
        column->addWidget(row.manual);
        auto* dateLine = new QHBoxLayout;
        auto* dateLabel = new QLabel(tr("Registered until"), block);
        dateLabel->setFont(HubDesign::SystemTextStyle::callout());
        row.date->setCalendarPopup(true);
        row.date->setFont(HubDesign::SystemTextStyle::callout());
        row.date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        // Without a manual date the editor is given today, but it stays hidden then. This too
        // comes before the connection, so showing a date does not write one.
        row.date->setDate(domain.manualExpiry.value_or(QDateTime::currentDateTime()).toLocalTime().date());
        dateLabel->setBuddy(row.date);
        dateLine->addWidget(dateLabel);
        dateLine->addWidget(row.date);
        dateLine->addStretch(1);
        column->addLayout(dateLine);
        dateLabel->setVisible(domain.manualExpiry.has_value());
        row.date->setVisible(domain.manualExpiry.has_value());
        m_domainsLayout->addWidget(block);
        m_domainRows.append(row);

        // Looks the entry up by id on each use, because adding or removing entries can move the
        // others in memory and leave a kept pointer dangling. It returns null once the entry is
        // gone, which the handlers must expect.
        const auto find = [this, id]() -> MonitoredDomain* {
            for (MonitoredDomain& entry : m_server.domains)
                if (entry.id == id)
                    return &entry;
            return nullptr;
        };
        connect(row.name, &QLineEdit::textEdited, this, [find](const QString& text) {
            if (MonitoredDomain* entry = find())
                entry->name = text;
        });
        connect(row.remove, &QPushButton::clicked, this, [this, id] {
            m_server.domains.removeIf([id](const MonitoredDomain& entry) { return entry.id == id; });
            // The rebuild deletes the very button whose click is being handled, so it is queued
            // until this handler has returned.
            QMetaObject::invokeMethod(this, &ServerEditorView::buildDomains, Qt::QueuedConnection);
        });
        // Captures the widget pointers by value, since row is a local that is gone when the box is
        // toggled. The lead is 365 days of 86,400 seconds, so across a 29 February it lands a day
        // short of the same calendar day.
        connect(row.manual, &QCheckBox::toggled, this, [find, date = row.date, dateLabel](bool on) {
            MonitoredDomain* entry = find();
            if (!entry)
                return;
            // Off forgets the date; on starts a year from now, not from a date typed earlier.
            entry->manualExpiry = on ? std::optional(QDateTime::currentDateTime().addSecs(manualExpiryLead))
                                     : std::nullopt;
            // setDate would otherwise emit dateChanged, whose handler stores a date. On switching
            // off, that would put today's date into the entry just after it was cleared.
            const QSignalBlocker blocker(date);
            date->setDate(entry->manualExpiry.value_or(QDateTime::currentDateTime()).toLocalTime().date());
            date->setVisible(on);
            dateLabel->setVisible(on);
        });
        connect(row.date, &QDateEdit::dateChanged, this, [find](QDate picked) {
            MonitoredDomain* entry = find();
            if (!entry)
                return;
            // The picker chooses a day only, so the time of day is taken over in local time: an
            // end of 10 June 14:30 moved to 12 July becomes 12 July 14:30.
            const QDateTime current = entry->manualExpiry.value_or(QDateTime::currentDateTime()).toLocalTime();
            entry->manualExpiry = QDateTime(picked, current.time());
        });
    }
    if (!m_domainRows.isEmpty() && isVisible())
        m_domainsHost->show();
}

void ServerEditorView::buildHTTP()
{
    // Works like buildDomains: the old row widgets go, the list of pointers to them is cleared,
    // and new rows are made from m_server.
    qDeleteAll(m_httpHost->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    m_httpRows.clear();
    for (const HTTPCheck& check : m_server.httpChecks) {
        const QUuid id = check.id;
        auto* block = new QWidget(m_httpHost);
        auto* column = new QVBoxLayout(block);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(static_cast<int>(HubDesign::HubSpacing::s2));
        auto* line = new QHBoxLayout;
        HTTPRow row{plainField(check.url, QStringLiteral("https://server.example.com/health"), block),
                    plainField(integerText(check.expectedStatus), {}, block), removeButton(block),
                    HubDesign::makeSettingsDescription(
                        tr("This URL holds a password. It is stored as typed and sent with every check."), block)};
        row.url->setAccessibleName(tr("URL"));
        row.expectedStatus->setAccessibleName(tr("Expected status"));
        row.expectedStatus->setFixedWidth(expectedStatusWidth);
        line->addWidget(row.url, 1);
        line->addWidget(row.expectedStatus);
        line->addWidget(row.remove);
        column->addLayout(line);
        setColor(row.passwordWarning, HubDesign::textColor(HubCore::HubStatus::warning));
        // Typing updates the warning later, but textEdited does not fire for the initial text, so
        // a stored URL has to be checked here.
        row.passwordWarning->setVisible(HTTPCheck::carriesPassword(check.url));
        column->addWidget(row.passwordWarning);
        m_httpLayout->addWidget(block);
        m_httpRows.append(row);

        const auto find = [this, id]() -> HTTPCheck* {
            for (HTTPCheck& entry : m_server.httpChecks)
                if (entry.id == id)
                    return &entry;
            return nullptr;
        };
        connect(row.url, &QLineEdit::textEdited, this, [find, warning = row.passwordWarning](const QString& text) {
            if (HTTPCheck* entry = find())
                entry->url = text;
            warning->setVisible(HTTPCheck::carriesPassword(text));
        });
        connect(row.expectedStatus, &QLineEdit::textEdited, this, [this, find, id](const QString& text) {
            // Follows the same scheme as the port, kept per row by id. Editing "20" to "20x"
            // leaves 20 in the entry and puts the id in m_unreadableStatuses, which makes isValid
            // fail until the text is a whole number again.
            const auto code = parseInteger(text);
            if (code) {
                m_unreadableStatuses.remove(id);
                if (HTTPCheck* entry = find())
                    entry->expectedStatus = *code;
            } else {
                m_unreadableStatuses.insert(id);
            }
            syncButtons();
        });
        connect(row.remove, &QPushButton::clicked, this, [this, id] {
            m_server.httpChecks.removeIf([id](const HTTPCheck& entry) { return entry.id == id; });
            // The id has to go with its row. If it stayed behind, Save would remain disabled with
            // no field left in which to correct the number. The buttons are updated here because
            // buildHTTP does not do it.
            m_unreadableStatuses.remove(id);
            syncButtons();
            // Queued for the same reason as with the domains: the clicked button is among the
            // widgets that get deleted.
            QMetaObject::invokeMethod(this, &ServerEditorView::buildHTTP, Qt::QueuedConnection);
        });
    }
}

void ServerEditorView::syncButtons()
{
    // A running test blocks just the test button. Saving stays possible meanwhile, and closing the
    // sheet then cancels the test.
    const bool valid = isValid();
    m_save->setEnabled(valid);
    m_test->setEnabled(valid && m_testState != TestState::running);
}

void ServerEditorView::showTestState()
{
    // The spinner and the symbol belong to different states, so at most one of them shows next to
    // the text.
    m_testSpinner->setVisible(m_testState == TestState::running);
    m_testSymbol->setVisible(m_testState == TestState::succeeded);
    switch (m_testState) {
    case TestState::idle:
    // Starting a test wipes the previous result, so an old message does not stand beside the
    // spinner.
    case TestState::running: m_testStatus->clear(); break;
    case TestState::succeeded:
        m_testStatus->setText(tr("Connected"));
        setColor(m_testStatus, HubDesign::color(HubCore::HubStatus::ok));
        setColor(m_testSymbol, HubDesign::color(HubCore::HubStatus::ok));
        break;
    case TestState::failed:
        m_testStatus->setText(m_testMessage);
        setColor(m_testStatus, HubDesign::color(HubCore::HubStatus::critical));
        break;
    }
}

} // namespace ModuleServerMonitor
