/*
 * Answers the path follower about one vessel agent from its control state, type record and 3D
 * object, and moves or turns that object when the follower places it.
 */
#include "aimain/vessels/AgentPathVessel.h"

#include "aimain/vessels/AIAgentVessel.h"

using OrloMathLib::Vec3;

Vec3 AgentPathVessel::GetPosition() const {
    // Without control state the object's raw position is used, while the heading then is a zero
    // vector.
    return _agent->control ? _agent->control->position : _agent->Get3DObject()->GetRawPos();
}

Vec3 AgentPathVessel::GetHeading() const {
    return _agent->control ? _agent->control->direction : Vec3{};
}

float AgentPathVessel::GetWidth() const {
    return _agent->typeRecord ? _agent->typeRecord->GetWidth() : 0.0f;
}

float AgentPathVessel::GetHeight() const {
    return _agent->typeRecord ? _agent->typeRecord->GetHeight() : 0.0f;
}

float AgentPathVessel::GetDraught() const {
    return _agent->typeRecord ? _agent->typeRecord->GetDraught() : 0.0f;
}

void AgentPathVessel::PlaceAt(const Vec3& position) {
    const OrloMathLib::Vec3d placed(position);
    _agent->Get3DObject()->SetPos(placed);
    if (_agent->control) {
        _agent->control->position = position;
        // A ship follows its target: the target has to go along, or it pulls the ship back.
        if (_agent->control->steeredObject && _agent->control->steeredObject != _agent->Get3DObject()) {
            _agent->control->steeredObject->SetPos(placed);
        }
    }
}

void AgentPathVessel::SetObjectYaw(float yaw) {
    // The yaw is negated before it becomes a rotation about the y axis.
    _agent->Get3DObject()->SetRot(OrloMathLib::Matrix::RotationAxis({0.0f, 1.0f, 0.0f}, -yaw));
}

void AgentPathVessel::Stop() {
    if (_agent->control) {
        // Only the speed is cleared; position and direction stay as they are.
        _agent->control->speed = 0.0f;
    }
}

RADAgent* AgentPathVessel::GetRADAgent() {
    return _agent;
}
