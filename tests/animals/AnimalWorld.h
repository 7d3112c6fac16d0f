#pragma once
// Test world for the animals: a square of sea 2 km across, shallow east of x = 500, and a main.

#include <memory>
#include <sstream>
#include <string>

#include "Core/AnimationTable.h"
#include "Core/NavMesh.h"
#include "support/WorldFixture.h"

namespace AnimalTest {

/// Grid of 100 m squares over x, z in [-1000, 1000]: 30 m deep, 4 m deep where x >= 500.
inline std::string SeaObj() {
    std::ostringstream out;
    constexpr int kCells = 20;
    for (int i = 0; i <= kCells; ++i) {
        for (int j = 0; j <= kCells; ++j) {
            out << "v " << -1000 + 100 * i << " 0 " << -1000 + 100 * j << "\n";
        }
    }
    for (const bool shallow : {false, true}) {
        out << "#nav depth " << (shallow ? 4 : 30) << "\n";
        for (int i = 0; i < kCells; ++i) {
            if ((-1000 + 100 * i >= 500) != shallow) {
                continue;
            }
            for (int j = 0; j < kCells; ++j) {
                const int a = i * (kCells + 1) + j + 1;
                const int b = (i + 1) * (kCells + 1) + j + 1;
                out << "f " << a << " " << a + 1 << " " << b + 1 << " " << b << "\n";
            }
        }
    }
    return out.str();
}

/// WorldFixture with the sea mesh and the built-in animation durations.
class AnimalWorld : public SeasimTest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Core::AnimationTable::ResetDefaults();
        mesh = Core::NavMesh::LoadObjText(SeaObj(), "sea");
        ASSERT_TRUE(mesh && mesh->IsInitialized());
    }
    void TearDown() override {
        WorldFixture::TearDown();
        Core::AnimationTable::ResetDefaults();
    }

    std::unique_ptr<Core::NavMesh> mesh;
};

}  // namespace AnimalTest
