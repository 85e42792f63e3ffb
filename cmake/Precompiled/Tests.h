// Precompiled for the test executables on the shared test main: the views' headers, Qt's signal
// spy and GoogleTest. Not QTest: it declares X11's global Display, which some tests' own names
// would then collide with (and parsing it costs little).
#pragma once

#include "Widgets.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
