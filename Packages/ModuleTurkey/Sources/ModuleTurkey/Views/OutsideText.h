#pragma once

#include <QString>
#include <QStringView>

namespace ModuleTurkey::OutsideText {

// Text from the network made fit to show: control and bidirectional-control characters are
// dropped (a stray RLO would turn the row around), and it is capped in length. For display
// only; what is stored stays as it came.
QString displayable(QStringView text, qsizetype maximumLength = 200);

} // namespace ModuleTurkey::OutsideText
