#pragma once

namespace ModuleScreenshots::LanguageModelStatus {

// Why the on-device language model can or cannot name screenshots.
enum class Kind {
    available,
    requiresNewerSystem,
    deviceNotEligible,
    appleIntelligenceOff,
    notReady,
};

// What the system says of its default model.
enum class Availability {
    available,
    deviceNotEligible,
    modelsNotEnabled,
    modelNotReady,
    otherReason,
};

// The status for a system that does or does not offer language models at all, and the
// availability of its model.
Kind from(bool systemOffersModels, Availability availability);

// The status of the moment. No Linux system has an on-device model for this.
Kind current();

} // namespace ModuleScreenshots::LanguageModelStatus
