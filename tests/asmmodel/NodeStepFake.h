/*
 * Keeps STEP instances in a growing vector and hands out numeric handles to them, so that nodes
 * and links can build a product structure without a STEP library. Constructing the fake registers
 * it as the access layer, and destroying it registers null. The Create and Put calls write into
 * maps keyed by attribute name; tests read these directly, while the code under test reads them
 * back through UsedIn and the Get calls. Instances are never removed, so a handle keeps its
 * meaning for the life of the fake.
 */
#pragma once
#include "AsmStepAccess.h"
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

// An in-memory model standing in for the STEP layer: every instance remembers its types, texts, references,
// aggregates and numbers, so that tests can follow what the nodes and links wrote.
class NodeStepFake : public AsmStepAccess
{
public:
    struct Instance
    {
        std::vector<std::string> types;
        std::map<std::string, std::string> texts;
        std::map<std::string, uint64_t> refs;
        std::map<std::string, std::vector<uint64_t>> aggregates;
        // Holds the logical attributes and also the "kind" entry that CreateProductDefinition
        // stores for the tests.
        std::map<std::string, int> numbers;
        std::array<double, 3> values{};
        double scale = 1;
        bool hasScale = false;
    };

    // The upper 32 bits of a handle name the model and the lower 32 bits count instances from 1,
    // so the first instance is kModel + 1.
    static constexpr uint64_t kModel = uint64_t(1) << 32;
    // Handles built on this value name no stored instance: At throws for them, and
    // IsInCurrentModel answers 0.
    static constexpr uint64_t kForeignModel = uint64_t(2) << 32;

    NodeStepFake() { AsmStepAccess::Register(this); }
    // Null is registered whichever fake is current, so after a second fake in an inner scope dies,
    // the first one is not put back.
    ~NodeStepFake() { AsmStepAccess::Register(nullptr); }

    // Throws std::out_of_range for 0, foreign or unknown handles, since the unsigned subtraction
    // then gives an index past the end. The returned reference lasts only until the next instance
    // is created, because the vector may reallocate.
    Instance& At(uint64_t handle) { return mInstances.at(handle - kModel - 1); }
    std::vector<uint64_t> All(const std::string& type)
    {
        // Handles come out in creation order, which tests rely on when they index the result. A
        // complex instance is found under each of its type names.
        std::vector<uint64_t> found;
        for (size_t i = 0; i < mInstances.size(); ++i)
            if (Has(mInstances[i], type))
                found.push_back(kModel + i + 1);
        return found;
    }
    size_t Count(const std::string& type) { return All(type).size(); }
    // Instances of the type whose reference attribute points at the target.
    std::vector<uint64_t> Referring(const std::string& type, const std::string& attribute, uint64_t target)
    {
        std::vector<uint64_t> found;
        for (uint64_t handle : All(type))
        {
            const auto& refs = At(handle).refs;
            const auto& aggregates = At(handle).aggregates;
            const auto ref = refs.find(attribute);
            const auto aggregate = aggregates.find(attribute);
            // A single reference and an aggregate member count alike, and an instance is reported
            // once even if its aggregate holds the target several times.
            if ((ref != refs.end() && ref->second == target) ||
                (aggregate != aggregates.end() &&
                 std::count(aggregate->second.begin(), aggregate->second.end(), target)))
                found.push_back(handle);
        }
        return found;
    }

    // These five answer with constants or do nothing, so calls to them leave no trace in the
    // model.
    uint64_t GetDataFormatRep(uint64_t*, const char*) override { return 0; }
    int GetProdDefGeometryCount(uint64_t) override { return 0; }
    std::string GetInstanceName(uint64_t) override { return ""; }
    void DumpProdDef(uint64_t) override {}
    void CreateDocumentRelationship(const std::string&, const std::string&, const std::string&) override {}

    // Tests for non-zero only; a foreign handle or one past the last instance passes too.
    int IsValidInstance(uint64_t instance) override { return instance != 0; }
    // For example, kModel + 5 has 1 in its upper half and belongs to the model, while
    // kForeignModel + 5 has 2 and does not.
    int IsInCurrentModel(uint64_t instance) override { return (instance >> 32) == (kModel >> 32); }
    uint64_t CreateInstance(const std::string& entity) override { return New({entity}); }
    uint64_t CreateComplexInstance(const std::vector<std::string>& entities) override
    {
        return New(entities);
    }
    void PutStringAttr(uint64_t instance, const std::string& attribute, const std::string& value) override
    {
        At(instance).texts[attribute] = value;
    }
    void PutInstAttr(uint64_t instance, const std::string& attribute, uint64_t value) override
    {
        At(instance).refs[attribute] = value;
    }
    void PutLogicalAttr(uint64_t instance, const std::string& attribute, int value) override
    {
        At(instance).numbers[attribute] = value;
    }
    void CreateAggrAttr(uint64_t instance, const std::string& attribute) override
    {
        // The lookup itself creates the empty aggregate; one that exists already keeps its
        // members.
        At(instance).aggregates[attribute];
    }
    void AppendToAggrAttr(uint64_t instance, const std::string& attribute, uint64_t value) override
    {
        // at() makes the order strict: appending before CreateAggrAttr throws instead of quietly
        // creating the aggregate.
        At(instance).aggregates.at(attribute).push_back(value);
    }
    void SetAttrTypePath(uint64_t instance, int index, const std::string& typeName) override
    {
        // Stored as a text under a key made from the index, so index 1 is read back as
        // "typepath1". Another call with the same index on the same instance replaces it.
        At(instance).texts["typepath" + std::to_string(index)] = typeName;
    }
    uint64_t CreateGeometricContext() override { return New({"geometric_representation_context"}); }
    uint64_t CreateShapeRepresentation(const std::string& name, uint64_t context) override
    {
        const uint64_t rep = New({"shape_representation"});
        At(rep).texts["name"] = name;
        At(rep).refs["context_of_items"] = context;
        // Created empty at once, so that items can be appended without a CreateAggrAttr call.
        At(rep).aggregates["items"];
        return rep;
    }
    uint64_t CreateIdentityPlacement() override
    {
        const double origin[3] = {0, 0, 0};
        const double z[3] = {0, 0, 1};
        const double x[3] = {1, 0, 0};
        // The placement gets its handle after its point and directions, but C++ leaves the order
        // among those three open, so tests should not depend on their handles.
        return CreateAxis2Placement3d("identity", CreateCartesianPoint("", origin), CreateDirection("", z),
                                      CreateDirection("", x));
    }
    uint64_t CreateCartesianPoint(const std::string& name, const double coordinates[3]) override
    {
        return Valued("cartesian_point", name, coordinates);
    }
    uint64_t CreateDirection(const std::string& name, const double ratios[3]) override
    {
        return Valued("direction", name, ratios);
    }
    uint64_t CreateAxis2Placement3d(const std::string& name, uint64_t location, uint64_t axis,
                                    uint64_t refDirection) override
    {
        const uint64_t placement = New({"axis2_placement_3d"});
        At(placement).texts["name"] = name;
        At(placement).refs["location"] = location;
        At(placement).refs["axis"] = axis;
        At(placement).refs["ref_direction"] = refDirection;
        return placement;
    }
    uint64_t CreateTransformationOperator3d(uint64_t axis1, uint64_t axis2, uint64_t axis3, uint64_t origin,
                                            double scale) override
    {
        const uint64_t op = New({"cartesian_transformation_operator_3d"});
        At(op).refs = {{"axis1", axis1}, {"axis2", axis2}, {"axis3", axis3}, {"local_origin", origin}};
        // Exactly 1.0 counts as no scale, yet the value is stored either way.
        At(op).hasScale = scale != 1.0;
        At(op).scale = scale;
        return op;
    }
    uint64_t CreateProductDefinition(int kind, uint64_t shapeRep, const std::string& productId,
                                     const std::string& productDefinitionId, const std::string& description,
                                     const std::string& name, const std::string& formationId,
                                     int withDocuments, AsmNode*) override
    {
        // Kinds 2 to 4 stand for documents: they take the type with associated documents whatever
        // withDocuments says, and they get no shape.
        const bool document = kind >= 2 && kind <= 4;
        const uint64_t definition =
            New({withDocuments || document ? "product_definition_with_associated_documents"
                                           : "product_definition"});
        // Used only until the formation is created below, as New may move the instances; the later
        // writes therefore look the definition up again.
        Instance& pd = At(definition);
        pd.numbers["kind"] = kind;
        pd.texts = {{"product.id", productId},
                    {"id", productDefinitionId},
                    {"product.description", description},
                    {"product.name", name},
                    {"formation.id", formationId}};
        const uint64_t formation = New({"product_definition_formation"});
        At(definition).refs["formation"] = formation;
        // The aggregate must exist before documents are appended, because AppendToAggrAttr throws
        // without it.
        if (withDocuments || document)
            At(definition).aggregates["documentation_ids"];
        // The chain runs from the shape_definition_representation to the shape and on to the
        // definition, with the representation hanging on the first. For a document, shapeRep goes
        // unused.
        if (!document)
        {
            const uint64_t shape = New({"product_definition_shape"});
            At(shape).refs["definition"] = definition;
            const uint64_t sdr = New({"shape_definition_representation"});
            At(sdr).refs["definition"] = shape;
            At(sdr).refs["used_representation"] = shapeRep;
        }
        return definition;
    }
    std::vector<uint64_t> UsedIn(uint64_t instance, const std::string& typeName, const std::string& attribute,
                                 bool) override
    {
        // The type must match exactly, as the fake knows no subtypes; the last argument makes no
        // difference.
        return Referring(typeName, attribute, instance);
    }
    uint64_t GetInstAttr(uint64_t instance, const std::string& attribute) override
    {
        // Throws when the reference was never set, whereas one set to 0 is returned as 0.
        return At(instance).refs.at(attribute);
    }
    std::string GetStringAttr(uint64_t instance, const std::string& attribute) override
    {
        // An unset text reads as empty, and the lookup leaves an empty entry behind.
        return At(instance).texts[attribute];
    }
    std::vector<uint64_t> GetAggrAttr(uint64_t instance, const std::string& attribute) override
    {
        return At(instance).aggregates.at(attribute);
    }
    bool IsKindOf(uint64_t instance, const std::string& typeName) override
    {
        return Has(At(instance), typeName);
    }

private:
    static bool Has(const Instance& instance, const std::string& type)
    {
        return std::find(instance.types.begin(), instance.types.end(), type) != instance.types.end();
    }
    uint64_t New(const std::vector<std::string>& types)
    {
        // The values follow the member order of Instance, so a member added or moved there must be
        // matched here.
        mInstances.push_back(Instance{types, {}, {}, {}, {}, {}, 1, false});
        // The size after the push is the 1-based position that At and All count with.
        return kModel + mInstances.size();
    }
    uint64_t Valued(const char* type, const std::string& name, const double values[3])
    {
        const uint64_t handle = New({type});
        At(handle).texts["name"] = name;
        std::copy(values, values + 3, At(handle).values.begin());
        return handle;
    }

    std::vector<Instance> mInstances;
};
