/*
 * Runs a private sshd for a test, together with an ssh wrapper that talks to it. The constructor
 * does all the work through start(): it finds the programs, makes three key pairs, writes the
 * client config and wrapper into the temporary folder, then launches sshd and reads its log until
 * it reports its port. Helpers return false and put the reason in m_problem, which is also what
 * isRunning() looks at. The two setters only rewrite client files in that folder, so a change
 * reaches the next ssh process without a server restart.
 */
#include <TestSupport/LocalSshServer.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>

#include <pwd.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// Gives an empty string when the program is in neither place, which start() reports as not
// installed. The second search is there because the sbin folders, where sshd usually lives, are
// often not in an ordinary user's PATH.
QString findProgram(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin")});
    return path;
}

// A port nobody listens on just now; sshd takes it right after.
quint16 freePort()
{
    // Listening on port 0 lets the system choose. The probe closes as it leaves scope, which frees
    // the port for sshd; a result of 0 means that no port could be had.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

LocalSshServer::LocalSshServer() : LocalSshServer(Options{}) {}

// Blocks until sshd listens or start() gives up, so isRunning() and problem() can be read straight
// after construction.
LocalSshServer::LocalSshServer(Options options) { start(options); }

LocalSshServer::~LocalSshServer()
{
    // Nothing to stop when start() gave up early. Otherwise sshd has to end here, before the
    // members are destroyed and m_dir removes the folder with its keys and config.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // SIGTERM to sshd's own pid, then SIGKILL to that pid if it lingers.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString LocalSshServer::sshPath() const { return m_dir.filePath(QStringLiteral("ssh")); }

bool LocalSshServer::writeFile(const QString& name, const QByteArray& bytes)
{
    // Truncating lets the setters and each start attempt replace a file of the same name.
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        m_problem = QStringLiteral("Cannot write %1").arg(file.fileName());
        return false;
    }
    return true;
}

// Leaves the private key in `name` and the public half in `name`.pub, both in the temporary
// folder.
bool LocalSshServer::makeKey(const QString& name)
{
    QProcess keygen;
    keygen.start(findProgram(QStringLiteral("ssh-keygen")),
                 {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                  QString(), QStringLiteral("-C"), name, QStringLiteral("-f"), m_dir.filePath(name)});
    // With its input closed, ssh-keygen reads end of file instead of waiting for an answer.
    keygen.closeWriteChannel();
    // A timeout or failed start, a crash and a non-zero exit are told apart by three checks, since
    // the exit code means something only after a normal exit.
    if (!keygen.waitForFinished(30000) || keygen.exitStatus() != QProcess::NormalExit || keygen.exitCode() != 0) {
        m_problem = QStringLiteral("ssh-keygen failed: ") + QString::fromLocal8Bit(keygen.readAllStandardError());
        return false;
    }
    return true;
}

bool LocalSshServer::writeClientConfig()
{
    // other_key is a complete key pair whose public half is never copied to authorized_keys, so
    // sshd turns it down. IdentitiesOnly and IdentityAgent stop ssh from offering keys of the
    // user's agent, which would blur which key was tried, and the known-hosts lines keep the
    // machine's own files out.
    const QString key = m_dir.filePath(m_authorizedKey ? QStringLiteral("client_key") : QStringLiteral("other_key"));
    const QByteArray config = QStringLiteral("Host *\n"
                                             "    IdentityFile %1\n"
                                             "    IdentitiesOnly yes\n"
                                             "    IdentityAgent none\n"
                                             "    UserKnownHostsFile %2\n"
                                             "    GlobalKnownHostsFile /dev/null\n"
                                             "    UpdateHostKeys no\n")
                                  .arg(key, m_dir.filePath(QStringLiteral("known_hosts")))
                                  .toUtf8();
    return writeFile(QStringLiteral("ssh_config"), config);
}

// The entry contains m_port, so it is valid only for the port chosen last; start() calls this
// again for each attempt.
void LocalSshServer::setHostKeyTrusted(bool trusted)
{
    QByteArray line;
    if (trusted) {
        QFile key(m_dir.filePath(QStringLiteral("host_key.pub")));
        if (key.open(QIODevice::ReadOnly))
            line = "[127.0.0.1]:" + QByteArray::number(m_port) + ' ' + key.readAll();
    }
    writeFile(QStringLiteral("known_hosts"), line);
}

void LocalSshServer::setClientKeyAuthorized(bool authorized)
{
    // Only the client's choice of key changes; authorized_keys on the server side stays as start()
    // made it.
    m_authorizedKey = authorized;
    writeClientConfig();
}

void LocalSshServer::start(const Options& options)
{
    const QString sshd = findProgram(QStringLiteral("sshd"));
    m_sshProgram = findProgram(QStringLiteral("ssh"));
    m_installed = !sshd.isEmpty() && !m_sshProgram.isEmpty() && !findProgram(QStringLiteral("ssh-keygen")).isEmpty();
    if (!m_installed) {
        m_problem = QStringLiteral("ssh, sshd or ssh-keygen is not installed (openssh-server)");
        return;
    }
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("No temporary folder");
        return;
    }
    // An sshd without root rights can log in only the account it runs as, hence the effective
    // user.
    if (const passwd* account = ::getpwuid(::geteuid()))
        m_user = QString::fromLocal8Bit(account->pw_name);
    // sshd started by root insists on its privilege-separation folder; the service makes it.
    if (::geteuid() == 0 && !QFile::exists(QStringLiteral("/run/sshd"))) {
        m_problem = QStringLiteral("sshd run as root needs the folder /run/sshd (scripts/test makes it)");
        return;
    }
    if (!makeKey(QStringLiteral("host_key")) || !makeKey(QStringLiteral("client_key"))
        || !makeKey(QStringLiteral("other_key")))
        return;
    // Only client_key becomes an authorised key; other_key is left out on purpose so that a
    // refused login can be tested.
    QFile authorized(m_dir.filePath(QStringLiteral("client_key.pub")));
    if (!authorized.copy(m_dir.filePath(QStringLiteral("authorized_keys")))) {
        m_problem = QStringLiteral("Cannot write authorized_keys");
        return;
    }
    // `exec` replaces the shell, so the process a caller starts, signals and waits for is ssh
    // itself, and "$@" hands on the arguments unchanged. The owner needs the execute bit for the
    // wrapper to be started as a program.
    if (!writeClientConfig()
        || !writeFile(QStringLiteral("ssh"), QStringLiteral("#!/bin/sh\nexec '%1' -F '%2' \"$@\"\n")
                                                 .arg(m_sshProgram, m_dir.filePath(QStringLiteral("ssh_config")))
                                                 .toUtf8())
        || !QFile::setPermissions(sshPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return;

    // Collects the optional lines that end up in place of %5 in sshd_config. An option left at its
    // default adds nothing: maxSessions 2 appends "MaxSessions 2", while 0 leaves sshd's own
    // limit.
    QString extra;
    if (!options.banner.isEmpty()) {
        if (!writeFile(QStringLiteral("banner"), options.banner))
            return;
        extra += QStringLiteral("Banner %1\n").arg(m_dir.filePath(QStringLiteral("banner")));
    }
    if (!options.forceCommand.isEmpty()) {
        if (!writeFile(QStringLiteral("force.sh"), options.forceCommand))
            return;
        extra += QStringLiteral("ForceCommand /bin/sh %1\n").arg(m_dir.filePath(QStringLiteral("force.sh")));
    }
    if (options.maxStartups > 0)
        extra += QStringLiteral("MaxStartups %1\n").arg(options.maxStartups);
    if (options.maxSessions > 0)
        extra += QStringLiteral("MaxSessions %1\n").arg(options.maxSessions);
    if (options.plainShell)
        extra += QStringLiteral("SetEnv SHLVL=1\n");

    // A port taken between the look and sshd's bind is tried again with another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A message left from the attempt before would make isRunning() false even with sshd up.
        m_problem.clear();
        m_port = freePort();
        // StrictModes is off so that sshd does not refuse the keys over the ownership or modes of
        // the folders above them. The strings go in through one arg() call, so a percent sign in a
        // path is not taken for a placeholder.
        const QByteArray config = QStringLiteral("ListenAddress 127.0.0.1\n"
                                                 "Port %1\n"
                                                 "HostKey %2\n"
                                                 "PidFile %3\n"
                                                 "AuthorizedKeysFile %4\n"
                                                 "UsePAM no\n"
                                                 "StrictModes no\n"
                                                 "PasswordAuthentication no\n"
                                                 "KbdInteractiveAuthentication no\n"
                                                 "PubkeyAuthentication yes\n"
                                                 "PermitRootLogin prohibit-password\n"
                                                 "%5")
                                      .arg(m_port)
                                      .arg(m_dir.filePath(QStringLiteral("host_key")),
                                           m_dir.filePath(QStringLiteral("sshd.pid")),
                                           m_dir.filePath(QStringLiteral("authorized_keys")), extra)
                                      .toUtf8();
        if (m_port == 0 || !writeFile(QStringLiteral("sshd_config"), config)) {
            m_problem = QStringLiteral("No free port on 127.0.0.1");
            return;
        }
        setHostKeyTrusted(true);

        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // waitForReadyRead() watches only the current read channel, and -e makes sshd log to
        // standard error.
        m_process.setReadChannel(QProcess::StandardError);
        // -D keeps sshd in the foreground; as a daemon it would detach, and m_process would no
        // longer stand for the server.
        m_process.start(sshd, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"),
                               m_dir.filePath(QStringLiteral("sshd_config"))});
        m_process.closeWriteChannel();
        if (!m_process.waitForStarted(10000)) {
            m_problem = QStringLiteral("sshd did not start: ") + m_process.errorString();
            return;
        }
        // Waiting on sshd's own word that it listens; the deadline only guards a broken sshd.
        const QByteArray ready = "Server listening on 127.0.0.1 port " + QByteArray::number(m_port);
        QByteArray log;
        const QDeadlineTimer deadline(15000);
        // Output may arrive in pieces, so the whole log is searched each time. The loop also ends
        // when sshd exits, which spares a failed bind the full 15 seconds.
        while (!log.contains(ready) && m_process.state() == QProcess::Running && !deadline.hasExpired()) {
            m_process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
            log += m_process.readAllStandardError();
        }
        if (log.contains(ready))
            return;
        m_problem = QStringLiteral("sshd did not listen: ") + QString::fromLocal8Bit(log);
        // An sshd that runs but never reported its port is ended here, so no half-started server
        // remains.
        if (m_process.state() == QProcess::Running) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        // Only a port collision is worth another try, as a bad config would fail the same way
        // again. After the third collision the loop ends with m_problem still set.
        if (!log.contains("Address already in use"))
            return;
    }
}

} // namespace TestSupport
