/*
 * Reads and writes the product structure of a STEP model. On the reading side a product_definition
 * is wrapped together with the shape representations reachable from it, and the wrapper deletes
 * its member wrappers when it goes. On the writing side CreateProductDefinition builds the chain
 * from product through formation and definition to the shape, and files the product under its
 * categories. The two contexts and the categories are shared between products through one static
 * table that is filled on first use. That table holds plain instance handles, so
 * ResetCachedInstances has to run before instances are created in another model.
 */
#include "ProdDef.h"
#include "AsmNode.h"
#include "SdaiC.h"
#include "ZynRoxLumen.h"
#include "ZynRoxLumenUtils.h"
#include "ZynSystemTools.h"
#include <algorithm>

namespace
{
// The cached instances of the current model: contexts first, then the categories by name.
enum Cached
{
    // The values index both kCategoryNames and sCached, so a new entry needs its name at the same
    // position in the table below and must stand before CACHED_COUNT.
    APPLICATION_CONTEXT,
    PRODUCT_CONTEXT,
    CAT_DOCUMENT,
    CAT_PRIMARY,
    CAT_SECONDARY,
    CAT_TOOL,
    CAT_PART,
    CAT_ASSEMBLY,
    CAT_DETAIL,
    CACHED_COUNT
};

// The two empty names hold the places of the contexts, for which Category is never called; thanks
// to them CAT_DOCUMENT, value 2, finds "document".
const char* const kCategoryNames[CACHED_COUNT] = {
    "",     "",         "document", "Part Description Primary", "Part Description Secondary", "tool",
    "part", "assembly", "detail"};

// Zeroed cells equal the null instance, so they count as empty even before the first reset.
SdaiInstance sCached[CACHED_COUNT] = {};

bool IsDocumentKind(int kind)
{
    return kind == ProdDef::KIND_DOCUMENT || kind == ProdDef::KIND_PRIMARY_DOCUMENT ||
           kind == ProdDef::KIND_SECONDARY_DOCUMENT;
}

// The cached instance of the kind, made first when the cell holds none of the current model.
template <typename Make> SdaiInstance Cached(int which, Make make)
{
    SdaiInstance& cell = sCached[which];
    // Valid means no more than not null here, so a handle kept from an earlier model would be
    // handed out again. While make runs it may fill other cells; the reference stays good because
    // the table never moves.
    if (!SdaiC::IsValidInstance(cell))
        cell = make();
    return cell;
}

void Debug(const std::string& text)
{
    if (ZynSystemTools::TestSwitchIsSetTo("ScanAdditionalProps"))
        gRoxLumen.DebugMessage("ProdDef::AddAddtlProperties", text, "");
}
} // namespace

ProdDef::ProdDef(SdaiInstance productDefinition) : TopoGroup(productDefinition) {}

ProdDef::~ProdDef()
{
    // The wrappers of the collected representations belong to this object, not to whoever asks next.
    if (const std::vector<Obj*>* members = GetMembers())
    {
        // The instances are noted while the member list is still attached. The list is detached
        // before the first deletion, so that this object does not refer to wrappers that are
        // already gone.
        std::vector<SdaiInstance> owned;
        for (const Obj* member : *members)
            owned.push_back(member->GetInstance());
        SetMemberObjects(nullptr);
        for (SdaiInstance instance : owned)
            gSdai.DeleteObj(instance, true);
    }
}

SdaiInstance ProdDef::TransformedCopy(P42Crtrop*)
{
    // No copy is made, whatever is passed in; the caller gets the null instance and has to test
    // for it.
    return SdaiC::NullInstance();
}

void ProdDef::Register()
{
    // Handlers are kept by falling order number, so 19 puts this one ahead of lower numbers and
    // behind higher ones.
    gSdai.RegisterHandler(19, "product_definition", &ProdDef::CreateForInstance);
    ResetCachedInstances();
}

Obj* ProdDef::CreateForInstance(SdaiInstance productDefinition)
{
    // The search runs backwards along references, from the definition to its shapes and from those
    // to the shape definitions. One list serves them all, so a representation used by two shapes
    // is taken once.
    std::vector<SdaiInstance> representations;
    for (SdaiInstance shape :
         gSdai.UsedIn(productDefinition, "product_definition_shape", "definition", false))
        for (SdaiInstance definition :
             gSdai.UsedIn(shape, "shape_definition_representation", "definition", false))
            CollectRepresentations(representations, gSdai.GetInstAttr(definition, "used_representation"));
    auto* wrapper = new ProdDef(productDefinition);
    wrapper->mRepresentations = representations;
    wrapper->SetMemberObjects(TopoGroup::WrapInstances(wrapper->mRepresentations));
    return wrapper;
}

void ProdDef::CollectRepresentations(std::vector<SdaiInstance>& list, SdaiInstance rep)
{
    if (std::any_of(list.begin(), list.end(),
                    [rep](SdaiInstance held) { return SdaiC::IsSameInstance(held, rep); }))
        return;
    // Listing the representation before following its relationships is what ends the recursion. If
    // A is rep_1 and B is rep_2 of one relationship, A leads to B, B leads back to A, and A is
    // already held.
    list.push_back(rep);
    // Representations placed by a transformation are sub-assembly geometry and stay out.
    const auto follow = [&list](SdaiInstance relationship, const char* other)
    {
        if (!gSdai.IsKindOf(relationship, "representation_relationship_with_transformation"))
            CollectRepresentations(list, gSdai.GetInstAttr(relationship, other));
    };
    // Both attributes are searched because the representation may stand on either side of a
    // relationship; the other side is then the one to follow.
    for (SdaiInstance relationship : gSdai.UsedIn(rep, "shape_representation_relationship", "rep_1", false))
        follow(relationship, "rep_2");
    for (SdaiInstance relationship : gSdai.UsedIn(rep, "shape_representation_relationship", "rep_2", false))
        follow(relationship, "rep_1");
}

SdaiInstance ProdDef::GetApplicationContext()
{
    return Cached(APPLICATION_CONTEXT,
                  []
                  {
                      const SdaiInstance context = gSdai.CreateInstance("application_context");
                      gSdai.PutStringAttr(context, "application", "automotive_design");
                      // The protocol definition points to the context and not the reverse, so its
                      // handle is not kept. Making it in the same step gives each cached context
                      // exactly one.
                      const SdaiInstance protocol = gSdai.CreateInstance("application_protocol_definition");
                      gSdai.PutStringAttr(protocol, "status", "international standard");
                      gSdai.PutStringAttr(protocol, "application_interpreted_model_schema_name",
                                          "automotive_design");
                      gSdai.PutIntAttr(protocol, "application_protocol_year", 2001);
                      gSdai.PutInstAttr(protocol, "application", context);
                      return context;
                  });
}

SdaiInstance ProdDef::GetProductContext()
{
    return Cached(PRODUCT_CONTEXT,
                  []
                  {
                      const SdaiInstance context = gSdai.CreateInstance("product_context");
                      gSdai.PutStringAttr(context, "name", "");
                      // This also fills the application context cell if it is still empty, so the
                      // two contexts may be asked for in either order.
                      gSdai.PutInstAttr(context, "frame_of_reference", GetApplicationContext());
                      gSdai.PutStringAttr(context, "discipline_type", "");
                      return context;
                  });
}

SdaiInstance ProdDef::Category(int which)
{
    return Cached(which,
                  [which]
                  {
                      const SdaiInstance category = gSdai.CreateInstance("product_related_product_category");
                      gSdai.PutStringAttr(category, "name", kCategoryNames[which]);
                      // The aggregate is created with the category, so AddToCategory can append
                      // without asking whether it is there.
                      gSdai.CreateAggrAttr(category, "products");
                      return category;
                  });
}

void ProdDef::AddToCategory(int which, SdaiInstance product)
{
    gSdai.AppendToAggrAttr(Category(which), "products", product);
}

void ProdDef::AssignCategories(SdaiInstance product, int kind, const std::string& productId)
{
    if (IsDocumentKind(kind))
    {
        // A primary or secondary document is listed twice: kind 3 goes into "document" and "Part
        // Description Primary". Documents never reach the part, assembly or detail categories
        // below.
        AddToCategory(CAT_DOCUMENT, product);
        if (kind == KIND_PRIMARY_DOCUMENT)
            AddToCategory(CAT_PRIMARY, product);
        if (kind == KIND_SECONDARY_DOCUMENT)
            AddToCategory(CAT_SECONDARY, product);
        return;
    }
    // Only a reverse run with a non-empty product id looks the category up; otherwise the product
    // is a part. A tool still gets its second category, so an assembly may end up in "tool" and
    // "assembly".
    const bool tool =
        gRoxLumen.IsReverse() && !productId.empty() && gRoxLumen.GetPRPCForPartNumber(productId) == "tool";
    AddToCategory(tool ? CAT_TOOL : CAT_PART, product);
    // "category" of the relationship must always be set: the "part" category comes first.
    Category(CAT_PART);
    const int which = kind == KIND_ASSEMBLY ? CAT_ASSEMBLY : CAT_DETAIL;
    // The cell must be tested before Category fills it, since an empty cell is the sign that the
    // relationship is missing too. So "assembly" and "detail" are each tied to "part" once,
    // however many products follow.
    if (!SdaiC::IsValidInstance(sCached[which]))
    {
        const SdaiInstance subCategory = Category(which);
        const SdaiInstance relationship = gSdai.CreateInstance("product_category_relationship");
        gSdai.PutStringAttr(relationship, "name", "");
        gSdai.PutStringAttr(relationship, "description", "");
        gSdai.PutInstAttr(relationship, "category", sCached[CAT_PART]);
        gSdai.PutInstAttr(relationship, "sub_category", subCategory);
    }
    AddToCategory(which, product);
}

SdaiInstance ProdDef::CreateProductDefinition(int kind, SdaiInstance shapeRep, const std::string& productId,
                                              const std::string& productDefinitionId,
                                              const std::string& description, const std::string& name,
                                              const std::string& formationId, int withDocuments,
                                              AsmNode* node)
{
    const bool document = IsDocumentKind(kind);
    const SdaiInstance application = GetApplicationContext();
    const SdaiInstance productContext = GetProductContext();
    // Unlike the two shared contexts, this one is made anew for each definition, because its name
    // and stage depend on whether the product is a document.
    const SdaiInstance definitionContext = gSdai.CreateInstance("product_definition_context");
    gSdai.PutStringAttr(definitionContext, "name",
                        document ? "digital document definition" : "part definition");
    gSdai.PutInstAttr(definitionContext, "frame_of_reference", application);
    gSdai.PutStringAttr(definitionContext, "life_cycle_stage", document ? "" : "design");
    const SdaiInstance product = gSdai.CreateInstance("product");
    gSdai.PutStringAttr(product, "id", productId);
    gSdai.PutStringAttr(product, "name", name);
    gSdai.PutStringAttr(product, "description", description);
    gSdai.CreateAggrAttr(product, "frame_of_reference");
    gSdai.AppendToAggrAttr(product, "frame_of_reference", productContext);
    const SdaiInstance formation = gSdai.CreateInstance("product_definition_formation");
    gSdai.PutStringAttr(formation, "id", formationId);
    gSdai.PutStringAttr(formation, "description", "");
    gSdai.PutInstAttr(formation, "of_product", product);
    // The type has to be chosen at creation: documentation_ids, created further down under the
    // same condition, belongs to the subtype only.
    const SdaiInstance definition = gSdai.CreateInstance(
        withDocuments || document ? "product_definition_with_associated_documents" : "product_definition");
    if (node)
        AddAddtlProperties(definition, node);
    gSdai.PutStringAttr(definition, "id", productDefinitionId);
    gSdai.PutStringAttr(definition, "description", "");
    gSdai.PutInstAttr(definition, "formation", formation);
    gSdai.PutInstAttr(definition, "frame_of_reference", definitionContext);
    AssignCategories(product, kind, productId);
    if (document)
    {
        // The list starts empty and no member is added here. A document ends at this point without
        // a shape, so shapeRep is not used for it.
        gSdai.CreateAggrAttr(definition, "documentation_ids");
        return definition;
    }
    // These links are the ones CreateForInstance walks back from the definition to the
    // representation, so a change of entity or attribute has to be made in both places.
    const SdaiInstance shape = gSdai.CreateInstance("product_definition_shape");
    gSdai.PutStringAttr(shape, "name", "");
    gSdai.PutStringAttr(shape, "description", "");
    gSdai.PutInstAttr(shape, "definition", definition);
    const SdaiInstance shapeDefinition = gSdai.CreateInstance("shape_definition_representation");
    gSdai.PutInstAttr(shapeDefinition, "definition", shape);
    gSdai.PutInstAttr(shapeDefinition, "used_representation", shapeRep);
    if (withDocuments)
        gSdai.CreateAggrAttr(definition, "documentation_ids");
    return definition;
}

void ProdDef::AddAddtlProperties(SdaiInstance productDefinition, AsmNode* node)
{
    for (const auto& [property, mapped] : ZynRoxLumenUtils::GetAddtlProps(node->GetExternalName()))
    {
        // An empty mapping or "*" keeps the property's own name. With "Mass" mapped to "Weight",
        // the value is still looked up as "Mass" but written as "Weight".
        const std::string outputName = mapped.empty() || mapped == "*" ? property : mapped;
        Debug("propname   = >" + property + "<");
        Debug("mappropname= >" + outputName + "<");
        // The test comes before the first CreateInstance, so a property the node lacks leaves
        // nothing behind in the model.
        if (!node->HasGeneralAttribute(property))
            continue;
        const std::string value = node->GetGeneralAttribute(property);
        Debug("propval    = >" + value + "<");
        const SdaiInstance definition = gSdai.CreateInstance("property_definition");
        gSdai.PutStringAttr(definition, "name", outputName);
        gSdai.PutInstAttr(definition, "definition", productDefinition);
        // An empty identifier: the attribute is mandatory in the schema.
        const SdaiInstance context = gSdai.CreateInstance("representation_context");
        gSdai.PutStringAttr(context, "context_identifier", "");
        gSdai.PutStringAttr(context, "context_type", "property value");
        const SdaiInstance item = gSdai.CreateInstance("descriptive_representation_item");
        gSdai.PutStringAttr(item, "name", outputName);
        gSdai.PutStringAttr(item, "description", value);
        const SdaiInstance representation = gSdai.CreateInstance("representation");
        gSdai.PutStringAttr(representation, "name", outputName);
        gSdai.CreateAggrAttr(representation, "items");
        gSdai.AppendToAggrAttr(representation, "items", item);
        gSdai.PutInstAttr(representation, "context_of_items", context);
        // This instance joins the two halves: the property_definition that points to the product
        // and the representation that holds the value. Neither refers to the other directly.
        const SdaiInstance use = gSdai.CreateInstance("property_definition_representation");
        gSdai.PutInstAttr(use, "used_representation", representation);
        gSdai.PutInstAttr(use, "definition", definition);
    }
}

void ProdDef::ResetCachedInstances()
{
    // Only the handles are forgotten; the instances stay in their model, and the next request
    // creates new ones.
    std::fill(std::begin(sCached), std::end(sCached), SdaiC::NullInstance());
}
