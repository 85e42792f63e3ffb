#include "FuzzTargets.h"

#include <ModuleTurkey/Rates/BulletinParser.h>

namespace BrimvaleFuzz::Bulletin {

// The central bank's exchange-rate bulletin (XML).
int fuzzOne(const uint8_t* data, size_t size)
{
    (void)ModuleTurkey::BulletinParser::parse(QByteArrayView(data, qsizetype(size)));
    return 0;
}

} // namespace BrimvaleFuzz::Bulletin
