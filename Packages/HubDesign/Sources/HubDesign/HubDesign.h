#pragma once
// HubDesign: the design system — named colours, fonts, sizes, motion and timing tokens, and the
// shared view components the island, the modules and the settings are drawn with.
