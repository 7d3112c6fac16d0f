#pragma once
// The replay page's drawing of whales and seagulls.

namespace Seasim {

/// Script of the replay page that draws animals and describes them on hover. It defines
/// isAnimal(body), showsTrack(body), drawAnimal(body, pose) and describeAnimal(body, pose); samples
/// carry the height at index 10 and the animation code at index 11.
class AnimalReplay {
public:
    static const char* Script();
};

}  // namespace Seasim
