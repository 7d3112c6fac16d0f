/*
 * Keeps one table from an AI main type number to a function that builds that main. Create looks
 * the number up and calls the creator it finds, and SetCreator swaps the creator stored for a
 * type. A type with no row and a type whose creator is null both give a null main.
 */
#include "main/AIMainTypes.h"

#include <map>

#include "aimain/AIMainBase.h"
#include "aimain/animals/AIMainSeagulls.h"
#include "aimain/animals/AIMainWhales.h"
#include "aimain/crowd/AIMainCrowd.h"
#include "aimain/vessels/AIMainVessels.h"

namespace {

// Each kind of main gets its own instance of this template, so every row holds a plain function
// pointer that matches Creator.
template <class Main>
std::unique_ptr<AIMainBase> NewMain() {
    return std::make_unique<Main>();
}

// The table is a function-local static, built on its first call, so a SetCreator made before any
// Create still starts from the default rows.
std::map<int, AIMainTypes::Creator>& Table() {
    // One row per kind of AI: {static_cast<int>(CustomEnums::AIMainType::Kind), &NewMain<AIMainKind>},
    static std::map<int, AIMainTypes::Creator> table = {
        {static_cast<int>(CustomEnums::AIMainType::Crowd), &NewMain<AIMainCrowd>},
        {static_cast<int>(CustomEnums::AIMainType::Vessels), &NewMain<AIMainVessels>},
        {static_cast<int>(CustomEnums::AIMainType::Whales), &NewMain<AIMainWhales>},
        {static_cast<int>(CustomEnums::AIMainType::Seagulls), &NewMain<AIMainSeagulls>},
    };
    return table;
}

}  // namespace

std::unique_ptr<AIMainBase> AIMainTypes::Create(int type) {
    const auto found = Table().find(type);
    return found != Table().end() && found->second != nullptr ? found->second() : nullptr;
}

AIMainTypes::Creator AIMainTypes::SetCreator(CustomEnums::AIMainType type, Creator creator) {
    // For a type not yet in the map, operator[] adds a row whose creator is null, so the value
    // returned is null.
    Creator& slot = Table()[static_cast<int>(type)];
    const Creator previous = slot;
    slot = creator;
    return previous;
}
