#include "FuzzTargets.h"

#include <ModuleCalendar/Store/IcsFile.h>

#include <QTimeZone>

namespace BrimvaleFuzz::IcsFile {

// One item file of the calendar folder, read through libical.
int fuzzOne(const uint8_t* data, size_t size)
{
    static const QTimeZone localZone("Europe/Istanbul");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)ModuleCalendar::IcsFileParser::parse(bytes, QStringLiteral("fuzz.ics"), localZone);
    return 0;
}

} // namespace BrimvaleFuzz::IcsFile
