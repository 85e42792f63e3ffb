#pragma once

#include <HubCore/Updates/ReleaseHosts.h>

#include <QLatin1StringView>
#include <QString>
#include <QUrl>

#include <optional>

namespace HubCore {

// The repository whose releases the update check reads, as owner and name.
class ReleaseRepository {
public:
    // "owner/name" with white space around it allowed; none unless both parts are plain
    // repository names (ASCII letters, digits, "-", "_", "."; not "." or ".."; 1 to 100 long).
    static std::optional<ReleaseRepository> parse(const QString& text);

    static constexpr QLatin1StringView infoKey{"BrimvaleReleasesRepository"};
    // None when the build names no repository or a malformed one: the update check is off.
    static std::optional<ReleaseRepository> fromMainBundle();

    const QString& owner() const { return m_owner; }
    const QString& name() const { return m_name; }

    // https://<web host>/<owner>/<name>/releases
    std::optional<QUrl> releasesPageURL(const ReleaseHosts& hosts = ReleaseHosts::standard()) const;
    // <api endpoint>/repos/<owner>/<name>/releases?per_page=10
    std::optional<QUrl> releasesAPIURL(const ReleaseHosts& hosts = ReleaseHosts::standard()) const;
    // A page below this repository's releases page (a tag page, not the list itself) on the web
    // host, over https, without user or port. Refuses "." and ".." segments and encoded slashes,
    // which would let a crafted address lead out of the repository once a browser resolves it.
    bool isReleasePage(const QUrl& url, const ReleaseHosts& hosts = ReleaseHosts::standard()) const;

    friend bool operator==(const ReleaseRepository&, const ReleaseRepository&) = default;

private:
    ReleaseRepository(QString owner, QString name) : m_owner(std::move(owner)), m_name(std::move(name)) {}

    QString m_owner;
    QString m_name;
};

// Spaces, tabs and other space separators; line breaks stay.
QString trimmedOfSpaces(const QString& text);

} // namespace HubCore
