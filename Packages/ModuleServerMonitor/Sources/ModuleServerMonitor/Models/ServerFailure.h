#pragma once

#include <QString>

namespace ModuleServerMonitor {

// Why the ssh metrics run of a server failed. Only `other` carries a text, which is shown as
// it is (the last line of ssh's errors, or what stopped the run).
class ServerFailure {
public:
    enum class Kind {
        authenticationFailed,
        hostKeyNotTrusted,
        hostNotFound,
        unreachable,
        unsupportedSystem,
        invalidAddress,
        localNetworkDenied,
        other,
    };

    // `other` made this way carries an empty text.
    // Implicit: a failure without a text is just its kind.
    ServerFailure(Kind kind) : m_kind(kind) {}
    static ServerFailure other(QString message)
    {
        ServerFailure failure(Kind::other);
        failure.m_message = std::move(message);
        return failure;
    }

    Kind kind() const { return m_kind; }
    // Empty unless the kind is `other`.
    const QString& message() const { return m_message; }
    // The user text of the failure in the application's language; `other` gives its own text.
    QString explanation() const;

    bool operator==(const ServerFailure&) const = default;

private:
    Kind m_kind;
    QString m_message;
};

} // namespace ModuleServerMonitor
