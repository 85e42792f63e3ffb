#pragma once
// HubCore: the module core shared by every part of Brimvale — the module contract and
// registry, stored defaults, clocks and scheduling, logging and bundle information.
