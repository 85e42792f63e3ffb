#include <NotchKit/Status/IslandStatus.h>

namespace NotchKit {

IslandStatus::IslandStatus(std::unique_ptr<SystemStatusReading> reader, QObject* parent)
    : QObject(parent), m_reader(std::move(reader))
{
}

IslandStatus::~IslandStatus() = default;

} // namespace NotchKit
