/*
 * Checks how lsof's field output is turned into listening ports. It starts with single address
 * fields, goes on to whole outputs with grouping, order, damaged lines and repeated process
 * fields, and ends with the values a port derives from its addresses. Whole outputs are mostly
 * compared as short strings, so one list shows order, grouping and addresses together.
 */
#include <ModulePortManager/Scanning/LsofParser.h>

#include <gtest/gtest.h>

using namespace ModulePortManager;

namespace {

QStringList ids(const std::vector<ListeningPort>& ports)
{
    QStringList result;
    for (const ListeningPort& port : ports)
        result << port.id() + QLatin1Char('=') + port.addresses.join(QLatin1Char(','));
    return result;
}

} // namespace

TEST(LsofParser, nameFields)
{
    using Name = std::optional<std::pair<QString, std::int64_t>>;
    // The port must lie in 1 to 65535, and a leading plus is accepted. Brackets around an IPv6
    // address are dropped while its zone, as in "%lo", stays. A connected pair with "->", a
    // wildcard port and an empty host give no value.
    const std::vector<std::pair<const char*, Name>> cases{
        {"127.0.0.1:3000", std::pair{QStringLiteral("127.0.0.1"), 3000}},
        {"*:5173", std::pair{QStringLiteral("*"), 5173}},
        {"[::1]:8080", std::pair{QStringLiteral("::1"), 8080}},
        {"[fe80::1%lo]:9", std::pair{QStringLiteral("fe80::1%lo"), 9}},
        {"host:+65535", std::pair{QStringLiteral("host"), 65535}},
        {"127.0.0.1:3000->127.0.0.1:5000", std::nullopt},
        {"*:*", std::nullopt},
        {"*:0", std::nullopt},
        {"*:65536", std::nullopt},
        {"*:-1", std::nullopt},
        {"*:99999999999999999999999", std::nullopt},
        {"*:30 00", std::nullopt},
        {"*:", std::nullopt},
        {":80", std::nullopt},
        {"[]:80", std::nullopt},
        {"nocolon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(LsofParser::parseName(QString::fromUtf8(text)), expected) << text;
}

TEST(LsofParser, groupsAddressesPerProcessAndPortInPortThenPidOrder)
{
    const QString output = QStringLiteral("p900\ncnode\nu501\nf12\nn127.0.0.1:3000\nf13\nn[::1]:3000\nn127.0.0.1:3000\n"
                                          "p42\ncpython3 -m http.server\nu0\nn*:8080\nn127.0.0.1:3000\n"
                                          "p7\nn192.168.1.20:9000\n");
    const auto ports = LsofParser::parse(output);
    EXPECT_EQ(ids(ports),
              (QStringList{"42:3000=127.0.0.1", "900:3000=127.0.0.1,::1", "42:8080=*", "7:9000=192.168.1.20"}));
    EXPECT_EQ(ports[1].command, QStringLiteral("node"));
    EXPECT_EQ(ports[1].uid, 501u);
    EXPECT_EQ(ports[0].command, QStringLiteral("python3 -m http.server")) << "the command as printed, spaces and all";
    EXPECT_EQ(ports[3].command, QString()) << "a process never inherits the one before it";
    EXPECT_EQ(ports[3].uid, 0u);

    // Carriage return with line feed, and the Unicode line separator U+2028, must split lines just
    // as a plain line feed does.
    EXPECT_EQ(LsofParser::parse(QString(output).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))), ports);
    EXPECT_EQ(LsofParser::parse(QString(output).replace(QLatin1Char('\n'), QChar(0x2028))), ports);
}

TEST(LsofParser, skipsBadLinesAndKeepsTheRest)
{
    struct Case {
        const char* what;
        QString output;
        QStringList expected;
    };
    const QString nul = QString(QChar(u'\0'));
    // U+FFFD is what a decoder puts in place of bytes it can't read, so it marks a line as
    // damaged, as the null character does.
    const QString badByte = QString(QChar(QChar::ReplacementCharacter));
    // A bad process line leaves no current process, so names are dropped until the next good one:
    // after "pabc", "p" and "p99999999999" ports 2, 3 and 4 vanish, and "p6" takes port 5. A bad
    // name or command costs only its own line.
    const std::vector<Case> cases{
        {"empty", QString(), {}},
        {"only line ends", QStringLiteral("\n\r\n\n"), {}},
        {"a name before any process", QStringLiteral("n*:1\np5\nn*:2\n"), {"5:2=*"}},
        {"a process that is no number drops its names",
         QStringLiteral("p5\nn*:1\npabc\nn*:2\np\nn*:3\np99999999999\nn*:4\np6\nn*:5\n"),
         {"5:1=*", "6:5=*"}},
        {"a damaged process line drops its names, not gives them to the one before",
         QStringLiteral("p5\nn*:1\np6") + nul + QStringLiteral("\nn*:2\n"),
         {"5:1=*"}},
        {"damaged names and commands are skipped",
         QStringLiteral("p5\nc") + badByte + QStringLiteral("\nn*:1") + nul + QStringLiteral("\nn*:2\nn*:3") + badByte
             + QStringLiteral("\n"),
         {"5:2=*"}},
        {"only ports out of range", QStringLiteral("p5\nn*:0\nn*:65536\nn127.0.0.1:1->127.0.0.1:2\n"), {}},
        {"cut mid-line", QStringLiteral("p5\nn*:80\np6\nn127.0.0.1:"), {"5:80=*"}},
        {"other tags", QStringLiteral("p5\nf3\ntIPv4\nPTCP\nn*:80\n"), {"5:80=*"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(LsofParser::parse(c.output)), c.expected) << c.what;

    // 4294967296 is one more than 32 bits can hold. Like the negative value below, it leaves the
    // uid at 0 and must not cost the port, since front() needs one.
    EXPECT_EQ(LsofParser::parse(QStringLiteral("p5\nu4294967296\nn*:1\n")).front().uid, 0u) << "an overlong uid";
    EXPECT_EQ(LsofParser::parse(QStringLiteral("p5\nu-1\nn*:1\n")).front().uid, 0u);
}

TEST(LsofParser, lastCommandAndUserOfAKeyWin)
{
    // The second command and user lines stand between two names of the same pid and port. Both
    // names must merge into one port that carries the later values.
    const auto ports = LsofParser::parse(QStringLiteral("p5\ncold\nu1\nn*:80\ncnew\nu2\nn[::]:80\n"));
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].addresses, (QStringList{"*", "::"}));
    EXPECT_EQ(ports[0].command, QStringLiteral("new"));
    EXPECT_EQ(ports[0].uid, 2u);
}

TEST(ListeningPort, derivedValues)
{
    struct Case {
        QStringList addresses;
        bool localOnly;
        const char* endpoint;
    };
    const std::vector<Case> cases{
        {{"127.0.0.1", "::1"}, true, "localhost:3000"},
        {{"*"}, false, "localhost:3000"},
        {{"192.168.1.20"}, false, "192.168.1.20:3000"},
        {{"fe80::1"}, false, "[fe80::1]:3000"},
        {{"10.0.0.2", "::"}, false, "localhost:3000"},
        {{"localhost"}, true, "localhost:3000"},
        {{}, false, "localhost:3000"},
    };
    for (const Case& c : cases) {
        const ListeningPort port{3000, c.addresses, 4242, {}, 0};
        SCOPED_TRACE(c.addresses.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(port.isLocalOnly(), c.localOnly);
        EXPECT_EQ(port.localEndpoint(), QLatin1String(c.endpoint));
        EXPECT_EQ(port.localURL(), QUrl(QStringLiteral("http://") + QLatin1String(c.endpoint)));
    }
    EXPECT_EQ((ListeningPort{3000, {}, 4242, {}, 0}).id(), QStringLiteral("4242:3000"));
    EXPECT_FALSE((ListeningPort{80, {QStringLiteral("a b")}, 1, {}, 0}).localURL()) << "not a host";
}
