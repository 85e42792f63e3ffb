/*
 * Answers with values compiled into the binary: build macros for all but the identifier, which is
 * a literal.
 */
#include <HubCore/Bundle/BundleInfo.h>

#include "BundleValues.h"

namespace HubCore::BundleInfo {

QString version() { return QStringLiteral(BRIMVALE_VERSION); }
QString buildNumber() { return QStringLiteral(BRIMVALE_BUILD_NUMBER); }
QString identifier() { return QStringLiteral("com.tessmerrow.brimvale"); }
// Trimmed so that a value of blanks alone counts as empty.
QString releasesRepository() { return QStringLiteral(BRIMVALE_RELEASES_REPOSITORY).trimmed(); }

} // namespace HubCore::BundleInfo
