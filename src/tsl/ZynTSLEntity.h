#pragma once
#include "ZynTSLAttrValue.h"
#include "ZynTSLIdMap.h"
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ZynTSLEntityComparator;

// Where an entity came from.
enum tsl_entity_source
{
    TSL_ENTITY_SOURCE_UNKNOWN = 0,
    TSL_ENTITY_SOURCE_INFILE = 1,
    TSL_ENTITY_SOURCE_INTERNAL = 2,
    TSL_ENTITY_SOURCE_SPECIAL = 3
};

// The process-wide writing pass: which output is being written.
enum tsl_serialization_mode
{
    TSL_SERIALIZATION_UNDEFINED = 0,
    TSL_SERIALIZATION_SUBPROC_INFILE = 1,
    TSL_SERIALIZATION_FINAL_OUTPUT = 2
};

// Attribute value types and encodings.
enum
{
    TSL_ATTR_SINGLE = 1,
    TSL_ATTR_LIST = 2,
    TSL_ATTR_MATRIX = 3,
    TSL_ENCODING_UNDEFINED = 0,
    TSL_ENCODING_ISO8859 = 1,
    TSL_ENCODING_UTF8 = 2
};

// One entity of the TSL exchange file: a node or a relation, with its named, positioned, typed and
// encoded attributes.
class ZynTSLEntity
{
public:
    // attrs: room for that many attributes (the class the entity starts with among them), for a reader
    // that knows how many it will set. readId: the id a reader will set first, if it knows it; the entity
    // then starts with it as setting it would leave it.
    ZynTSLEntity(const std::string& type, const tsl_entity_source& source, std::size_t attrs = 0,
                 std::string_view readId = {});
    ZynTSLEntity(const ZynTSLEntity& other);
    ZynTSLEntity& operator=(const ZynTSLEntity&) = delete;
    ~ZynTSLEntity();

    bool Equals(const ZynTSLEntity* other) const;
    void CreateShadowCopy();
    void UseShadowCopyInMode(int mode);
    ZynTSLEntity* GetShadowCopy() const { return mSide ? mSide->shadowCopy.get() : nullptr; }
    void ResetRelKindCache();

    // Identity.
    std::string GetType() const { return *mType; }
    // The type without a copy, for a writer that only reads it while the entity stays as it is.
    const std::string& GetTypeRef() const { return *mType; }
    void SetType(const std::string& type);
    std::string GetClass();
    std::string GetId() const { return std::string(mId.View()); }
    void SetId(const std::string& id, int update);
    std::string GetPrefixedId() const { return WithPrefix("ID"); }
    std::string GetLowerPrefixedId() const { return WithPrefix("id"); }
    std::string GetPrefixedIdForOutput() const;
    int GetNumericId() const;
    void SetArtificialIDs();
    void UpdateIdAttr();
    std::string GetObid();
    void SetObid(const std::string& text);
    std::string GetAddressAsString() const;
    static void RegisterPrefixedId(const std::string& prefixedId, ZynTSLEntity* entity);
    // The entity registered under a prefixed id in the process-wide cache, or null.
    static ZynTSLEntity* FindRegisteredPrefixedId(const std::string& prefixedId);
    // The same for "ID" and the number as it is written, without the text. Asked for both ends of every link
    // a write relates: reached in place; before the first registration nothing is registered.
    static ZynTSLEntity* FindRegisteredNumberedId(uint64_t number)
    {
        ZynTSLEntity* const* registered = sPrefixedIds ? sPrefixedIds->FindNumbered(number) : nullptr;
        return registered ? *registered : nullptr;
    }
    // Counts the changes of that cache (an entity registered, withdrawn or the cache emptied, under the
    // unknown id too): an entity found there stays the answer while the count stays the same.
    static uint64_t GetPrefixedIdChanges() { return sPrefixedIdChanges; }

    void SetOutputActivation(int activation) { mOutputActivation = activation; }
    int GetOutputActivation() const { return mOutputActivation; }

    // Attribute store.
    std::string GetAttrKey(const std::string& name) const;
    int HasAttr(const std::string& name) const;
    std::string GetAttrVal(const std::string& name) const;
    std::string GetOptAttrVal(const std::string& name) const;
    // The value of an attribute the entity has, read as GetOptAttrVal reads it; false (and nothing read) for
    // an attribute it does not have.
    bool GetOptAttrValIfPresent(const std::string& name, std::string& value) const;
    // The values of the names, found in one walk over the attributes: each the value GetOptAttrValIfPresent
    // would read, or null for a name the entity does not have. The values stay the entity's and are valid
    // until it changes. Each value found is read as GetOptAttrValIfPresent reads it, in the order of names.
    void FindAttrVals(std::span<const std::string> names, std::span<const ZynTSLAttrValue*> values) const;
    // Names a reader asks of many entities, held by the reader: the numbers of their kept spellings are found
    // at the first search, and again after the spelling setting changed.
    class LastingNames
    {
    public:
        explicit LastingNames(std::span<const std::string> names) : mNames(names.begin(), names.end()) {}
        std::span<const std::string> Names() const { return mNames; }

    private:
        friend class ZynTSLEntity;
        std::vector<std::string> mNames;
        // The spelling setting the numbers were found under; -1 before the first search.
        mutable int mTslification = -1;
        // Whether every name has a kept spelling: else the names are searched as FindAttrVals searches them.
        mutable bool mKept = false;
        mutable std::vector<uint32_t> mKeys;
        // By name number: the position of the name and one, or 0 for a number not among them; empty when a
        // name stands twice among them.
        mutable std::vector<uint8_t> mPositions;
    };
    // As FindAttrVals, for the names of a reader that asks them of many entities.
    void FindLastingAttrVals(const LastingNames& names, std::span<const ZynTSLAttrValue*> values) const;
    // True when every read of an attribute is traced.
    static bool TracesAttrAccess();
    std::string GetOptAttrValDecoded(const std::string& name) const;
    std::string GetOptAttrValAsUTF8(const std::string& name) const;
    std::string GetAttrValDecoded(const std::string& name) const;
    std::string GetAttrValAsUTF8(const std::string& name) const;
    int GetNumAttrs() const { return static_cast<int>(mAttrs.size()); }
    // Room for the given number of attributes, when a reader knows it before it sets them.
    void ReserveAttrs(std::size_t count) { mAttrs.reserve(count); }
    int GetAttrPosition(const std::string& name) const;
    std::string GetAttrNameByPosition(int position) const;
    std::map<std::string, std::string> GetAttributes() const;
    std::map<std::string, int> GetAttrPositions() const;
    std::map<int, std::string> GetAttrNamesByPosition() const;
    std::map<std::string, int> GetAttrActiveFlags() const;
    std::map<std::string, int> GetAttrValTypes() const;
    std::map<std::string, int> GetAttrEncodings() const;

    void SetAttrVal(const std::string& name, const std::string& value, int encoding);
    void SetAttrVal(const std::string& name, const std::string& value);
    // As above, for callers that hand their text over.
    void SetAttrVal(const std::string& name, std::string&& value);
    // Sets a value read from a file, as SetAttrVal and then SetAttrValType(name, TSL_ATTR_SINGLE) would.
    void SetReadAttrVal(const std::string& name, std::string_view value);
    // A name and its value as they lie in the text read.
    struct ReadPair
    {
        std::string_view name;
        std::string_view value;
    };
    // Sets the pairs in their order as SetReadAttrVal would one after the other.
    void SetReadAttrVals(std::span<const ReadPair> pairs);
    // Sets each name to its value (taking the texts) as SetAttrVal(name, value) would one after the other,
    // looking through the attributes once for all of them.
    void SetAttrVals(std::span<const std::string> names, std::span<std::string> values);
    void SetAttrVal(const std::string& name, const char* value) { SetAttrVal(name, std::string(value)); }
    void SetAttrVal(const std::string& name, int value);
    void SetAttrVal(const std::string& name, double value);
    void SetAttrValIfNotOmitted(const std::string& name, const std::string& value, int encoding);
    void ExtendAttrVal(const std::string& name, const std::string& text);
    void AppendAttrVal(const std::string& name, const std::string& value, int unique);
    void AppendMatrixAttrVal(const std::string& name, const std::string& value);
    void EndMatrixAttrRow(const std::string& name);
    void FinishMatrixAttrVal(const std::string& name);
    void ReplaceAttrVals(const std::string& oldValue, const std::string& newValue,
                         const std::map<std::string, int>& exclusions);
    void TransferAttrVal(const std::string& source, const std::string& target);
    void MergeAttributes(const ZynTSLEntity* other);
    void MergeAttribute(const ZynTSLEntity* other, const std::string& name);

    void SetActivationAttr(const std::string& name, int flag);
    void SetAttrActive(const std::string& name, int flag) { SetActivationAttr(name, flag); }
    void SetActivationAttrs(const std::map<std::string, int>& names, int flag);
    int IsAttrActive(const std::string& name) const;
    int GetAttrValType(const std::string& name) const;
    void SetAttrValType(const std::string& name, int valueType);
    int IsListAttr(const std::string& name) const { return GetAttrValType(name) == TSL_ATTR_LIST; }
    int IsMatrixAttr(const std::string& name) const { return GetAttrValType(name) == TSL_ATTR_MATRIX; }
    int GetAttrEncoding(const std::string& name) const;
    void SetAttrEncoding(const std::string& name, int encoding);
    int IsISO8859Attr(const std::string& name) const { return GetAttrEncoding(name) == TSL_ENCODING_ISO8859; }
    int IsUTF8Attr(const std::string& name) const { return GetAttrEncoding(name) == TSL_ENCODING_UTF8; }

    // Relation ends and kinds.
    std::string GetLeftId() const;
    std::string GetRightId() const;
    std::string GetLeftClass() const;
    std::string GetRightClass() const;
    void SetLeftId(const std::string& id);
    void SetRightId(const std::string& id);
    void SetLeftClass(const std::string& className);
    void SetRightClass(const std::string& className);
    int GetSource() const { return mSource; }
    void SetSource(int source) { mSource = static_cast<int8_t>(source); }
    std::string GetSourceAsString() const;
    std::string GetCategoryAsString();
    bool HasNodeCategory(int category);
    bool HasRelCategory(int category, const std::vector<ZynTSLEntity*>& entities);
    int IsMasterEntity() const { return mIsMaster; }
    int IsVersionEntity() const { return mIsVersion; }
    int IsFolderEntity() const { return mIsFolder; }
    int IsFileEntity() const { return mIsFile; }
    int IsNodeEntity() const { return mIsNode; }
    int IsRelEntity() const { return mIsRel; }
    int IsMasterToVersionRelEntity(const std::vector<ZynTSLEntity*>& entities);
    int IsVersionToFolderRelEntity(const std::vector<ZynTSLEntity*>& entities);
    int IsVersionToFileRelEntity();
    int IsFolderToFileRelEntity();
    int IsFileToVisuFileRelEntity();
    int IsKEMRelEntity();
    int IsAssyRelEntity();
    int IsExportCollectionEntity();
    int IsInternalAsmNodeEntity() const { return *mType == "Internal_entity_type_asmnode"; }
    int IsInternalAsmLinkEntity() const { return *mType == "Internal_entity_type_asmlink"; }
    int IsJ0NoteEntity() const { return *mType == "J0note"; }
    int IsProductClassEntity();
    int IsPartClassEntity();
    int IsDrawingClassEntity();
    int IsFolderLevelEntity();

    // Dump and validation.
    void Dump(int* indent = nullptr, const std::string& filter = "") const;
    int Validate() const;

    // Serialisation.
    void Serialize(std::ostream& out);
    // Writes the entity as Serialize does, but prepares the entity itself for the file instead of a copy of
    // it: for an entity made only to be written, which nobody reads afterwards.
    void SerializeConsumed(std::ostream& out);
    void SerializeMatrix(std::ostream& out, const std::string& matrixId, const std::string& name,
                         const std::string& value);
    // The columns of a matrix attribute of that name, in order; none for a name of no matrix kind.
    static const std::vector<std::string>& MatrixColumns(const std::string& name);
    void SerializeLists(std::ostream& out);
    void SerializeList(std::ostream& out, const std::string& name);
    std::string GetListId(const std::string& name) const;
    std::string GetListItemId(const std::string& name, int item) const;
    std::string GetMatrixId() const;
    std::string GetMatrixRowId(int row) const;
    int EffectivelySerializeById(const std::string& id) const;
    // What EffectivelySerializeById answers, for a writer that has no entity at hand.
    static bool SerializesById(const std::string& id);
    // True when making an entity of a relation type, giving it the id, writing it and dropping it would leave
    // nothing behind but the two serial numbers it takes: no trace wants to see it and no entity is found by
    // the prefixed ids it passes through. A writer that writes such an element without the entity then
    // calls SkipSerials(2), so that later entities get the serial numbers they would have got.
    static bool PassesWithoutTrace(const std::string& id);
    static void SkipSerials(int count);
    bool EffectivelySerialize() const;
    static void SetSerializationMode(int mode);
    static int GetSerializationMode();
    static std::string SerializationModeAsStr(int mode);

    // Release-12.1 class mapping and the file-name attributes.
    std::string GetWorkFileName();
    std::string GetOrigFileName();
    std::string GetInflationClass();
    void SetInflationClass(const std::string& className);
    static void SetInflationClassUsage(int usage);
    static int UsesInflationSourceClass();
    static std::string GetInflationClassAttrName();
    int Has121StyleRelClass();
    int Has121StyleClass();
    int HasOldStyleClass();
    void MapTo121Style();
    void MapFrom121Style(const std::vector<ZynTSLEntity*>& entities);
    void ConvertInflationClassForWrite();
    void CheckClasses();

    // Navigation.
    static ZynTSLEntity* GetEntityByPrefixedId(const std::vector<ZynTSLEntity*>& entities,
                                               const std::string& prefixedId);
    ZynTSLEntity* GetRelChildEntity(const std::vector<ZynTSLEntity*>& entities);
    ZynTSLEntity* GetRelFatherEntity(const std::vector<ZynTSLEntity*>& entities);
    int GetUniqueChildEntity(const std::vector<ZynTSLEntity*>& entities, int category,
                             const std::string& childClass, ZynTSLEntity*& relation, ZynTSLEntity*& child);
    int GetUniqueFatherEntity(const std::vector<ZynTSLEntity*>& entities, int category,
                              ZynTSLEntity*& father);
    int GetUniqueFatherRelEntity(const std::vector<ZynTSLEntity*>& entities, int category,
                                 ZynTSLEntity*& relation);
    std::vector<ZynTSLEntity*> GetAllFatherOrChildRelEntities(const std::vector<ZynTSLEntity*>& entities,
                                                              int fathers, const std::string& type);
    std::vector<ZynTSLEntity*> GetAllFatherOrChildEntities(const std::vector<ZynTSLEntity*>& entities,
                                                           int fathers, const std::string& type);
    static ZynTSLEntity* GetEntityByAttrComparator(const std::vector<ZynTSLEntity*>& entities,
                                                   const ZynTSLEntityComparator& comparator, int category,
                                                   const std::string& type);
    static void LogEntities(const std::string& header, std::vector<ZynTSLEntity*> entities);
    void MakeAssmRelEntity();
    void MakeGeoRelEntity();

    int GetDebugLevel() const { return mDebug; }

    // Empties the prefixed-id cache, the serialisation mode and the process-wide flags; used only by tests.
    static void ResetForTests();
    static void ResetMappingForTests();

    // One attribute as a read-only walk shows it: the stored spelling of its name, its flags and its value.
    struct AttrView
    {
        const std::string& name;
        bool active;
        int valueType;
        int encoding;
        std::string_view value;
    };
    // Shows each attribute in position order, as the writer walks them; nothing is copied or changed.
    template <typename Visit> void VisitAttrs(Visit&& visit) const
    {
        for (const Attr& attr : mAttrs)
            visit(AttrView{NameText(attr.name), attr.active != 0, attr.valueType, attr.encoding,
                           attr.value.View()});
    }
    // The same attributes by position, for a writer of many entities that share a layout. The layout of an
    // attribute is one number made of the number of its name's spelling and its flags: equal numbers have the
    // same name, active state, value type and encoding. What the writer decided for one entity holds for
    // every entity whose layouts are the same in the same order.
    std::size_t AttrCount() const { return mAttrs.size(); }
    uint64_t AttrLayoutAt(std::size_t position) const
    {
        // The flags above the name's number.
        const Attr& attr = mAttrs[position];
        const auto flags = static_cast<uint8_t>(attr.active | attr.valueType << 1 | attr.encoding << 3);
        return uint64_t{attr.name} | uint64_t{flags} << 32;
    }
    std::string_view AttrValueAt(std::size_t position) const { return mAttrs[position].value.View(); }
    // End of the read-only attribute walk.

private:
    static inline uint64_t sPrefixedIdChanges = 0;
    // The process-wide cache of registered entities, made at the first registration and never destroyed.
    static inline constinit ZynTSLIdMap<ZynTSLEntity*>* sPrefixedIds = nullptr;
    friend ZynTSLIdMap<ZynTSLEntity*>& ZynTSLPrefixedIds();
    // The number of an attribute name's spelling, kept once per process; kNoName for none. The same spelling
    // is always the same number.
    using NameNumber = uint32_t;
    static constexpr NameNumber kNoName = 0;
    // The kept spellings by name number, none at kNoName; only the name keeping adds to them. Read in
    // place for every attribute a walk shows.
    static inline constinit std::vector<const std::string*> sNameTexts;
    friend std::vector<const std::string*>& ZynTSLNameTexts();
    // The spelling of a kept name.
    static const std::string& NameText(NameNumber name) { return *sNameTexts[name]; }
    // One attribute; its position is its index in the store.
    struct Attr
    {
        // Names are kept once per process: an entity holds only the number of its spelling.
        NameNumber name = kNoName;
        // Short values lie in the attribute itself; the value is bytes only, so the flags below follow it
        // without a gap.
        ZynTSLAttrValue value;
        // The flags share one byte, as a file holds a few attributes for every line. Callers set only the
        // values named above (a value type of 0 marks a broken attribute), which the widths hold exactly.
        uint8_t active : 1 = 1;
        uint8_t valueType : 2 = TSL_ATTR_SINGLE;
        uint8_t encoding : 2 = TSL_ENCODING_ISO8859;
    };
    static_assert(TSL_ATTR_MATRIX < 4 && TSL_ATTR_LIST < 4 && TSL_ENCODING_UTF8 < 4);

    // The id after the prefix.
    std::string WithPrefix(std::string_view prefix) const
    {
        std::string prefixed;
        prefixed.reserve(prefix.size() + mId.size());
        return prefixed.append(prefix).append(mId.View());
    }
    // Takes the entity out of the prefixed-id cache when the cache still leads to it.
    void Withdraw();
    // Working and row copies are never found by their prefixed id.
    void MakeWorkingCopy();
    // The first father relation of the category; candidates points at the relations looked through.
    ZynTSLEntity* FindFatherRelation(const std::vector<ZynTSLEntity*>& entities, int category,
                                     const std::vector<ZynTSLEntity*>*& candidates);
    const Attr* FindAttr(const std::string& name) const;
    // The attribute stored under the spelling Tslify gives.
    const Attr* FindSpelled(std::string_view spelling) const;
    // The attribute whose name is the kept copy key, or null.
    const Attr* FindKept(NameNumber key) const;
    // Sets the id read from a file, as SetId(id, 0) would.
    void SetReadId(std::string_view id);
    // The first id of an entity: the read id, when it is numbered and the entity untraced, else the unknown
    // id.
    void StartWithId(std::string_view readId);
    // Sets a read value under the kept name, in the attribute found under it (null: a new one).
    void SetKeptReadAttrVal(Attr* attr, NameNumber kept, std::string_view value);
    // Sets the value (a new attribute gets the encoding) and gives the attribute. adding: the name is most
    // likely new to the entity, as in a read.
    Attr& StoreAttrVal(const std::string& name, std::string_view value, int encoding, bool adding = false);
    Attr* FindAttr(const std::string& name);
    // The attributes in the order of their names, as callers that walk all of them expect.
    std::vector<const Attr*> AttrsByName() const;
    void Trace(const std::string& module, const std::string& text, int minLevel = 1) const;
    void TraceAccess(const char* module, const std::string& name) const;
    std::string RelEnd(const char* attr, const char* what) const;
    void SetRelEnd(const char* attr, const char* what, const std::string& value);
    int KindFromEnd(int8_t& cache, const std::vector<ZynTSLEntity*>& entities, bool left, const char* module);
    std::string EncodedValue(const std::string& name, const std::string& value, bool utf8) const;
    void WriteElement(std::ostream& out, std::string& matrixName, std::string& matrixValue);
    void SerializeEntity(std::ostream& out, bool consume);
    // Makes the entity what a fresh copy of it would be, in place: a new serial number, out of the
    // prefixed-id look-up, nothing cached of its relations.
    void BecomeWorkingCopy();
    // Prepares a working copy for the file and writes it.
    void WriteWorkingCopy(std::ostream& out, const std::string& module);

    // An entity is kept for every element of a file: its small fields are narrow and lie together.
    int mOutputActivation = 10;
    int8_t mDebug = 0;
    int8_t mSource = TSL_ENTITY_SOURCE_UNKNOWN;
    // The kinds of the type, 0 or 1.
    int8_t mIsMaster = 0;
    int8_t mIsVersion = 0;
    int8_t mIsFolder = 0;
    int8_t mIsFile = 0;
    int8_t mIsNode = 0;
    int8_t mIsRel = 0;
    // Relation kinds found so far: -1 until asked.
    int8_t mAssyRel = -1;
    int8_t mMasterToVersion = -1;
    int8_t mVersionToFolder = -1;
    int8_t mFolderToFile = -1;
    int8_t mFileToVisu = -1;
    int8_t mKEMRel = -1;
    int8_t mExportCollection = -1;
    // Only the canonical entity of an id is found by its prefixed id; copies never enter the cache.
    bool mCanonical = true;
    // Whether the entity is registered under its prefixed id.
    bool mRegistered = false;
    // Ids are short numbers: the id lies in the entity itself, beside the small fields above.
    ZynTSLAttrValue mId;
    // Kept once per process for all entities of that type: a file holds a handful of types.
    const std::string* mType;
    // The class as first asked, kept once per process for all entities of that class; null until asked.
    const std::string* mClass = nullptr;
    // In position order; entities have a few dozen attributes at most, so a scan beats a tree.
    std::vector<Attr> mAttrs;
    // What the navigation found, by category.
    struct NavigationCaches
    {
        std::map<int, ZynTSLEntity*> child;
        std::map<int, ZynTSLEntity*> childRel;
        std::map<int, ZynTSLEntity*> father;
        std::map<int, ZynTSLEntity*> fatherRel;
    };
    // What few entities need: made when first needed, as most entities are never navigated from, have
    // no loose value types and no shadow copy.
    struct SideRecord
    {
        // Value types set for names without an attribute.
        std::map<std::string, int> looseValueTypes;
        NavigationCaches navigation;
        // The serialisation modes that write the shadow copy.
        std::map<int, int> shadowModes;
        std::unique_ptr<ZynTSLEntity> shadowCopy;
    };
    SideRecord& Side();
    NavigationCaches& Caches() { return Side().navigation; }
    std::unique_ptr<SideRecord> mSide;
    uint64_t mSerial = 0;
};
