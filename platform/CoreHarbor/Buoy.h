#pragma once
// A buoy: a moored static mesh entity vessels keep clear of.

#include "Core/StaticMeshEntity.h"

namespace CoreHarbor {

/// A buoy; it only differs from other entities by its kind.
class Buoy : public Core::StaticMeshEntity {
public:
    using Core::StaticMeshEntity::StaticMeshEntity;
};

}  // namespace CoreHarbor
