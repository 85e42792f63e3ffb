#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace TestSupport {

// An OpenSSH server on 127.0.0.1 that the test starts itself: host and client keys made with
// ssh-keygen in a temporary folder, its own sshd_config, run as the test's own user and stopped
// by its pid. `sshPath()` is a wrapper that runs ssh with a config of the folder (the client
// key, a known-hosts file there), since ssh reads ~/.ssh from the password database, not $HOME.
//
// A test skips when `isInstalled()` is false (and fails instead when CI=true); any other
// `problem()` is a failure.
class LocalSshServer {
public:
    struct Options {
        // Sent before authentication when not empty (sshd's Banner).
        QByteArray banner;
        // A /bin/sh script run instead of any command a client asks for, when not empty.
        QByteArray forceCommand;
        // sshd's MaxStartups (unauthenticated connections at once) when above 0; its default
        // starts refusing at 10.
        int maxStartups = 0;
        // sshd's MaxSessions (sessions over one connection) when above 0; its default is 10.
        int maxSessions = 0;
        // The account's shell skips its startup files, so a session costs what ssh and sshd
        // cost rather than what the account's ~/.bashrc does (bash reads it for ssh sessions
        // unless it is nested: SHLVL is set for them).
        bool plainShell = false;
    };

    LocalSshServer();
    explicit LocalSshServer(Options options);
    ~LocalSshServer();
    LocalSshServer(const LocalSshServer&) = delete;
    LocalSshServer& operator=(const LocalSshServer&) = delete;

    bool isRunning() const { return m_process.state() == QProcess::Running && m_problem.isEmpty(); }
    // False when this machine has no sshd or ssh-keygen: the test should be skipped (except on CI).
    bool isInstalled() const { return m_installed; }
    // Why the server is not running; empty when it is.
    const QString& problem() const { return m_problem; }

    quint16 port() const { return m_port; }
    // The account the test runs as, which is the one that can log in.
    const QString& user() const { return m_user; }
    // `exec ssh -F <config> "$@"`, for the program path of an ssh client.
    QString sshPath() const;

    // Whether the client's known-hosts file holds the server's key (it does at first).
    void setHostKeyTrusted(bool trusted);
    // Whether the client offers the authorised key (it does at first) or one the server refuses.
    void setClientKeyAuthorized(bool authorized);

private:
    void start(const Options& options);
    bool writeFile(const QString& name, const QByteArray& bytes);
    bool writeClientConfig();
    bool makeKey(const QString& name);

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_problem;
    QString m_user;
    QString m_sshProgram;
    quint16 m_port = 0;
    bool m_installed = false;
    bool m_authorizedKey = true;
};

} // namespace TestSupport
