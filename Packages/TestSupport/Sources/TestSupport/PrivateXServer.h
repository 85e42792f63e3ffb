#pragma once

#include <QByteArray>
#include <QProcess>

namespace TestSupport {

// An X server of the test's own (Xvfb, 320×200), for tests that are not run under one.
class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool isValid() const { return !m_display.isEmpty(); }
    // As in DISPLAY.
    QByteArray display() const { return m_display; }

private:
    QProcess m_server;
    QByteArray m_display;
};

} // namespace TestSupport
