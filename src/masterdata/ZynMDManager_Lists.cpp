/*
 * Supplies the built-in attribute tables as text, each a run of "(name,value)" pairs without
 * separators between them. Two tables give product and part attributes a four-digit code, one
 * gives part attributes a second name, and one gives them default values. The three part tables
 * are tied by the attribute names, so a new part attribute usually needs an entry in each of them.
 * The returned pointers refer to string literals, which live as long as the program and must not
 * be changed or freed.
 */
#include "ZynMDManager.h"

// The attribute lists every run starts from; the options add groups after them.

const char* ZynMDManager::BuiltInProductList()
{
    // The compiler joins the adjacent literals into one string, so a line break in the source adds
    // nothing to the text, and a missing bracket at the end of a line would run into the next
    // pair. The codes are text, not numbers: the leading zeros in 0770 or 0004 are part of them.
    // The last six names, all with code 0004, are the lists that CreateInstanceLists fills, which
    // spells them in a different case.
    return "(PartNumber,2779)(j0RevSeq,2779)"
           "(j0RespDomain,2009)(Nomenclature,2009)(j0ChangeLetter,2009)(j0ShrPartCLTrel,2009)"
           "(j0Nomenclature_en_us,2229)(j0ZGSNumber,2229)(j0BasePartnumber,2229)(j0ChangeDescription,2229)"
           "(j0NominalSize,2229)(j0CPSupplier,2229)(j0HNumber,2229)(j0MasterDataMethod,2229)(j0CertRel,2229)"
           "(j0FdokRel,2229)(j0SecRel,2229)(j0CPNumFeatureDS,2229)(j0CPNumFeatureDZ,2229)(j0VPDIdentNum,2229)"
           "(j0BmiBOMNorm,2229)(j0CPZDate,2229)(j0CPColor,2229)(j0CPDecor,2229)(j0CPFunctInstr,2229)"
           "(j0CPGenTol,2229)(j0CPGenTol2,2229)(j0CPGenTol3,2229)(j0CPMatAl,2229)(j0CPMatWEZ,2229)"
           "(j0CPStatFtr,2229)(j0CPSurfProt,2229)(j0Tolerancing,2229)(j0TheftRel,2229)(j0ESDCode,2229)"
           "(j0EeSigMark,2229)(j0EeSwSec,2229)(j0WeightProg,2229)(j0WeightReal,2229)(j0CPAuthor,2229)"
           "(j0CPDepartment,2229)(j0PartNumberAlias,2229)(j0HeatTreatment,2229)(j0Material2,2229)"
           "(j0ShrPartNoTrel,2229)(j0ShrPartNoRVX,2229)(j0ShrPartNoQX,2229)(j0ShrPartNoPellandre,2229)"
           "(j0ShrPartCLPellandre,2229)(j0BmiBOMBemerkung,2229)(j0Strength,2229)(j0HTB,2229)"
           "(j0BasePartnumber,2229)"
           "(Revision,0770)(Sequence,0770)"
           "(Weight,2000)(DSDZFeaturesAllowed,2000)(CAD,2000)(ChangeNumber,2000)"
           "(j0StandardsMatrix,0009)"
           "(j0CPRevText,0220)"
           "(x0SubAssInstNames,0004)(x0PartPartNumbers,0004)(x0ModelInstNames,0004)(x0ModelPartNumbers,0004)"
           "(x0OldModelObids,0004)(x0NewModelObids,0004)";
}

const char* ZynMDManager::BuiltInPartList()
{
    // A code belongs to a name within one table only. PartNumber has 2000 here but 2779 in the
    // product list, and j0CPRevText has 0440 here but 0220 there, so a change in one list does not
    // carry over to the other. Some pairs are split over two literals: "(j0CPColor," and "2009)"
    // join to "(j0CPColor,2009)".
    return "(PartNumber,2000)(Nomenclature,2000)(j0CPAuthor,2000)(j0CPDepartment,2000)"
           "(Sequence,4009)"
           "(j0RevSeq,2009)(j0ZGSNumber,2009)(j0CertRel,2009)(j0FdokRel,2009)(j0SecRel,2009)"
           "(j0CPNumFeatureDS,2009)(j0CPNumFeatureDZ,2009)(j0VPDIdentNum,2009)(j0CPZDate,2009)(j0CPColor,"
           "2009)"
           "(j0CPDecor,2009)(j0CPFunctInstr,2009)(j0CPGenTol,2009)(j0CPGenTol2,2009)(j0CPGenTol3,2009)"
           "(j0CPStatFtr,2009)(j0CPSurfProt,2009)(j0Tolerancing,2009)(j0ESDCode,2009)(j0StandardsMatrix,2009)"
           "(Lifecyclestate,2009)(ChangeNumber,2009)(NTA::HasMasterData,2009)(NTA::EDCode,2009)"
           "(j0Nomenclature_en_us,0000)(j0MasterDataMethod,0000)(j0TheftRel,0000)(j0EeSigMark,0000)"
           "(j0EeSwSec,0000)(j0WeightProg,0000)(j0WeightReal,0000)"
           "(j0HNumber,0009)(NTA::OldVersion,0009)(NTA::ESDCode,0009)(NTA::Mirror,0009)(NTA::SNRMirror,0009)"
           "(NTA::ZGSMirror,0009)(NTA::TotalWeight,0009)(NTA::MasterDataVersion,0009)"
           "(j0CPModTyp,0440)(j0WeightCalc,0440)(j0Height,0440)(j0CPArea,0440)(j0CPMatAL,0440)(j0CPMatWEZ,"
           "0440)"
           "(j0Material2,0440)(j0CPRemark,0440)(j0CPRevText,0440)(j0CentreOfGravity_x,0440)"
           "(j0CentreOfGravity_y,0440)(j0CentreOfGravity_z,0440)(j0Ixx,0440)(j0Ixy,0440)(j0Ixz,0440)"
           "(j0Iyy,0440)(j0Iyz,0440)(j0Izz,0440)(j0CPManuProc,0440)(j0CPTrademark,0440)(j0CPMatID,0440)"
           "(j0MaterialDetailMatrix,0440)(j0GeoVolume,0440)(j0CPDocReq,0440)(j0CPSupplier,0440)"
           "(j0CPSuppRev,0440)";
}

const char* ZynMDManager::BuiltInPartNameList()
{
    // Left is the attribute name of the part list, right the second name for it. The names with
    // code 0000 in the part list, such as j0TheftRel and j0WeightReal, have no pair here; the
    // others all have one. The right-hand names are unique and have to stay so if they are to be
    // mapped back: j0ESDCode becomes ESD, because ESDCode already stands for NTA::ESDCode. The
    // shortening follows no fixed rule, as j0CPRevText to CurRevText and ChangeNumber to KEM show,
    // so a name cannot be derived and has to be listed.
    return "(PartNumber,SNR)(Nomenclature,Title)(Sequence,Sequence)(j0ZGSNumber,ZGS)(j0RevSeq,Version)"
           "(j0HNumber,ShownOn)(j0CertRel,CertRel)(j0FdokRel,FDOKRel)(j0SecRel,SafeRel)"
           "(j0CPNumFeatureDS,SafeRelNum)(j0CPNumFeatureDZ,CertRelNum)(j0VPDIdentNum,VPDIdent)"
           "(j0CPZDate,ZDate)(j0CPColor,Color)(j0CPDecor,Decor)(j0CPFunctInstr,FunctInstr)(j0CPGenTol,GenTol)"
           "(j0CPGenTol2,GenTol2)(j0CPGenTol3,GenTol3)(j0CPStatFtr,StatFtr)(j0CPSurfProt,SurfProt)"
           "(j0Tolerancing,Tolerancing)(j0ESDCode,ESD)(j0StandardsMatrix,StandardsMatrix)(j0Ixx,Ixx)"
           "(j0Ixy,Ixy)(j0Ixz,Ixz)(j0Iyy,Iyy)(j0Iyz,Iyz)(j0Izz,Izz)(j0CPDocReq,DocReq)(j0CPSuppRev,SuppRev)"
           "(j0CPAuthor,Author)(j0CPDepartment,Department)(Lifecyclestate,TsStatus)(ChangeNumber,KEM)"
           "(NTA::OldVersion,OldVersion)(NTA::HasMasterData,HasMasterData)(NTA::ESDCode,ESDCode)"
           "(NTA::Mirror,Mirror)(NTA::SNRMirror,SNRMirror)(NTA::ZGSMirror,ZGSMirror)"
           "(NTA::TotalWeight,TotalWeight)(NTA::MasterDataVersion,MasterDataVersion)(NTA::EDCode,EDCode)"
           "(j0CPModTyp,ModTyp)(j0WeightCalc,WeightCalc)(j0Height,Height)(j0CPArea,Area)(j0CPMatAL,MatAL)"
           "(j0CPMatWEZ,MatWEZ)(j0Material2,Material2)(j0CPRemark,Remark)(j0CPRevText,CurRevText)"
           "(j0CentreOfGravity_x,CoG_X)(j0CentreOfGravity_y,CoG_Y)(j0CentreOfGravity_z,CoG_Z)"
           "(j0CPManuProc,ManuProc)(j0CPTrademark,Trademark)(j0CPMatID,MatID)"
           "(j0MaterialDetailMatrix,RemarkMat)(j0GeoVolume,Volume)(j0CPSupplier,Supplier)";
}

const char* ZynMDManager::BuiltInPartDefaultValueList()
{
    // Covers the same attribute names as the part name list, in three groups: "-" for the release
    // marks and NTA::HasMasterData, "0" for counts, measures and IDs, and nothing after the comma
    // for the rest. "(PartNumber,)" is thus a full pair with an empty default, not a cut-off one.
    // The group does not follow from the name: j0WeightCalc defaults to 0, while NTA::TotalWeight
    // defaults to empty. Pairs are grouped by default value here, so their order differs from that
    // of the name list.
    return "(j0CertRel,-)(j0FdokRel,-)(j0SecRel,-)(NTA::HasMasterData,-)"
           "(j0CPNumFeatureDS,0)(j0CPNumFeatureDZ,0)(j0VPDIdentNum,0)(j0WeightCalc,0)(j0Height,0)(j0CPArea,0)"
           "(j0CentreOfGravity_x,0)(j0CentreOfGravity_y,0)(j0CentreOfGravity_z,0)(j0Ixx,0)(j0Ixy,0)(j0Ixz,0)"
           "(j0Iyy,0)(j0Iyz,0)(j0Izz,0)(j0CPMatID,0)(j0GeoVolume,0)"
           "(PartNumber,)(Nomenclature,)(Sequence,)(j0ZGSNumber,)(j0RevSeq,)(j0HNumber,)(j0CPZDate,)"
           "(j0CPColor,)(j0CPDecor,)(j0CPFunctInstr,)(j0CPGenTol,)(j0CPGenTol2,)(j0CPGenTol3,)(j0CPStatFtr,)"
           "(j0CPSurfProt,)(j0Tolerancing,)(j0ESDCode,)(j0StandardsMatrix,)(j0CPDocReq,)(j0CPSuppRev,)"
           "(j0CPAuthor,)(j0CPDepartment,)(Lifecyclestate,)(ChangeNumber,)(NTA::OldVersion,)(NTA::ESDCode,)"
           "(NTA::Mirror,)(NTA::SNRMirror,)(NTA::ZGSMirror,)(NTA::TotalWeight,)(NTA::MasterDataVersion,)"
           "(NTA::EDCode,)(j0CPModTyp,)(j0CPMatAL,)(j0CPMatWEZ,)(j0Material2,)(j0CPRemark,)(j0CPRevText,)"
           "(j0CPManuProc,)(j0CPTrademark,)(j0MaterialDetailMatrix,)(j0CPSupplier,)";
}
