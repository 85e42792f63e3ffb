#pragma once
// NotchKit: the island — its activities and state, geometry, window, views and system events.
