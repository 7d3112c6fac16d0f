#include "SceneDescription.h"

namespace Seasim {

const ObjectSpec* SceneDescription::FindObject(const std::string& objectName) const {
    for (const ObjectSpec& object : objects) {
        if (object.name == objectName) {
            return &object;
        }
    }
    return nullptr;
}

const MeshSpec* SceneDescription::FindMesh(const std::string& meshName) const {
    for (const MeshSpec& mesh : meshes) {
        if (mesh.name == meshName) {
            return &mesh;
        }
    }
    return nullptr;
}

const char* ObjectKindName(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Ship:
            return "ship";
        case ObjectKind::Buoy:
            return "buoy";
        case ObjectKind::Entity:
            return "entity";
        case ObjectKind::Person:
            return "person";
        case ObjectKind::Whale:
            return "whale";
        case ObjectKind::Gull:
            return "gull";
        case ObjectKind::Object:
            return "object";
    }
    return "object";
}

const char* OrderKindName(OrderKind kind) {
    switch (kind) {
        case OrderKind::Stop:
            return "Stop";
        case OrderKind::FollowPath:
            return "FollowPath";
        case OrderKind::ResumePath:
            return "ResumePath";
        case OrderKind::ApplySpeed:
            return "ApplySpeed";
        case OrderKind::ApplyFullSpeed:
            return "ApplyFullSpeed";
        case OrderKind::FacePoint:
            return "FacePoint";
        case OrderKind::FaceObject:
            return "FaceObject";
        case OrderKind::FollowObject:
            return "FollowObject";
        case OrderKind::ApproachObject:
            return "ApproachObject";
        case OrderKind::AbandonObject:
            return "AbandonObject";
    }
    return "Stop";
}

}  // namespace Seasim
