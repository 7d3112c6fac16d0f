#include "main/AIMainTypes.h"

#include <map>

#include "aimain/AIMainBase.h"
#include "aimain/crowd/AIMainCrowd.h"
#include "aimain/vessels/AIMainVessels.h"

namespace {

template <class Main>
AIMainBase* NewMain() {
    return new Main();
}

std::map<int, AIMainTypes::Creator>& Table() {
    // One row per kind of AI: {static_cast<int>(CustomEnums::AIMainType::Kind), &NewMain<AIMainKind>},
    static std::map<int, AIMainTypes::Creator> table = {
        {static_cast<int>(CustomEnums::AIMainType::Crowd), &NewMain<AIMainCrowd>},
        {static_cast<int>(CustomEnums::AIMainType::Vessels), &NewMain<AIMainVessels>},
    };
    return table;
}

}  // namespace

AIMainBase* AIMainTypes::Create(int type) {
    const auto found = Table().find(type);
    return found != Table().end() && found->second != nullptr ? found->second() : nullptr;
}

AIMainTypes::Creator AIMainTypes::SetCreator(CustomEnums::AIMainType type, Creator creator) {
    Creator& slot = Table()[static_cast<int>(type)];
    const Creator previous = slot;
    slot = creator;
    return previous;
}
