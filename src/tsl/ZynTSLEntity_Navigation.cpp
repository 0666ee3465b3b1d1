/*
 * Finds the way through the graph of entities: from an id to its entity, from a relation to the
 * nodes at its ends, and from a node to its father or child relations. A relation names its father
 * in the left end and its child in the right end, and the node queries compare those ends with the
 * node's own id. Candidates come from the grid when it is in use, otherwise from the list passed
 * in, and the single-result queries keep results per category in Caches(). The last two methods
 * change a relation's type and restore it from a shadow copy.
 */
#include "ZynRoxLumen.h"
#include "ZynTSLEntity.h"
#include "ZynTSLEntityComparator.h"
#include "ZynTSLEntityGrid.h"
#include "ZynTSLTypeUtils.h"

int ZynTSLEntityUsesGrid();

namespace
{
std::string PrefixedIdOf(const ZynTSLEntity* entity)
{
    return entity ? entity->GetPrefixedId() : "<NULL>";
}

// The entity at one end of a relation by the end's id; side names the end in the warning for an id that
// leads nowhere.
ZynTSLEntity* EndEntity(const ZynTSLEntity& relation, const std::vector<ZynTSLEntity*>& entities,
                        const std::string& id, const char* side)
{
    ZynTSLEntity* end = ZynTSLEntity::GetEntityByPrefixedId(entities, id);
    // The lookup has already warned about the id itself; this message adds which relation and
    // which end it belongs to.
    if (!end)
        gRoxLumen.Message("Relation >" + relation.GetPrefixedId() + "< : Cannot get registered '" + side +
                              "' entity with ID >" + id + "< , maybe this has an obsolete Tessal type",
                          "", ZynRoxLumen::MSG_WARNING);
    return end;
}

// A relation end names its entity by prefixed id; a bare id is taken too.
bool NamesEntity(std::string_view end, std::string_view prefixedId)
{
    // The bare form is the prefixed id without its leading ID: an end 42 fits ID42, since 4 == 2 +
    // 2 and the text after the first two characters is 42. An end 4 already fails on the length.
    return end == prefixedId || (prefixedId.size() == end.size() + 2 && prefixedId.starts_with("ID") &&
                                 prefixedId.substr(2) == end);
}
} // namespace

// Searches from cheap to costly: the registered ids, the grid if used, a scan for the exact id,
// and last a scan by GetLowerPrefixedId(). The order also sets which entity wins if several would
// fit. Null entries in the list are skipped.
ZynTSLEntity* ZynTSLEntity::GetEntityByPrefixedId(const std::vector<ZynTSLEntity*>& entities,
                                                  const std::string& prefixedId)
{
    if (ZynTSLEntity* cached = FindRegisteredPrefixedId(prefixedId))
        return cached;
    if (ZynTSLEntityUsesGrid() == 1)
        if (ZynTSLEntity* found = ZynTSLEntityGrid::GetInstance()->GetEntityByPrefixedId(prefixedId))
            return found;
    ZynTSLEntity* result = nullptr;
    for (ZynTSLEntity* entity : entities)
        if (entity && entity->GetPrefixedId() == prefixedId)
        {
            result = entity;
            break;
        }
    if (!result)
    {
        gRoxLumen.InfoMessage("No result from GetEntityByPrefixedId for " + prefixedId + " (first pass)");
        // The asked id is compared as given with the lowered id of each entity. There is no break,
        // so the last match wins here, whereas the exact scan stops at the first.
        for (ZynTSLEntity* entity : entities)
            if (entity && entity->GetLowerPrefixedId() == prefixedId)
                result = entity;
        if (!result)
            gRoxLumen.Message("No result from GetEntityByPrefixedId for " + prefixedId, "",
                              ZynRoxLumen::MSG_WARNING);
    }
    // Only a canonical entity is kept under its own id; a miss is not remembered, so an entity made later
    // is still found, and a destroyed one never is.
    if (result && result->mCanonical && prefixedId == result->GetPrefixedId())
        RegisterPrefixedId(prefixedId, result);
    return result;
}

ZynTSLEntity* ZynTSLEntity::GetRelChildEntity(const std::vector<ZynTSLEntity*>& entities)
{
    if (!mIsRel)
    {
        gRoxLumen.Abort("Called GetRelChildEntity for non-relation entity " + GetPrefixedId());
        return nullptr;
    }
    // The returned view may rest on made, so made is declared out here and lives until the id is
    // copied into a string.
    std::string made;
    return EndEntity(*this, entities, std::string(ZynTSLEntityGrid::RelationEndView(*this, false, made)),
                     "right");
}

ZynTSLEntity* ZynTSLEntity::GetRelFatherEntity(const std::vector<ZynTSLEntity*>& entities)
{
    if (!mIsRel)
    {
        gRoxLumen.Abort("Called GetRelFatherEntity for non-relation entity " + GetPrefixedId());
        return nullptr;
    }
    std::string made;
    return EndEntity(*this, entities, std::string(ZynTSLEntityGrid::RelationEndView(*this, true, made)),
                     "left");
}

// Delivers the first relation of the asked category that has this entity as its left end, and the
// entity at its right end. Further matches are neither looked for nor reported. The outputs are
// cleared first, so a search without a match leaves both null.
int ZynTSLEntity::GetUniqueChildEntity(const std::vector<ZynTSLEntity*>& entities, int category,
                                       const std::string& childClass, ZynTSLEntity*& relation,
                                       ZynTSLEntity*& child)
{
    static const std::string module = "ZynTSLEntity::GetUniqueChildEntity";
    relation = nullptr;
    child = nullptr;
    const std::string id = GetPrefixedId();
    if (mDebug >= 1)
        Trace(module, "Entering for >" + id + "< >" + GetAddressAsString() + "<");
    // Both maps are filled together below, so a hit in child has its counterpart in childRel.
    auto cached = Caches().child.find(category);
    if (cached != Caches().child.end())
    {
        child = cached->second;
        relation = Caches().childRel[category];
        if (mDebug >= 1)
            Trace(module, "Exiting for >" + id + "<, results = >" + PrefixedIdOf(relation) + "< >" +
                              PrefixedIdOf(child) + "< (found in cache)");
        return 0;
    }
    const std::vector<ZynTSLEntity*>& candidates =
        ZynTSLEntityUsesGrid() == 1 ? ZynTSLEntityGrid::GetInstance()->GetChildRelEntities(this) : entities;
    ZynTSLEntity* matched = nullptr;
    std::string childId;
    std::string made;
    for (ZynTSLEntity* candidate : candidates)
    {
        if (!candidate || !candidate->IsRelEntity())
            continue;
        // A folder has a relation to every file in it: both ends are found in one walk where reading them
        // says nothing, otherwise each is read as it is asked.
        std::string_view left;
        std::string_view right;
        const bool viewed = ZynTSLEntityGrid::RelationEndViews(*candidate, left, right);
        if (!NamesEntity(viewed ? left : ZynTSLEntityGrid::RelationEndView(*candidate, true, made), id))
            continue;
        bool fits = candidate->HasRelCategory(category, candidates);
        // The text <undef> marks that no class is asked for. With a class given, the right end
        // must resolve to an entity of exactly that class, which costs a lookup per candidate;
        // thus the category is tested first.
        if (fits && childClass != "<undef>")
        {
            ZynTSLEntity* end = viewed ? EndEntity(*candidate, candidates, std::string(right), "right")
                                       : candidate->GetRelChildEntity(candidates);
            fits = end && end->GetClass() == childClass;
        }
        if (!fits)
        {
            if (mDebug >= 1)
                Trace(module, "Found a matching child rel >" + candidate->GetPrefixedId() + "< for >" + id +
                                  "<, but the type >" + candidate->GetType() +
                                  "< does not match the input category >" +
                                  ZynTSLTypeUtils::GetCategoryName(category) + "<");
            continue;
        }
        // The first matching relation decides.
        if (mDebug >= 1)
            Trace(module, "Found first child >" + candidate->GetRightId() + "< for >" + id + "<");
        matched = candidate;
        // The view right goes out of scope with this pass of the loop, so its text is copied for
        // the lookup that follows.
        childId = viewed ? std::string(right) : candidate->GetRightId();
        break;
    }
    if (matched)
    {
        relation = matched;
        child = GetEntityByPrefixedId(candidates, childId);
        // Stored when a relation matched; a search without a match leaves no entry, so a relation
        // added later is still found.
        Caches().child[category] = child;
        Caches().childRel[category] = relation;
    }
    if (!relation || !child)
    {
        gRoxLumen.DebugMessage(module, "Did not find a (" + ZynTSLTypeUtils::GetCategoryName(category) +
                                           ") child for entity " + id);
        return 1;
    }
    if (mDebug >= 1)
        Trace(module, "Exiting for >" + id + "<, results = >" + relation->GetPrefixedId() + "< >" +
                          child->GetPrefixedId() + "< ret = 0");
    return 0;
}

// Shared by the two father queries, whose traces therefore carry the same method name. It returns
// the first relation whose right end names this entity and whose category fits, or null.
// Candidates that end here but have another category are traced and passed over.
ZynTSLEntity* ZynTSLEntity::FindFatherRelation(const std::vector<ZynTSLEntity*>& entities, int category,
                                               const std::vector<ZynTSLEntity*>*& candidatesOut)
{
    static const std::string module = "ZynTSLEntity::GetUniqueFatherEntity";
    const std::string id = GetPrefixedId();
    const std::vector<ZynTSLEntity*>& candidates =
        ZynTSLEntityUsesGrid() == 1 ? ZynTSLEntityGrid::GetInstance()->GetFatherRelEntities(this) : entities;
    candidatesOut = &candidates;
    std::string made;
    for (ZynTSLEntity* candidate : candidates)
    {
        if (!candidate || !candidate->IsRelEntity() || !NamesEntity(ZynTSLEntityGrid::RelationEndView(*candidate, false, made), id))
            continue;
        if (candidate->HasRelCategory(category, candidates))
            return candidate;
        if (mDebug >= 1)
            Trace(module, "Found a matching father rel >" + candidate->GetPrefixedId() + "< for >" + id +
                              "<, but the type >" + candidate->GetType() +
                              "< does not match the input category >" +
                              ZynTSLTypeUtils::GetCategoryName(category) + "<");
    }
    return nullptr;
}

// Returns 0 on every path, so the caller has to look at father, which is null when the search
// failed.
int ZynTSLEntity::GetUniqueFatherEntity(const std::vector<ZynTSLEntity*>& entities, int category,
                                        ZynTSLEntity*& father)
{
    static const std::string module = "ZynTSLEntity::GetUniqueFatherEntity";
    father = nullptr;
    if (mDebug >= 1)
        Trace(module, "Entering for this = >" + GetPrefixedId() + "< and relcat = >" +
                          ZynTSLTypeUtils::GetCategoryName(category) + "<");
    // Asked for every file relation of a read, mostly answered from the cache: the id is made after it.
    auto cached = Caches().father.find(category);
    if (cached != Caches().father.end())
    {
        father = cached->second;
        if (mDebug >= 1)
            Trace(module, "Found father entity >" + PrefixedIdOf(father) + "< in the cache ");
        return 0;
    }
    const std::string id = GetPrefixedId();
    const std::vector<ZynTSLEntity*>* candidates = nullptr;
    if (ZynTSLEntity* relation = FindFatherRelation(entities, category, candidates))
    {
        father = GetEntityByPrefixedId(*candidates, relation->GetLeftId());
        // With no fitting relation nothing is cached, and the next call searches and warns again.
        Caches().father[category] = father;
    }
    if (!father)
        gRoxLumen.SevereWarning("Did not find a unique (" + ZynTSLTypeUtils::GetCategoryName(category) +
                                ") father for entity " + id);
    else if (mDebug >= 1)
        Trace(module, "Found father entity >" + father->GetPrefixedId() + "<");
    return 0;
}

// Same search as in GetUniqueFatherEntity(), but it hands out the relation itself and keeps it in
// a cache of its own; neither query fills the other's. The return value is 0 here too, and a null
// relation means that none was found.
int ZynTSLEntity::GetUniqueFatherRelEntity(const std::vector<ZynTSLEntity*>& entities, int category,
                                           ZynTSLEntity*& relation)
{
    static const std::string module = "ZynTSLEntity::GetUniqueFatherEntity";
    relation = nullptr;
    auto cached = Caches().fatherRel.find(category);
    if (cached != Caches().fatherRel.end())
    {
        relation = cached->second;
        return 0;
    }
    const std::string id = GetPrefixedId();
    if (mDebug >= 1)
        Trace(module, "Entering for this = >" + id + "< and relcat = >" +
                          ZynTSLTypeUtils::GetCategoryName(category) + "<");
    const std::vector<ZynTSLEntity*>* candidates = nullptr;
    relation = FindFatherRelation(entities, category, candidates);
    // A null result is stored as well, so the next call for this category answers from the cache
    // without a second warning.
    Caches().fatherRel[category] = relation;
    if (!relation)
        gRoxLumen.SevereWarning("Did not find a unique (" + ZynTSLTypeUtils::GetCategoryName(category) +
                                ") father relation for entity " + id);
    else if (mDebug >= 1)
        Trace(module, "Found father rel >" + relation->GetPrefixedId() + "<");
    return 0;
}

// A relation with left end ID1 and right end ID2 is a father relation for ID2 and a child relation
// for ID1. So with fathers set the right end is compared with this entity, otherwise the left end.
// The result keeps the order of the candidates.
std::vector<ZynTSLEntity*>
ZynTSLEntity::GetAllFatherOrChildRelEntities(const std::vector<ZynTSLEntity*>& entities, int fathers,
                                             const std::string& type)
{
    static const std::string module = "ZynTSLEntity::GetAllFatherOrChildRelEntities";
    const std::string id = GetPrefixedId();
    if (mDebug >= 1)
        Trace(module, "Start    for  entity " + id);
    // No type asks for no spelling (an empty one).
    const std::string spelled = type.empty() ? std::string() : ZynTSLTypeUtils::Tslify(type);
    // The whole collection is copied only when there is no grid to ask.
    const std::vector<ZynTSLEntity*>& candidates =
        ZynTSLEntityUsesGrid() != 1 ? entities
        : fathers                   ? ZynTSLEntityGrid::GetInstance()->GetFatherRelEntities(this)
                                    : ZynTSLEntityGrid::GetInstance()->GetChildRelEntities(this);
    std::vector<ZynTSLEntity*> result;
    // Asked for every file entity of a read: the trace texts are made only when traced.
    const bool traced = mDebug >= 1;
    std::string made;
    for (ZynTSLEntity* candidate : candidates)
    {
        if (!candidate)
        {
            // A null entry is an error here, unlike in the single-result queries, which skip it.
            gRoxLumen.AbortWithCode(299, "Internal error in ZynTSLEntity::GetFatherRelEntities");
            continue;
        }
        if (traced)
            Trace(module, "Found    rel  entity " + candidate->GetPrefixedId());
        // The type is compared in its Tslify() spelling, and an empty one lets each relation
        // through.
        if (!candidate->IsRelEntity() || (!spelled.empty() && candidate->GetTypeRef() != spelled))
            continue;
        if (traced)
            Trace(module, "Found    rel  entity matching the type >" + spelled + "<");
        const std::string_view end =
            fathers ? ZynTSLEntityGrid::RelationEndView(*candidate, false, made) : ZynTSLEntityGrid::RelationEndView(*candidate, true, made);
        if (NamesEntity(end, id))
        {
            if (traced)
                Trace(module, "Add      rel  entity " + candidate->GetPrefixedId());
            result.push_back(candidate);
        }
    }
    if (traced)
        Trace(module, "Finished for  entity " + id);
    if (mDebug)
        LogEntities("[RET(GetAllFatherOrChildRelEntities)]", result);
    return result;
}

// Goes from the relations to the nodes at their far ends: the left end for fathers, the right end
// for children. A node reached through several relations is listed once, at the place where it was
// first met.
std::vector<ZynTSLEntity*>
ZynTSLEntity::GetAllFatherOrChildEntities(const std::vector<ZynTSLEntity*>& entities, int fathers,
                                          const std::string& type)
{
    static const std::string module = "ZynTSLEntity::GetAllFatherOrChildEntities";
    const std::string id = GetPrefixedId();
    const std::string what = fathers ? "father" : "child";
    Trace(module, "Start    for  entity " + id);
    std::vector<ZynTSLEntity*> result;
    for (ZynTSLEntity* relation : GetAllFatherOrChildRelEntities(entities, fathers, type))
    {
        Trace(module, "Found    rel  entity " + relation->GetPrefixedId());
        ZynTSLEntity* end =
            fathers ? relation->GetRelFatherEntity(entities) : relation->GetRelChildEntity(entities);
        if (!end)
        {
            gRoxLumen.AbortWithCode(299, "Cannot find " + what + " entity for relation " +
                                             relation->GetPrefixedId());
            continue;
        }
        Trace(module, "Found    + " + what + " node entity " + end->GetPrefixedId());
        bool known = false;
        // Known is judged by GetId(), not by pointer. The scan grows with the result, so n
        // distinct nodes cost about n*n/2 comparisons.
        for (const ZynTSLEntity* entity : result)
            known = known || entity->GetId() == end->GetId();
        if (known)
            Trace(module, "Node entity " + end->GetPrefixedId() + " is already found");
        else
        {
            Trace(module, "Add      node entity " + end->GetPrefixedId());
            result.push_back(end);
        }
    }
    Trace(module, "Finished for entity " + id);
    if (mDebug)
        LogEntities("[RET(GetAllFatherOrChildEntities)]", result);
    return result;
}

// The last match is returned, and each match after the first is reported together with the one
// before it. With three matches A, B and C there are two warnings, B with A and C with B, and C is
// the result.
ZynTSLEntity* ZynTSLEntity::GetEntityByAttrComparator(const std::vector<ZynTSLEntity*>& entities,
                                                      const ZynTSLEntityComparator& comparator, int category,
                                                      const std::string& type)
{
    ZynTSLEntity* result = nullptr;
    for (ZynTSLEntity* entity : entities)
    {
        // The comparator runs last, on entities that passed the category and type tests. The type
        // has to equal the GetType() text exactly; unlike in the relation search it is not
        // respelled first.
        if (!entity || !entity->HasNodeCategory(category) || (!type.empty() && entity->GetType() != type))
            continue;
        if (!comparator.IsFullMatch(entity))
            continue;
        if (result)
        {
            gRoxLumen.Message("Found two tsl entities [" + entity->GetPrefixedId() + "|" +
                                  result->GetPrefixedId() + "] matching the following attribute comparator",
                              "", ZynRoxLumen::MSG_WARNING);
            comparator.Dump(2, 0);
        }
        result = entity;
    }
    return result;
}

// Entries are used without a null test, so the list must hold no null; the two searches that call
// this add none.
void ZynTSLEntity::LogEntities(const std::string& header, std::vector<ZynTSLEntity*> entities)
{
    for (ZynTSLEntity* entity : entities)
        gRoxLumen.InfoMessage(header + " ID = >" + entity->GetPrefixedId() + "< TYPE = >" +
                              entity->GetClass() + "<");
}

// Gives a relation that is not yet an assembly relation the type j2pPrdSt. Other entities are
// refused after a severe warning and a dump, and stay unchanged.
void ZynTSLEntity::MakeAssmRelEntity()
{
    const std::string method = "ZynTSLEntity::MakeAssmRelEntity";
    if (!mIsRel)
    {
        gRoxLumen.SevereWarning("Called " + method + " for non-rel entity:");
        Dump();
        return;
    }
    if (IsAssyRelEntity())
    {
        gRoxLumen.SevereWarning("Called " + method + " for assmrel entity:");
        Dump();
        return;
    }
    // The copy is taken before the type changes, since MakeGeoRelEntity() reads the former type
    // from it.
    Side().shadowCopy = std::make_unique<ZynTSLEntity>(*this);
    // IsAssyRelEntity() has just answered 0 for the old type; kept answers must not outlive the
    // type they were worked out from.
    ResetRelKindCache();
    SetType("j2pPrdSt");
}

// The way back from MakeAssmRelEntity(), which must have run before on this entity to provide the
// shadow copy. Just the type is taken from that copy; attribute values changed in the meantime are
// not brought back.
void ZynTSLEntity::MakeGeoRelEntity()
{
    const std::string method = "ZynTSLEntity::MakeGeoRelEntity";
    if (!IsAssyRelEntity())
    {
        gRoxLumen.SevereWarning("Called " + method + " for non assmrel entity:");
        Dump();
        return;
    }
    if (!GetShadowCopy())
    {
        gRoxLumen.SevereWarning(
            "Called " + method +
            " for non entity without shadow copy (MakeAssmRelEntity was not called before!):");
        Dump();
        return;
    }
    ResetRelKindCache();
    SetType(GetShadowCopy()->GetType());
}
