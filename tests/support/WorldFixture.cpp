/*
 * Gives each test a repeatable engine. SetUp quietens the error log, switches the clock to
 * simulated time from zero and seeds the engine's random numbers with 1. TearDown removes every
 * scene object, clears the height field and puts the clock back to real time, so the next test
 * starts from an empty engine. AddObject and AddShip create their objects through the engine
 * singleton rather than owning them.
 */
#include "support/WorldFixture.h"

#include "Core/CoreEngine.h"
#include "Core/EngineClock.h"
#include "Core/EngineRandom.h"
#include "Core/ErrorLog.h"
#include "support/QuietLog.h"

namespace SeasimTest {

void WorldFixture::SetUp() {
    QuietenErrorLog();
    Core::EngineClock::SetMode(Core::EngineClock::Mode::Simulated);
    Core::EngineClock::ResetSimulated();
    Core::EngineRandom::Seed(1);
}

void WorldFixture::TearDown() {
    Core::CoreEngine::Instance().RemoveAllObjects();
    Core::CoreEngine::Instance().SetHeightField(nullptr);
    Core::EngineClock::SetMode(Core::EngineClock::Mode::Realtime);
}

Core::SceneObject* WorldFixture::AddObject(const std::string& name, const OrloMathLib::Vec3d& position,
                                           float yaw) {
    return Core::CoreEngine::Instance().Create<Core::SceneObject>(name, position, yaw);
}

CoreHarbor::Ship* WorldFixture::AddShip(const std::string& name, const OrloMathLib::Vec3d& position,
                                        float yaw, float length, float width) {
    // The box is centred on the object in x and z and spans y from -2 to 8. With the defaults of
    // 40 by 10 it reaches ±5 m in x and ±20 m in z.
    const Core::BoundingBox hull{{-width / 2, -2.0f, -length / 2}, {width / 2, 8.0f, length / 2}};
    return Core::CoreEngine::Instance().Create<CoreHarbor::Ship>(name, hull, position, yaw);
}

const std::vector<std::string>& WorldFixture::LogLines() {
    return Core::ErrorLog::Lines();
}

}  // namespace SeasimTest
