#pragma once
// Common part of whales and seagulls: the state machine, the animation fields the host plays and
// the water height under the animal.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/AnimationPlayer.h"
#include "Core/EngineRandom.h"
#include "Core/HeightField.h"
#include "Core/HeightLookupComponent.h"
#include "Core/IAnimated.h"
#include "aimain/AIAgent.h"
#include "aimain/animals/State.h"
#include "coreframework/Precondition.h"
#include "coreframework/serializer/DataChunk.h"
#include "coreframework/serializer/Serializer.h"

/// An animal agent of class T run by a state machine of State<T> objects. T names itself with
/// ClassName() and the text of its state check with StateCheckText().
///
/// Every test inside one Execute reads the stateTime the update began with (GetTestStateTime): a
/// change of state made by an earlier test resets stateTime but does not hide the later tests, so
/// that a later change, which overrides the earlier one, is decided on the same footing.
template <class T>
class AnimalAgent : public AIAgent<T>, public Core::IAnimated {
public:
    /// Starts in the given state, where the object stands and the way it faces.
    AnimalAgent(Core::I3DObject* object, State<T>* initialState)
        : AIAgent<T>(object), _currentState(initialState) {
        Core::AnimationPlayer::Instance().Register(this);
        _stateSerializer.SetTag("AIAgent");
        _stateSerializer.SetWriteTag(true);
        if (object != nullptr) {
            position = object->GetRawPos();
            const float yaw = object->GetRotYPR().x;
            _heading = {-std::sin(yaw), 0.0f, std::cos(yaw)};
        }
    }
    ~AnimalAgent() override { Core::AnimationPlayer::Instance().Unregister(this); }

    /// Exit of the current state, the new state becomes current, its Enter, then the state clock
    /// restarts (unless KeepsStateTime says otherwise). Without a current or a new state the check
    /// line is written and nothing changes; false then.
    bool ChangeState(State<T>* newState) {
        if (_currentState == nullptr || newState == nullptr) {
            const std::string operation = std::string(T::ClassName()) + "::ChangeState";
            CoreFramework::ReportPrecondition(operation.c_str(), T::StateCheckText());
            return false;
        }
        _currentState->Exit(static_cast<T&>(*this));
        _currentState = newState;
        newState->Enter(static_cast<T&>(*this));
        if (!KeepsStateTime()) {
            stateTime = 0.0f;
        }
        ++_stateChanges;
        return true;
    }

    State<T>* GetCurrentState() const { return _currentState; }
    /// Name of the current state ("" without one).
    const char* GetStateName() const { return _currentState != nullptr ? _currentState->GetName() : ""; }
    /// The stateTime the current update began with; the states' tests read this.
    float GetTestStateTime() const { return _testStateTime; }
    /// Number of state changes so far.
    std::uint64_t GetStateChangeCount() const { return _stateChanges; }

    /// Stored text of the agent: the "AIAgent" block with what the animal registered on it.
    int Export(int serializerFlag, std::string& output, int depth) override {
        return _stateSerializer.Export(static_cast<CustomEnums::SerializerFlag>(serializerFlag), output,
                                       depth);
    }
    int Import(int serializerFlag, std::string& input) override {
        return _stateSerializer.Import(static_cast<CustomEnums::SerializerFlag>(serializerFlag), input);
    }

    int GetAnimationCode() const override { return animation; }
    /// A report for a code the animal has already left is stale and dropped.
    void OnAnimationFinished(int code) override {
        if (code == animation) {
            animationFinished = true;
        }
    }

    /// Next value of the engine's generator, 0 … 32767.
    static int Rand() { return Core::EngineRandom::Next(); }
    /// rand/32767: a draw in [0, 1].
    static float RandFraction() {
        return static_cast<float>(Rand()) / static_cast<float>(Core::EngineRandom::kMax);
    }

    /// Animation code for the host.
    int animation = 0;
    /// Set when the host reports the end of the current animation.
    bool animationFinished = false;
    /// Seconds in the current state.
    float stateTime = 0.0f;
    /// Duration of the current frame.
    float frameTime = 0.0f;
    /// Where the animal is (y: its height).
    OrloMathLib::Vec3 position;

protected:
    /// Whether the state clock keeps running through the change just made.
    virtual bool KeepsStateTime() const { return false; }
    /// Runs the current state's Execute on the stateTime the update has reached.
    void ExecuteState() {
        _testStateTime = stateTime;
        if (_currentState != nullptr) {
            _currentState->Execute(static_cast<T&>(*this));
        }
    }
    /// Height of the water surface at a point (flat water at 0 without a height field).
    float WaterHeightAt(const OrloMathLib::Vec3& point) const {
        const Core::HeightField* field = _heightLookup.AtHeightField();
        return field != nullptr ? field->GetHeight(point.XZ()) : 0.0f;
    }

    /// Stores a value of the animal in its "AIAgent" block (owned from then on).
    void AddStateChunk(CoreFramework::DataChunk* chunk) {
        _stateChunks.emplace_back(chunk);
        _stateSerializer.AddElement(chunk);
    }

    State<T>* _currentState;
    /// Unit horizontal direction the animal faces.
    OrloMathLib::Vec3 _heading{0.0f, 0.0f, 1.0f};
    CoreFramework::Serializer _stateSerializer;
    std::vector<std::unique_ptr<CoreFramework::DataChunk>> _stateChunks;
    float _testStateTime = 0.0f;
    std::uint64_t _stateChanges = 0;
    Core::HeightLookupComponent _heightLookup;
};
