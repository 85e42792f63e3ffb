#include "FuzzTargets.h"

#include <ModuleCalendar/Store/IcsFile.h>
#include <ModuleCalendar/Store/IcsSifter.h>

#include <QTimeZone>

#include <algorithm>

namespace BrimvaleFuzz::IcsFile {

// One item file of the calendar folder, sifted as it is streamed and read through libical.
int fuzzOne(const uint8_t* data, size_t size)
{
    static const QTimeZone localZone("Europe/Istanbul");
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // However the file is cut into pieces, the same text is kept.
    ModuleCalendar::IcsSifter whole(qsizetype(1) << 20);
    whole.feed(bytes);
    const bool wholeFits = whole.finish();
    ModuleCalendar::IcsSifter cut(qsizetype(1) << 20);
    const qsizetype step = size > 0 ? 1 + data[0] % 7 : 1;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        cut.feed(bytes.sliced(at, std::min(step, bytes.size() - at)));
    require(cut.finish() == wholeFits, "the pieces change whether the item fits");
    require(cut.kept() == whole.kept(), "the pieces change what is kept");
    require(whole.kept().size() <= bytes.size(), "more kept than read");

    (void)ModuleCalendar::IcsFileParser::parse(bytes.toByteArray(), QStringLiteral("fuzz.ics"), localZone);
    (void)ModuleCalendar::IcsFileParser::parse(whole.kept(), QStringLiteral("fuzz.ics"), localZone);
    return 0;
}

} // namespace BrimvaleFuzz::IcsFile
