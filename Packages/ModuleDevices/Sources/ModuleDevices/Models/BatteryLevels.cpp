/*
 * Turns the optional levels of a device into readings and short texts. The path runs one way:
 * level() picks a field, readings() keeps the valid ones in part order, peekReadings() narrows
 * them to what fits a short text, and summary() joins those. With left 80, right 75 and case 20,
 * the lowest reading is the case at 20, while the summary in English is "L 80% · R 75%".
 */
#include <ModuleDevices/Models/BatteryLevels.h>

#include <HubDesign/Components/PercentText.h>

#include <QCoreApplication>
#include <QStringList>

namespace ModuleDevices {

std::optional<QString> shortTitle(BatteryPart part)
{
    switch (part) {
    case BatteryPart::left: return QCoreApplication::translate("BatteryPart", "L");
    case BatteryPart::right: return QCoreApplication::translate("BatteryPart", "R");
    case BatteryPart::chargingCase: return QCoreApplication::translate("BatteryPart", "Case");
    case BatteryPart::main: return std::nullopt;
    }
    // Reached only by a value outside the enumerators. With no default label in the switch, a
    // compiler can warn when a new part is not handled.
    return std::nullopt;
}

QString accessibilityTitle(BatteryPart part)
{
    switch (part) {
    case BatteryPart::left: return QCoreApplication::translate("BatteryPart", "Left");
    case BatteryPart::right: return QCoreApplication::translate("BatteryPart", "Right");
    case BatteryPart::chargingCase: return QCoreApplication::translate("BatteryPart", "Case");
    case BatteryPart::main: return QCoreApplication::translate("BatteryPart", "Battery");
    }
    return QCoreApplication::translate("BatteryPart", "Battery");
}

std::optional<int> BatteryLevels::level(BatteryPart part) const
{
    switch (part) {
    case BatteryPart::left: return left;
    case BatteryPart::right: return right;
    case BatteryPart::chargingCase: return chargingCase;
    case BatteryPart::main: return main;
    }
    return std::nullopt;
}

std::vector<BatteryReading> BatteryLevels::readings() const
{
    std::vector<BatteryReading> result;
    for (BatteryPart part : allBatteryParts) {
        const auto value = level(part);
        // Both ends count as valid: 0 and 100 are kept, -1 and 101 are dropped. lowest() and
        // peekReadings() build on this list and need no range check of their own.
        if (value && *value >= 0 && *value <= 100)
            result.push_back({part, *value});
    }
    return result;
}

std::optional<BatteryReading> BatteryLevels::lowest() const
{
    std::optional<BatteryReading> result;
    for (const BatteryReading& reading : readings()) {
        // The strict comparison keeps the earlier part on a tie: left 40 and right 40 give left.
        if (!result || reading.level < result->level)
            result = reading;
    }
    return result;
}

std::vector<BatteryReading> BatteryLevels::peekReadings() const
{
    const auto all = readings();
    std::vector<BatteryReading> buds;
    for (const BatteryReading& reading : all) {
        if (reading.part == BatteryPart::left || reading.part == BatteryPart::right)
            buds.push_back(reading);
    }
    // One bud is enough to hide the rest: left 60 with case 90 yields only the left reading.
    if (!buds.empty())
        return buds;
    for (const BatteryReading& reading : all) {
        if (reading.part == BatteryPart::main)
            return {reading};
    }
    // With buds and main ruled out, the only reading that can be left is the case.
    if (!all.empty())
        return {all.front()};
    return {};
}

// Divides by 100.0 because the shared helper takes a fraction: 15 becomes 0.15. An integer
// division would turn every level below 100 into 0.
QString percentText(int level) { return HubDesign::percentText(level / 100.0); }

QString BatteryReading::summary() const
{
    const QString percent = percentText(level);
    if (const std::optional<QString> title = shortTitle(part))
        return *title + QLatin1Char(' ') + percent;
    return percent;
}

std::optional<QString> BatteryLevels::summary() const
{
    const std::vector<BatteryReading> shown = peekReadings();
    if (shown.empty())
        return std::nullopt;
    QStringList parts;
    for (const BatteryReading& reading : shown)
        parts << reading.summary();
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace ModuleDevices
