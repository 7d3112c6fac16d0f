/*
 * Turns a scene file's JSON text into a SceneDescription, checking each field as it is read.
 * ReadFile loads the bytes; ReadText resets the scene, runs JsonShapeCheck, parses, and hands the
 * document to DocumentReader, which walks the top-level sections in a fixed order and fills the
 * scene through JsonCursor. The first SceneError thrown while reading stops the read, gets the
 * file name stamped on it in ReadText, and makes both entry points return false. Sections are read
 * so that names they refer to are already known: meshes before objects, and objects before orders
 * and expectations.
 */
#include "SceneReader.h"

#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>

#include "AnimalScene.h"
#include "CustomEnums/PathFollowMode.h"
#include "CustomEnums/VesselClass.h"
#include "JsonCursor.h"
#include "JsonShapeCheck.h"

namespace Seasim {
namespace {

/// Names of an engine enumeration, value by value, from its name lookup.
template <class NameOf>
std::vector<std::string> EnumerationNames(int count, NameOf nameOf) {
    // Calls nameOf for each value from 0 to count - 1, so each name's index equals its enumeration
    // value; a count of 0 gives an empty list.
    std::vector<std::string> names;
    for (int value = 0; value < count; ++value) {
        names.emplace_back(nameOf(value));
    }
    return names;
}

// Lists that "class" and "mode" are checked against, built once from the engine's name lookups.
const std::vector<std::string> kVesselClasses =
    EnumerationNames(CustomEnums::kVesselClassCount, CustomEnums::GetVesselClassName);
const std::vector<std::string> kPathFollowModes =
    EnumerationNames(CustomEnums::kPathFollowModeCount, CustomEnums::PathFollowModeName);
// The only keys a dynamics object may have.
const std::vector<std::string> kDynamicsParameters = {"SpeedOverGround", "Damage"};
// Largest scenario_id accepted; ids run from 0 to this.
constexpr long kMaxScenarioId = 65535;

/// Objects without a size of their own get a small box so that they can be drawn and avoided.
ObjectSize DefaultSize(ObjectKind kind) {
    // From the reader, only buoys and entities that omit size reach here, since ships must give
    // one and the other kinds keep no size. Figures are length, width, draught and height, in that
    // order.
    switch (kind) {
        case ObjectKind::Buoy:
            return {2.0, 2.0, 1.0, 2.0};
        case ObjectKind::Entity:
            return {30.0, 30.0, 10.0, 10.0};
        default:
            return {1.0, 1.0, 0.0, 1.0};
    }
}

double CourseToYaw(double courseDegrees) {
    // The object faces (−sin yaw, 0, cos yaw), so course 0 faces +z and course 90 gives yaw −π/2,
    // facing (1, 0, 0).
    return -courseDegrees * std::numbers::pi / 180.0;
}

/// A list whose elements are objects is a trigger's steps; vectors hold numbers.
bool IsStepList(const nlohmann::json& value) {
    // An empty list counts as no steps and stays a plain link, as does a list of numbers such as a
    // position.
    return value.is_array() && !value.empty() && value.front().is_object();
}

bool IsVariable(const std::string& text) {
    // A lone "$" is not a variable: at least one character must follow it.
    return text.size() > 1 && text[0] == '$';
}

/// Reads a pose's orientation: course_deg or yaw, not both; 0 when neither.
double ReadOrientation(const JsonCursor& cursor) {
    // Both keys are looked up before either is used, so a pose giving both is refused rather than
    // one being preferred.
    const auto course = cursor.OptionalField("course_deg");
    const auto yaw = cursor.OptionalField("yaw");
    if (course && yaw) {
        yaw->Fail("either \"course_deg\" or \"yaw\", not both");
    }
    if (course) {
        return CourseToYaw(course->Number());
    }
    return yaw ? yaw->Number() : 0.0;
}

class DocumentReader {
public:
    // The root cursor starts at an empty path and carries the file name; the scene is filled in
    // place and must outlive the reader.
    DocumentReader(const nlohmann::json& document, SceneDescription& scene)
        : _root(document, "", scene.file), _scene(scene) {}

    void Read() {
        // Any top-level key outside this list is refused; only "format" is read with Field, and
        // each other section may be left out and keeps its default.
        _root.RequireObject({"format", "name", "run", "meshes", "objects", "script", "orders", "expect",
                             "animations", "crowds"});
        const JsonCursor format = _root.Field("format");
        // The is_string test comes first so that String() is only asked of a string; any other
        // value is reported as expecting the exact kFormat text.
        if (!format.Value().is_string() || format.String() != SceneReader::kFormat) {
            format.Fail(std::string("\"") + SceneReader::kFormat + "\"");
        }
        if (const auto name = _root.OptionalField("name")) {
            _scene.name = name->String();
        }
        if (const auto run = _root.OptionalField("run")) {
            ReadRun(*run);
        }
        // Meshes come before objects so that an object may not take a mesh's name; objects come
        // before orders and expectations, which look names up with FindObject.
        if (const auto meshes = _root.OptionalField("meshes")) {
            ReadMeshes(*meshes);
        }
        if (const auto objects = _root.OptionalField("objects")) {
            for (const JsonCursor& object : objects->Elements()) {
                ReadObject(object);
            }
        }
        if (const auto script = _root.OptionalField("script")) {
            _scene.script = ReadSteps(*script);
        }
        if (const auto orders = _root.OptionalField("orders")) {
            for (const JsonCursor& order : orders->Elements()) {
                ReadOrder(order);
            }
        }
        if (const auto expect = _root.OptionalField("expect")) {
            ReadExpectations(*expect);
        }
        if (const auto animations = _root.OptionalField("animations")) {
            // Animation durations are read and stored by AnimalScene; crowds are only kept here as
            // raw JSON.
            AnimalScene::ReadAnimations(*animations, _scene);
        }
        if (const auto crowds = _root.OptionalField("crowds")) {
            _scene.crowds = crowds->Value();
        }
    }

private:
    void ReadRun(const JsonCursor& run) {
        // Each bound is checked as its value is read, but the combined frame and sample limits
        // only after all are in, so an omitted setting takes part with its default: duration 3600
        // with the default dt 0.05 makes 72000 frames and passes.
        run.RequireObject({"dt", "duration", "seed", "clock", "sample_every"});
        RunSettings& settings = _scene.run;
        if (const auto dt = run.OptionalField("dt")) {
            settings.dt = dt->Number();
            if (!RunSettings::DtAdmitted(settings.dt)) {
                dt->Fail(RunSettings::DtBounds());
            }
        }
        if (const auto duration = run.OptionalField("duration")) {
            settings.duration = duration->Number();
            if (!RunSettings::DurationAdmitted(settings.duration)) {
                duration->Fail(RunSettings::DurationBounds());
            }
        }
        if (const auto seed = run.OptionalField("seed")) {
            // The accepted range covers every std::uint32_t value, so the cast does not wrap.
            settings.seed = static_cast<std::uint32_t>(seed->Integer(0, 4294967295L));
        }
        if (const auto clock = run.OptionalField("clock")) {
            // Any clock other than these two is refused; "simulated" leaves realtime false.
            settings.realtime = clock->OneOf({"simulated", "realtime"}, "a clock") == "realtime";
        }
        if (const auto sample = run.OptionalField("sample_every")) {
            settings.sampleEvery = sample->Number();
            if (!RunSettings::SampleAdmitted(settings.sampleEvery)) {
                sample->Fail(RunSettings::SampleBounds());
            }
        }
        if (const std::string fault = settings.CombinedFault(); !fault.empty()) {
            run.Fail(fault);
        }
    }

    void ReadMeshes(const JsonCursor& meshes) {
        // Each member's key becomes the mesh name; the obj path must be a non-empty string, and
        // offset is optional and zero by default.
        for (const auto& [name, mesh] : meshes.Members()) {
            mesh.RequireObject({"obj", "offset"});
            const JsonCursor obj = mesh.Field("obj");
            MeshSpec described;
            described.name = name;
            described.writtenPath = obj.NonEmptyString();
            // Resolved against the scene's folder and normalised: folder "scenes" with obj
            // "../meshes/deck.obj" gives "meshes/deck.obj", while an absolute obj path replaces
            // the folder.
            described.resolvedPath =
                (std::filesystem::path(_scene.folder) / described.writtenPath).lexically_normal().string();
            described.jsonPath = obj.Path();
            if (const auto offset = mesh.OptionalField("offset")) {
                described.offset = offset->Vector3();
            }
            _scene.meshes.push_back(described);
        }
    }

    void ReadObject(const JsonCursor& object) {
        object.RequireObject({"name", "kind", "position", "course_deg", "yaw", "size", "scenario_id", "class",
                              "dynamics", "handling", "entity_name", "track"});
        ObjectSpec described;
        described.jsonPath = object.Path();
        const JsonCursor name = object.Field("name");
        described.name = name.NonEmptyString();
        // Object names share one space with variables, meshes and the reserved word "scenario". A
        // duplicate is caught against the objects already read, and later objects are caught
        // against this one when they are read.
        if (IsVariable(described.name)) {
            name.Fail("an object name (names starting with '$' are variables)");
        }
        if (_scene.FindObject(described.name) || _scene.FindMesh(described.name) ||
            described.name == "scenario") {
            name.Fail("a name no other object, mesh or the scenario has");
        }
        const JsonCursor kind = object.Field("kind");
        const std::string& kindName = kind.OneOf(ObjectKindNames(), "an object kind");
        // The index of the accepted name in ObjectKindNames is the enum value, which holds only
        // while that list follows the enumeration's order.
        described.kind =
            static_cast<ObjectKind>(std::find(ObjectKindNames().begin(), ObjectKindNames().end(), kindName) -
                                    ObjectKindNames().begin());
        described.position = object.Field("position").Vector3();
        // Orientation is optional: with neither course_deg nor yaw, the object gets yaw 0.
        described.yaw = ReadOrientation(object);

        // People, whales and gulls carry no box of their own, so a size on them is refused.
        const bool hasBox = described.kind == ObjectKind::Ship || described.kind == ObjectKind::Buoy ||
                            described.kind == ObjectKind::Entity || described.kind == ObjectKind::Object;
        if (const auto size = object.OptionalField("size")) {
            if (!hasBox) {
                size->Fail(std::string("no size on a ") + kindName +
                           " (only ships, buoys, entities and objects)");
            }
            described.size = ReadSize(*size);
        } else if (described.kind == ObjectKind::Ship) {
            // Asking Field for a size known to be absent turns its absence on a ship into a fault
            // at that key.
            object.Field("size");
        } else if (described.kind == ObjectKind::Buoy || described.kind == ObjectKind::Entity) {
            // Buoys and entities without a size get DefaultSize; a bare object keeps no size.
            described.size = DefaultSize(described.kind);
        }
        if (const auto id = object.OptionalField("scenario_id")) {
            // Ids must be unique across the file; an object without one keeps −1.
            described.scenarioId = static_cast<int>(id->Integer(0, kMaxScenarioId));
            if (!_scenarioIds.insert(described.scenarioId).second) {
                id->Fail("a scenario id no other object has");
            }
        }
        if (const auto vesselClass = object.OptionalField("class")) {
            if (described.kind != ObjectKind::Ship) {
                vesselClass->Fail("a vessel class only on a ship");
            }
            // The class is checked against the engine's vessel-class names and stored as its text.
            described.vesselClass = vesselClass->OneOf(kVesselClasses, "a vessel class");
        }
        if (const auto dynamics = object.OptionalField("dynamics")) {
            if (described.kind != ObjectKind::Ship) {
                dynamics->Fail("a dynamics actor only on a ship");
            }
            // Either parameter may be left out; an empty object still sets dynamics, to an empty
            // map, unlike leaving the key out.
            dynamics->RequireObject(kDynamicsParameters);
            std::map<std::string, double> parameters;
            for (const auto& [parameter, value] : dynamics->Members()) {
                parameters[parameter] = value.Number();
            }
            described.dynamics = parameters;
        }
        if (const auto handling = object.OptionalField("handling")) {
            if (described.kind != ObjectKind::Ship) {
                handling->Fail("handling figures only on a ship");
            }
            described.handling = ReadHandling(*handling);
        }
        if (const auto entityName = object.OptionalField("entity_name")) {
            if (described.kind != ObjectKind::Entity) {
                entityName->Fail("an entity name only on an entity");
            }
            described.entityName = entityName->NonEmptyString();
        } else if (described.kind == ObjectKind::Entity) {
            // Same pattern as size on ships: an entity must name its entity.
            object.Field("entity_name");
        }
        if (const auto track = object.OptionalField("track")) {
            // Any kind may carry a track.
            ReadTrack(*track, described);
        }
        _scene.objects.push_back(described);
    }

    static HandlingSpec ReadHandling(const JsonCursor& handling) {
        handling.RequireObject({"max_speed", "preferred_speed", "acceleration", "deceleration", "peak_speed",
                                "turn_rate_at_rest", "turn_rate_at_peak", "turn_rate_at_max_speed"});
        HandlingSpec result;
        // A key-to-field table lets one loop read all eight figures; a figure left out stays at
        // −1.
        const std::pair<const char*, double*> fields[] = {
            {"max_speed", &result.maxSpeed},
            {"preferred_speed", &result.preferredSpeed},
            {"acceleration", &result.acceleration},
            {"deceleration", &result.deceleration},
            {"peak_speed", &result.peakSpeed},
            {"turn_rate_at_rest", &result.turnRateAtRest},
            {"turn_rate_at_peak", &result.turnRateAtPeak},
            {"turn_rate_at_max_speed", &result.turnRateAtMaxSpeed}};
        for (const auto& [key, value] : fields) {
            if (const auto field = handling.OptionalField(key)) {
                *value = field->PositiveNumber(true);
            }
        }
        return result;
    }

    static ObjectSize ReadSize(const JsonCursor& size) {
        // All four keys are required; length and width go through PositiveNumber without the flag,
        // draught and height with it.
        size.RequireObject({"length", "width", "draught", "height"});
        ObjectSize result;
        result.length = size.Field("length").PositiveNumber();
        result.width = size.Field("width").PositiveNumber();
        result.draught = size.Field("draught").PositiveNumber(true);
        result.height = size.Field("height").PositiveNumber(true);
        return result;
    }

    static void ReadTrack(const JsonCursor& track, ObjectSpec& described) {
        const std::vector<JsonCursor> poses = track.Elements();
        // An empty list is refused. Times must rise strictly, so t values 0, 5, 5 fail at the
        // third pose.
        if (poses.empty()) {
            track.Fail("a list of at least one timed pose");
        }
        for (const JsonCursor& pose : poses) {
            pose.RequireObject({"t", "position", "course_deg", "yaw"});
            TrackPose entry;
            const JsonCursor t = pose.Field("t");
            entry.t = t.PositiveNumber(true);
            if (!described.track.empty() && entry.t <= described.track.back().t) {
                t.Fail("a time after the previous pose's");
            }
            entry.position = pose.Field("position").Vector3();
            entry.yaw = ReadOrientation(pose);
            described.track.push_back(entry);
        }
    }

    std::vector<ScriptStep> ReadSteps(const JsonCursor& list) {
        std::vector<ScriptStep> steps;
        for (const JsonCursor& step : list.Elements()) {
            steps.push_back(ReadStep(step));
        }
        return steps;
    }

    ScriptStep ReadStep(const JsonCursor& step) {
        ScriptStep result;
        result.jsonPath = step.Path();
        // The key present picks the step kind, tested in this order; RequireObject then refuses
        // the rest, so a step with both "command" and "log" fails as a command step.
        if (step.Has("command")) {
            step.RequireObject({"command", "links"});
            result.kind = StepKind::Command;
            result.command = step.Field("command").NonEmptyString();
            if (const auto links = step.OptionalField("links")) {
                // The links are stored whole, trigger lists included, and each step list is also
                // read recursively into triggers under its link name.
                result.links = links->Value();
                for (const auto& [linkName, value] : links->Members()) {
                    if (IsStepList(value.Value())) {
                        result.triggers[linkName] = ReadSteps(value);
                    }
                }
            }
        } else if (step.Has("import")) {
            step.RequireObject({"import", "text", "text_file"});
            result.kind = StepKind::Import;
            const JsonCursor target = step.Field("import");
            result.importTarget = target.String();
            if (!IsVariable(result.importTarget)) {
                target.Fail("a $variable holding an AI main or an agent");
            }
            const auto text = step.OptionalField("text");
            const auto textFile = step.OptionalField("text_file");
            // Equal presence means both keys or neither were given; either case is refused.
            if (text.has_value() == textFile.has_value()) {
                step.Fail("exactly one of \"text\" and \"text_file\"");
            }
            if (text) {
                result.text = text->String();
            } else {
                result.textFile = textFile->NonEmptyString();
                // The file is read now, so the step carries its text whichever way it was given,
                // and an unreadable file is a scene fault.
                ReadTextFile(*textFile, result);
            }
        } else if (step.Has("log")) {
            step.RequireObject({"log"});
            result.kind = StepKind::Log;
            result.logText = step.Field("log").String();
        } else {
            step.Fail("a step: an object with \"command\", \"import\" or \"log\"");
        }
        return result;
    }

    void ReadTextFile(const JsonCursor& where, ScriptStep& step) {
        // Resolved against the scene's folder and opened in binary, so the text is kept byte for
        // byte; a folder is refused even if the stream opens.
        const std::filesystem::path path = std::filesystem::path(_scene.folder) / step.textFile;
        std::ifstream in(path, std::ios::binary);
        if (!in || std::filesystem::is_directory(path)) {
            where.Fail("a readable text file (relative to the scene file)");
        }
        std::ostringstream content;
        content << in.rdbuf();
        step.text = content.str();
    }

    void ReadOrder(const JsonCursor& order) {
        OrderSpec described;
        described.jsonPath = order.Path();
        // The allowed keys depend on the order kind, so the object test and the "order" field come
        // before RequireObject.
        if (!order.Value().is_object()) {
            order.Fail("an order object");
        }
        described.orderName = order.Field("order").OneOf(OrderKindNames(), "an order");
        described.kind = static_cast<OrderKind>(
            std::find(OrderKindNames().begin(), OrderKindNames().end(), described.orderName) -
            OrderKindNames().begin());
        // Every order has at, agent and order; each kind adds only the keys it uses, so, for
        // example, a "speed" on a Stop order is refused.
        std::vector<std::string> allowed = {"at", "agent", "order"};
        switch (described.kind) {
            case OrderKind::FollowPath:
                allowed.insert(allowed.end(), {"goals", "mode", "take_yaw"});
                break;
            case OrderKind::ApplySpeed:
                allowed.push_back("speed");
                break;
            case OrderKind::FacePoint:
                allowed.push_back("point");
                break;
            case OrderKind::FaceObject:
            case OrderKind::FollowObject:
            case OrderKind::ApproachObject:
            case OrderKind::AbandonObject:
                allowed.push_back("object");
                break;
            default:
                break;
        }
        order.RequireObject(allowed);
        described.at = order.Field("at").PositiveNumber(true);
        const JsonCursor agent = order.Field("agent");
        // The agent must be a $variable, not an object name.
        described.agent = agent.String();
        if (!IsVariable(described.agent)) {
            agent.Fail("a $variable holding an agent");
        }
        switch (described.kind) {
            case OrderKind::FollowPath: {
                const JsonCursor goals = order.Field("goals");
                for (const JsonCursor& goal : goals.Elements()) {
                    described.goals.push_back(goal.Vector2());
                }
                // Checked after the loop, so an empty goals list is reported at the list itself.
                if (described.goals.empty()) {
                    goals.Fail("at least one goal [x, z]");
                }
                if (const auto mode = order.OptionalField("mode")) {
                    // Left empty when omitted, which keeps the follower's mode.
                    described.mode = mode->OneOf(kPathFollowModes, "a path-follow mode");
                }
                if (const auto takeYaw = order.OptionalField("take_yaw")) {
                    described.takeYaw = takeYaw->Bool();
                }
                break;
            }
            case OrderKind::ApplySpeed:
                described.speed = order.Field("speed").PositiveNumber(true);
                break;
            case OrderKind::FacePoint:
                described.point = order.Field("point").Vector2();
                break;
            case OrderKind::FaceObject:
            case OrderKind::FollowObject:
            case OrderKind::ApproachObject:
            case OrderKind::AbandonObject: {
                const JsonCursor object = order.Field("object");
                described.object = object.String();
                // The target must be an object already read, which holds because Read takes
                // objects before orders.
                if (!_scene.FindObject(described.object)) {
                    object.Fail("the name of an object of the scene");
                }
                break;
            }
            default:
                break;
        }
        _scene.orders.push_back(described);
    }

    void ReadExpectations(const JsonCursor& expect) {
        expect.RequireObject({"hull_overlaps", "error_log_lines", "goals_reached", "events", "min_distance",
                              "off_mesh_samples", "largest_off_way", "sailed_to_planned", "encounters"});
        Expectations& result = _scene.expect;
        if (const auto overlaps = expect.OptionalField("hull_overlaps")) {
            // Counts are accepted from 0 to 1e9; an absent key leaves its optional empty.
            result.hullOverlaps = overlaps->Integer(0, 1000000000L);
        }
        if (const auto lines = expect.OptionalField("error_log_lines")) {
            result.errorLogLines = lines->Integer(0, 1000000000L);
        }
        if (const auto goals = expect.OptionalField("goals_reached")) {
            for (const auto& [agent, count] : goals->Members()) {
                // Keys of agent-keyed tables must be $variables.
                CheckAgentKey(*goals, agent);
                result.goalsReached[agent] = count.Integer(0, 1000000000L);
            }
        }
        if (const auto events = expect.OptionalField("events")) {
            for (const auto& [agent, names] : events->Members()) {
                CheckAgentKey(*events, agent);
                std::vector<std::string>& list = result.events[agent];
                for (const JsonCursor& name : names.Elements()) {
                    list.push_back(name.NonEmptyString());
                }
            }
        }
        if (const auto samples = expect.OptionalField("off_mesh_samples")) {
            result.offMeshSamples = samples->Integer(0, 1000000000L);
        }
        // These three tables share one shape, $agent keys to a number, so one loop fills each map
        // through its pointer.
        for (const auto& [key, limits] : {std::pair{"min_distance", &result.minDistance},
                                          std::pair{"largest_off_way", &result.largestOffWay},
                                          std::pair{"sailed_to_planned", &result.sailedToPlanned}}) {
            if (const auto table = expect.OptionalField(key)) {
                for (const auto& [agent, value] : table->Members()) {
                    CheckAgentKey(*table, agent);
                    (*limits)[agent] = value.PositiveNumber(true);
                }
            }
        }
        if (const auto encounters = expect.OptionalField("encounters")) {
            for (const JsonCursor& encounter : encounters->Elements()) {
                encounter.RequireObject({"give_way", "to", "rule", "turn", "other", "min_closest"});
                EncounterExpectation expected;
                expected.jsonPath = encounter.Path();
                // give_way and to must name scene objects, unlike the $agent keys of the tables
                // above.
                expected.giveWay = ObjectName(encounter.Field("give_way"));
                expected.to = ObjectName(encounter.Field("to"));
                if (const auto rule = encounter.OptionalField("rule")) {
                    expected.rule = rule->NonEmptyString();
                }
                if (const auto turn = encounter.OptionalField("turn")) {
                    expected.turn = turn->OneOf({"starboard", "port"}, "a side");
                }
                if (const auto other = encounter.OptionalField("other")) {
                    expected.other = other->OneOf({"stand_on", "give_way"}, "a decision");
                }
                if (const auto closest = encounter.OptionalField("min_closest")) {
                    // Fields left out keep their defaults: −1 or empty.
                    expected.minClosest = closest->PositiveNumber(true);
                }
                result.encounters.push_back(expected);
            }
        }
    }

    std::string ObjectName(const JsonCursor& name) const {
        const std::string& text = name.NonEmptyString();
        if (!_scene.FindObject(text)) {
            name.Fail("the name of an object of the scene");
        }
        return text;
    }

    static void CheckAgentKey(const JsonCursor& table, const std::string& key) {
        if (!IsVariable(key)) {
            // Thrown with an empty file, which ReadText fills in when it catches the error; the
            // path points at the offending key.
            throw SceneError{"", table.MemberPath(key), "a $variable holding an agent as key"};
        }
    }

    JsonCursor _root;
    SceneDescription& _scene;
    // Scenario ids seen so far, for the uniqueness check.
    std::set<int> _scenarioIds;
};

}  // namespace

bool SceneReader::ReadFile(const std::string& file, SceneDescription& scene, SceneError& error) {
    std::error_code fault;
    // The error_code overload keeps a missing or unreachable file from throwing; status is only
    // used to refuse folders and word the message.
    const auto status = std::filesystem::status(file, fault);
    std::ifstream in(file, std::ios::binary);
    if (!in || std::filesystem::is_directory(status)) {
        // The checks run in order, so a missing path reads "no such file" before the folder and
        // read cases are tried.
        const char* reason = !std::filesystem::exists(status)        ? "no such file"
                             : std::filesystem::is_directory(status) ? "it is a folder"
                                                                     : "it cannot be read";
        error = SceneError{file, "(file)", std::string("a readable scene file; ") + reason};
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    // The whole file is read into memory and handed on with its name.
    return ReadText(content.str(), file, scene, error);
}

bool SceneReader::ReadText(const std::string& text, const std::string& file, SceneDescription& scene,
                           SceneError& error) {
    // Reset first, so nothing from an earlier read survives a second one.
    scene = SceneDescription{};
    scene.file = file;
    // "scenes/harbour.json" gives "scenes"; a bare "harbour.json" gives an empty folder, so
    // relative paths resolve against the working directory.
    scene.folder = std::filesystem::path(file).parent_path().string();
    // The shape check runs on the raw text before parsing; the file name is stamped on its error
    // here.
    if (!JsonShapeCheck::Check(text, error)) {
        error.file = file;
        return false;
    }
    // With exceptions off, malformed text yields a discarded value instead of throwing.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = SceneError{file, "(document)", "JSON text"};
        return false;
    }
    try {
        // Only SceneError is caught; the first fault ends the read and leaves the scene partly
        // filled.
        DocumentReader(document, scene).Read();
    } catch (SceneError& fault) {
        fault.file = file;
        error = fault;
        return false;
    }
    return true;
}

}  // namespace Seasim
