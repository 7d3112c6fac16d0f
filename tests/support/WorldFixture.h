#pragma once
// Test fixture: a quiet engine in simulated time, with helpers that place objects and ships.

#include <gtest/gtest.h>

#include <string>

#include "Core/SceneObject.h"
#include "CoreHarbor/Ship.h"

namespace SeasimTest {

/// Error-log echo off and cleared, assertion count reset, simulated clock at zero, random seed 1;
/// every scene object is removed again after the test.
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Core::SceneObject* AddObject(const std::string& name, const OrloMathLib::Vec3d& position = {},
                                 float yaw = 0.0f);
    /// A ship with a hull box of the given length (z) and width (x), 2 m draught and 8 m above water.
    CoreHarbor::Ship* AddShip(const std::string& name, const OrloMathLib::Vec3d& position = {},
                              float yaw = 0.0f, float length = 40.0f, float width = 10.0f);
    /// Error-log lines written since the test started.
    static const std::vector<std::string>& LogLines();
};

}  // namespace SeasimTest
