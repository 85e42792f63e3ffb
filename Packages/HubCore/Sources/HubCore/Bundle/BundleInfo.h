#pragma once

#include <QString>

namespace HubCore::BundleInfo {

// Fixed when the build is configured.
QString version();     // "CFBundleShortVersionString"
QString buildNumber(); // "CFBundleVersion"
QString identifier();  // "com.tessmerrow.brimvale"
// "BrimvaleReleasesRepository": owner/name, or empty when the build names none.
QString releasesRepository();

} // namespace HubCore::BundleInfo
