#pragma once
// A vessel's type record: hull size, collision-regulation class and physics model.

#include <memory>

#include "CustomEnums/VesselClass.h"
#include "aimain/vessels/PeakInterpolationPhysicsModel.h"

/// Hull size, vessel class and the owned physics model of one vessel agent.
class VesselType {
public:
    VesselType();

    float GetLength() const { return _length; }
    float GetWidth() const { return _width; }
    float GetDraught() const { return _draught; }
    float GetHeight() const { return _height; }
    /// Half-diagonal of the hull, kept in step with length and width.
    float GetRadius() const { return _radius; }
    int GetVesselClass() const { return _vesselClass; }
    /// Display text of the vessel class ("Power Driven").
    const char* GetVesselClassText() const { return CustomEnums::GetVesselClassText(_vesselClass); }
    PhysicsModel* GetPhysicsModel() const { return _physicsModel.get(); }

    void SetLength(float length);
    void SetWidth(float width);
    void SetDraught(float draught) { _draught = draught; }
    void SetHeight(float height) { _height = height; }
    void SetVesselClass(int vesselClass) { _vesselClass = vesselClass; }

    /// Volume the vessel occupies: length x width x (draught + height).
    float GetVolume() const { return _length * _width * (_draught + _height); }

private:
    void RecomputeRadius();

    float _length = 30.0f;
    float _width = 6.0f;
    float _draught = 1.1f;
    float _height = 3.8f;
    std::unique_ptr<PhysicsModel> _physicsModel;
    int _vesselClass = CustomEnums::PowerDriven;
    float _radius = 0.0f;
};
