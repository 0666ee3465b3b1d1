#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AsmNode;
class ZynTSLEntity;
class ZYNNXTransform;

// One occurrence of a child node under a father node, with the child's placement in the father's
// coordinates: a point x of the child lies at rotation·x + translation. The father owns the link.
class AsmLink
{
public:
    AsmLink(AsmNode* father, AsmNode* child, const double rotation[3][3], const double translation[3],
            double scale, int registerLink);
    AsmLink(AsmNode* father, AsmNode* child, int registerLink);
    AsmLink(const AsmLink& source);
    // A copy of the source between other ends, in no node's lists yet.
    AsmLink(const AsmLink& source, AsmNode* father, AsmNode* child);
    AsmLink& operator=(const AsmLink&) = delete;
    ~AsmLink();
    // From the pool the nodes use (see AsmPool).
    static void* operator new(size_t size);
    static void operator delete(void* link, size_t size) noexcept;

    // --- ends and placement
    AsmNode* GetFather() const { return mFather; }
    AsmNode* GetChild() const { return mChild; }
    void SetFather(AsmNode* father);
    void SetChild(AsmNode* child);
    void GetTransformation(double rotation[3][3], double translation[3], double& scale) const;
    void SetTransformation(const double rotation[3][3], const double translation[3], const double* scale);
    float* GetColor(float color[4]) const;
    void SetColor(const float color[4]);

    // --- STEP handles, names, relation count, identity
    void SetStepInstance(uint64_t handle) { mStepInstance = handle; }
    uint64_t GetStepInstance() const { return mStepInstance; }
    void SetSrcPlacement(uint64_t handle) { mSrcPlacement = handle; }
    uint64_t GetSrcPlacement() const { return mSrcPlacement; }
    void SetTgtPlacement(uint64_t handle) { mTgtPlacement = handle; }
    uint64_t GetTgtPlacement() const { return mTgtPlacement; }
    // Writes the link into the current STEP model once; the ends' STEP structures must exist.
    void EmitStepAssemblyUsage();
    // In a reverse run the link files a leaf as a document into the father's folder.
    bool IsStepDocumentLeaf() const;
    // ... and the leaf is the document of the father's own product (same product identifier): the father
    // itself, so neither a product nor a usage of its own in STEP.
    bool IsStepOwnDocument() const;
    static void CreateFolderToFileRelationship(uint64_t folder, uint64_t file);
    static void CreateShapeAspectRepresentation(uint64_t fatherShape, uint64_t fileShape);
    int GetStepEmitted() const { return mStepEmitted; }
    void SetStepEmitted(int value) { mStepEmitted = static_cast<int8_t>(value); }
    void SetVisstate(int state) { mVisstate = state; }
    int GetVisstate() const { return mVisstate; }
    std::string GetInstanceName() const { return std::string(InstanceName()); }
    // The instance name without a copy; valid until the name is set again.
    std::string_view InstanceName() const { return mInstanceName; }
    void SetInstanceName(const std::string& name) { mInstanceName = name; }
    std::string GetExtInstanceName() const { return Rare().extInstanceName; }
    void SetExtInstanceName(const std::string& name)
    {
        if (mRare || !name.empty())
            EditRare().extInstanceName = name;
    }
    std::string GetProductDescription() const { return mProductDescription; }
    void SetProductDescription(const std::string& text) { mProductDescription = text; }
    std::string GetAssembledInstanceName(int force, int target);
    const std::map<int, std::string>& GetAssembledInstanceNames() const
    {
        return Rare().assembledInstanceNames;
    }
    static std::string ExtractEFNumber(const std::string& text);
    int GetRelCount() const { return mRelCount; }
    void SetRelCount(int count) { mRelCount = count; }
    std::string GetRelCountString() const;
    void SetRelCountFromString(const std::string& text);
    int64_t GetId() const { return mId; }
    void SetId(int64_t id) { mId = id; }
    std::string GetAddressString() const;
    uint64_t GetSerial() const { return mSerial; }

    // --- moving the ends
    void RerouteToFather(AsmNode* node);
    void RerouteToChild(AsmNode* node);
    void Revert();

    // --- relation entity, component tags, markers
    ZynTSLEntity* GetTslEntity() const { return mTslEntity; }
    void SetTslEntity(ZynTSLEntity* entity) { mTslEntity = entity; }
    std::string GetTslEntityAttr(const std::string& name) const;
    void SetTslEntityAttr(const std::string& name, const std::string& value);
    void MakeAssmRelEntity();
    void MakeGeoRelEntity();
    void CopyTslEntity(const AsmLink* other);
    void DumpTslEntity(int indentation) const;
    int GetLocalOccComponentTag() const { return mLocalOccComponentTag; }
    int GetLocalInstComponentTag() const { return mLocalInstComponentTag; }
    void SetLocalOccComponentTag(int tag);
    void SetLocalInstComponentTag(int tag);
    int HasMarker(const std::string& name) const { return Rare().markers.count(name) ? 1 : 0; }
    void SetMarker(const std::string& name, const std::string& value);
    int GetMarker(const std::string& name, std::string& value) const;
    void CopyMarkers(const AsmLink* other);
    void DumpMarkers(int indentation) const;
    const std::map<std::string, std::string>& GetMarkers() const { return Rare().markers; }

    // --- placement operations
    int Compare(const AsmLink* other, int placementOnly) const;
    AsmLink* Multiply(const AsmLink* inner) const;
    static AsmLink* Multiply(const std::vector<AsmLink*>& chain);
    std::string GetMatrixAsString(const std::string* format) const;
    ZYNNXTransform GetNXTransform() const;
    void SetFromNXTransform(const ZYNNXTransform& transform);
    int IsMirror() const;
    int SubtractNXTransform(const ZYNNXTransform& transform);
    void SetRotationAxis(double angle, const double axis[3]);
    void GetRotationAxis(double* angle, double axis[3]) const;
    int HasRotationAxis() const { return mHasRotationAxis; }
    void SetAxis2Placement(const double location[3], const double axis[3], const double refDirection[3]);
    void GetAxis2Placement(double location[3], double axis[3], double refDirection[3]) const;
    int HasAxis2Placement() const { return mHasAxis2Placement; }
    double GetDeterminant() const;
    int IsIdentity() const;
    int CheckTransformation() const;
    void SynchToTslEntity();

    // First serial number of the process-wide link counter.
    static constexpr int64_t FIRST_ID = 400000;

private:
    void Construct(AsmNode* father, AsmNode* child, int registerLink);
    uint64_t CreateStepPlacement() const;
    static void ClearChildNameCaches();

    struct RareFields;

    // The ends, the relation count and the visibility.
    AsmNode* mFather = nullptr;
    AsmNode* mChild = nullptr;
    int mRelCount = -1;
    // Visible until the internal structure file says otherwise; a node without fathers counts as visible too.
    int mVisstate = 1;
    // The names.
    std::string mInstanceName;
    std::string mProductDescription;
    // The placement.
    double mTranslation[3] = {0, 0, 0};
    double mRotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double mScale = 1.0;
    // The STEP handles, the relation entity and the component tags.
    uint64_t mStepInstance = 0;
    uint64_t mSrcPlacement = 0;
    uint64_t mTgtPlacement = 0;
    ZynTSLEntity* mTslEntity = nullptr;
    int mLocalOccComponentTag = -1;
    int mLocalInstComponentTag = -1;
    // The id, and the first id as the identity in log lines: a process never makes four billion links (a
    // terabyte of them), and four bytes keep a link in the pool's block of 256.
    int64_t mId;
    uint32_t mSerial;
    int8_t mStepEmitted = 0;
    int8_t mHasRotationAxis = 0;
    int8_t mHasAxis2Placement = 0;
    // The fields few links ever set, in a record made on the first write: most links never take its room.
    std::unique_ptr<RareFields> mRare;

    struct RareFields
    {
        double rotationAngle = 0;
        double rotationAxis[3] = {0, 0, 0};
        double axis2Location[3] = {0, 0, 0};
        double axis2Axis[3] = {0, 0, 0};
        double axis2RefDirection[3] = {0, 0, 0};
        float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        std::string extInstanceName;
        std::map<int, std::string> assembledInstanceNames;
        std::map<std::string, std::string> markers;
    };
    const RareFields& Rare() const
    {
        static const RareFields none;
        return mRare ? *mRare : none;
    }
    RareFields& EditRare()
    {
        if (!mRare)
            mRare = std::make_unique<RareFields>();
        return *mRare;
    }
};
