/*
 * Checks how the program is split between a small executable and the application library it loads
 * at run time. Two tests parse the built ELF files with readDynamicSection and look at their
 * dependencies and exports. The other two start real processes and judge them by exit code, output
 * and bus name: one copies the executable into a temporary folder and varies what lies at the
 * library's place, one goes through a CMake install. The paths are compiled in, so a finished
 * build must exist before the tests run.
 */
#include <TestSupport/PrivateBus.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <elf.h>

namespace {

// 60 seconds for each wait on a process, not for a whole test.
constexpr int timeoutMilliseconds = 60'000;
const QString buildDir = QStringLiteral(BRIMVALE_BINARY_DIR);
const QString executable = buildDir + QStringLiteral("/bin/brimvale");
const QString appLibrary = buildDir + QStringLiteral("/lib/brimvale/libbrimvale-app.so");
const QByteArray cannotLoad = "Brimvale could not load its application library: ";

// What the dynamic loader reads of a 64-bit ELF file: the libraries it needs (DT_NEEDED) and
// the symbols it defines for others (defined global or weak entries of .dynsym).
struct DynamicSection {
    QStringList needed;
    QSet<QString> exported;
};

// Returns nothing when the file cannot be opened or mapped, is not a 64-bit ELF file, or has a
// relevant section reaching past its end. Names are copied into QStrings, so the result outlives
// the mapping, which ends with the QFile.
std::optional<DynamicSection> readDynamicSection(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    const uchar* data = file.map(0, size);
    // The size is compared before any header field is read, as the header is used in place in the
    // mapping.
    if (!data || size < qint64(sizeof(Elf64_Ehdr)))
        return std::nullopt;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(data);
    // The class matters as much as the magic bytes: a 32-bit file has other structure layouts, and
    // the Elf64 types would read wrong fields. The last condition keeps the section table inside
    // the file before it is indexed.
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64
        || header->e_shoff + qint64(header->e_shnum) * sizeof(Elf64_Shdr) > quint64(size))
        return std::nullopt;
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(data + header->e_shoff);
    auto inFile = [&](const Elf64_Shdr& section) { return section.sh_offset + section.sh_size <= quint64(size); };
    auto text = [&](const Elf64_Shdr& strings, quint64 offset) {
        // Names are stored as offsets into a string table and end at a zero byte. An offset past
        // the table gives an empty string.
        return offset < strings.sh_size
                   ? QString::fromLatin1(reinterpret_cast<const char*>(data + strings.sh_offset + offset))
                   : QString();
    };

    DynamicSection result;
    for (int index = 0; index < header->e_shnum; ++index) {
        const Elf64_Shdr& section = sections[index];
        // Other sections are passed over before the bounds test. A section such as .bss states a
        // size that takes no room in the file, and testing it could reject a valid library.
        if (section.sh_type != SHT_DYNAMIC && section.sh_type != SHT_DYNSYM)
            continue;
        // For both section types sh_link is the index of the string table that holds their names,
        // so the index and both ranges are tested before use.
        if (section.sh_link >= header->e_shnum || !inFile(section) || !inFile(sections[section.sh_link]))
            return std::nullopt;
        const Elf64_Shdr& strings = sections[section.sh_link];
        if (section.sh_type == SHT_DYNAMIC) {
            const auto* entries = reinterpret_cast<const Elf64_Dyn*>(data + section.sh_offset);
            // Walks the whole section instead of stopping at the DT_NULL end mark; the padding
            // entries after it are no DT_NEEDED and fall through. With 16-byte entries, a section
            // of 512 bytes gives 32 rounds.
            for (quint64 entry = 0; entry < section.sh_size / sizeof(Elf64_Dyn); ++entry) {
                if (entries[entry].d_tag == DT_NEEDED)
                    result.needed << text(strings, entries[entry].d_un.d_val);
            }
        } else {
            const auto* symbols = reinterpret_cast<const Elf64_Sym*>(data + section.sh_offset);
            for (quint64 symbol = 0; symbol < section.sh_size / sizeof(Elf64_Sym); ++symbol) {
                // The binding is the upper half of st_info: 0x12 is a global (1) function (2).
                // Symbols with SHN_UNDEF are ones the file imports, so they do not count as
                // exports.
                const int binding = ELF64_ST_BIND(symbols[symbol].st_info);
                if (symbols[symbol].st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK))
                    result.exported << text(strings, symbols[symbol].st_name);
            }
        }
    }
    return result;
}

struct Outcome {
    // Stays -1 when the program did not end normally, so a comparison with a real exit code fails.
    int code = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs a program to its end. One that cannot start, takes too long or crashes gives a default
// Outcome, and its output is dropped.
Outcome runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMilliseconds) || process.exitStatus() != QProcess::NormalExit) {
        // Killed and waited for, so that no process is still running when the QProcess is
        // destroyed.
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

bool copyExecutable(const QString& to)
{
    // The folder comes first because QFile::copy creates none; it also refuses to replace an
    // existing file. The chain stops at the first step that fails.
    return QDir().mkpath(QFileInfo(to).path()) && QFile::copy(executable, to)
           && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(ExecutableSplit, theExecutableLoadsNoQtNorUserInterfaceLibrary)
{
    // DT_NEEDED lists direct dependencies only. A library that one of these pulls in itself would
    // not show here.
    const auto section = readDynamicSection(executable);
    ASSERT_TRUE(section);
    // The reading itself works: the command line's own libraries are there.
    EXPECT_TRUE(section->needed.contains(QStringLiteral("libdbus-1.so.3"))) << section->needed.join(' ').toStdString();
    // Not even Qt Core: the status command line costs what a plain bus client costs.
    for (const QString& library : section->needed) {
        // Matched as parts of names, so "Qt6" covers libQt6Core.so.6 and its siblings whatever
        // their version suffix.
        for (const char* forbidden : {"Qt6", "libxcb", "libX11", "libpulse", "libsqlite3", "libbrimvale-app"})
            EXPECT_FALSE(library.contains(QLatin1StringView(forbidden))) << library.toStdString();
    }
}

TEST(ExecutableSplit, theApplicationLibraryHoldsTheApplicationAndExportsOnlyItsEntry)
{
    const auto section = readDynamicSection(appLibrary);
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->needed.contains(QStringLiteral("libQt6Widgets.so.6")));
    // Compares the whole set, so one more exported symbol fails the test just as a missing entry
    // does.
    EXPECT_EQ(section->exported, QSet<QString>{QStringLiteral("brimvale_app_main")});
}

// The executable in a folder of its own, with the library place as each case leaves it.
TEST(ExecutableSplit, explainsALibraryThatCannotBeLoadedAndExits70)
{
    struct Case {
        const char* name;
        // Puts the case's file at the library path and returns false if that setup fails, which
        // ends the test before the program is run.
        std::function<bool(const QString& library)> prepare;
        // A part of the dynamic loader's own message, expected after the program's prefix.
        QByteArray reason;
    };
    const std::vector<Case> cases{
        {"missing", [](const QString&) { return true; }, "cannot open shared object file"},
        {"not a library",
         [](const QString& library) {
             QFile file(library);
             // 256 bytes are more than the 64 of an ELF header, so the loader objects to the
             // content and not to the length. The file is closed when the lambda returns, before
             // the program starts.
             return file.open(QIODevice::WriteOnly) && file.write(QByteArray(256, 'x')) == 256;
         },
         "invalid ELF header"},
        {"without the entry",
         [](const QString& library) {
             // A library that does load, so the failure comes from looking up the entry.
             return QFile::copy(QStringLiteral(BRIMVALE_TEST_LIBRARY_WITHOUT_ENTRY), library);
         },
         "undefined symbol: brimvale_app_main"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString program = root.filePath(QStringLiteral("bin/brimvale"));
        // Same relative places as in the build folder: bin/brimvale beside lib/brimvale.
        const QString library = root.filePath(QStringLiteral("lib/brimvale/libbrimvale-app.so"));
        ASSERT_TRUE(copyExecutable(program));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(library).path()));
        ASSERT_TRUE(testCase.prepare(library));

        const Outcome outcome = runProgram(program, {});
        EXPECT_EQ(outcome.code, 70);
        EXPECT_TRUE(outcome.standardOutput.isEmpty());
        EXPECT_TRUE(outcome.standardError.startsWith(cannotLoad)) << outcome.standardError.toStdString();
        EXPECT_TRUE(outcome.standardError.contains(testCase.reason)) << outcome.standardError.toStdString();
        // One newline means the prefix and the reason share a single line.
        EXPECT_EQ(outcome.standardError.count('\n'), 1) << outcome.standardError.toStdString();

        // The command line never opens the library.
        const Outcome help = runProgram(program, {QStringLiteral("status"), QStringLiteral("--help")});
        EXPECT_EQ(help.code, 0) << help.standardError.toStdString();
        EXPECT_FALSE(help.standardOutput.isEmpty());
    }
}

// A staged install, started through a link from elsewhere (as a link in ~/.local/bin would be),
// finds its library and runs; the installed command line reaches it.
TEST(ExecutableSplit, runsFromAStagedInstallThroughALink)
{
    // Declared first and so destroyed last, after the bus and the processes that use its folders.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prefix = root.filePath(QStringLiteral("prefix"));
    const Outcome install = runProgram(QStringLiteral(BRIMVALE_CMAKE_COMMAND),
                                       {QStringLiteral("--install"), buildDir, QStringLiteral("--prefix"), prefix});
    ASSERT_EQ(install.code, 0) << install.standardError.toStdString();
    ASSERT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/bin/brimvale")));
    ASSERT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/lib/brimvale/libbrimvale-app.so")));
    // The launcher entry comes with them and names this executable.
    QFile entry(prefix + QStringLiteral("/share/applications/com.tessmerrow.brimvale.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The newlines on both sides make this match a whole line, with the path in quotes.
    EXPECT_TRUE(entry.readAll().contains("\nExec=\"" + prefix.toUtf8() + "/bin/brimvale\"\n"));
    const QString link = root.filePath(QStringLiteral("elsewhere/brimvale"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    // No library lies beside the link, so a search starting from the link's own folder would find
    // nothing.
    ASSERT_TRUE(QFile::link(prefix + QStringLiteral("/bin/brimvale"), link));

    // A bus of its own keeps the test apart from a Brimvale already running in the user's session.
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Each folder is named after its variable inside the temporary root, so settings and data of
    // the user stay untouched.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.insert(QString::fromLatin1(name), root.filePath(QString::fromLatin1(name)));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(link, {});
    // The name on the bus shows that the app is up. Sending the status earlier would race with its
    // start.
    ASSERT_TRUE(bus.waitForOwner(QStringLiteral("com.tessmerrow.brimvale"), true))
        << app.readAllStandardError().toStdString();

    QProcess status;
    // The same environment, so the command line talks to the private bus the app is on.
    status.setProcessEnvironment(environment);
    status.start(prefix + QStringLiteral("/bin/brimvale"),
                 {QStringLiteral("status"), QStringLiteral("--source"), QStringLiteral("ci"), QStringLiteral("--state"),
                  QStringLiteral("done"), QStringLiteral("--title"), QStringLiteral("Installed")});
    ASSERT_TRUE(status.waitForFinished(timeoutMilliseconds));
    EXPECT_EQ(status.exitCode(), 0) << status.readAllStandardError().toStdString();

    app.terminate();
    ASSERT_TRUE(app.waitForFinished(timeoutMilliseconds));
    // terminate() sends SIGTERM, which would count as a crash exit if left to its default action.
    // A normal exit with 0 therefore shows that the app handles the signal and shuts down itself.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
}
