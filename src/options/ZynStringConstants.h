/*
 * Gives names to the fixed texts used for entity types, attributes, XML names and markers. The
 * constants are std::string objects set up at run time, separately in each unit that includes the
 * header. Code that runs during the static initialisation of another unit must therefore not count
 * on a unit's copies being ready. The texts are data and differ in places only by case, so they
 * must be kept letter for letter.
 */
#pragma once
#include <string>

// The vocabulary of the customer PDM system and the shared markers, spelled once. Every unit that
// includes this header holds its own copy of each constant.

// File types of the PDM system: document files and derived visualisation files.
const std::string ZYN_TSL_J0CATPRT = "j0CatPrt";
const std::string ZYN_TSL_J0CATPRD = "j0CatPrd";
const std::string ZYN_TSL_J0CATDRW = "j0CatDrw";
const std::string ZYN_TSL_J0CATCGR = "j0CatCgr";
const std::string ZYN_TSL_J0CATARC = "j0CatArc";
const std::string ZYN_TSL_J0CATTXT = "j0CatTxt";
const std::string ZYN_TSL_J0CATEXC = "j0CatExc";
// Does not begin with "j0Cat" like the types above, so a test for that prefix would miss it.
const std::string ZYN_TSL_J0CA2XML = "j0Ca2Xml";
const std::string ZYN_TSL_J0NXPRT = "j0NXPrt";
const std::string ZYN_TSL_J0NXASM = "j0NXAsm";
const std::string ZYN_TSL_J0NXDRW = "j0NXDrw";
const std::string ZYN_TSL_J0NXDT = "j0NXDt";
const std::string ZYN_TSL_J0NXKIN = "j0NXKin";
const std::string ZYN_TSL_J0JTASM = "j0JTAsm";
// JT and TIFF carry no "j0" in front, so that prefix does not mark every file type.
const std::string ZYN_TSL_JT = "JT";
const std::string ZYN_TSL_TIFF = "TIFF";
const std::string ZYN_TSL_J0TBPAR = "j0TBPar";
const std::string ZYN_TSL_J0CTMOD = "j0CTMod";
// The spelling drops the "o" of "j0CTMod", so neither of the two values is the beginning of the
// other.
const std::string ZYN_TSL_J0CTMD2D = "j0CTMd2D";
const std::string ZYN_TSL_J0CDI2D = "j0Cdi2D";
const std::string ZYN_TSL_J0CDI3D = "j0Cdi3D";
const std::string ZYN_TSL_J0CDIASS = "j0CdiAss";
// A placeholder in angle brackets, with a text different from the general ZYN_UNDEF.
const std::string ZYN_TSL_J0CDIUNDEFINED = "<j0CdiUndefined>";

// Master, version and folder types and further part classes.
const std::string ZYN_TSL_J0PRTMST = "j0PrtMst";
// Same text as ZYN_TSL_J0PRTMST under a second name; a change must be made in both, or comparisons
// through the two names drift apart.
const std::string ZYN_TSL_PART_MASTER = "j0PrtMst";
const std::string ZYN_TSL_J0PRTVER = "j0PrtVer";
// Same text as ZYN_TSL_J0PRTVER; the two must stay equal.
const std::string ZYN_TSL_PART_VERSION = "j0PrtVer";
const std::string ZYN_TSL_J0PRODOC = "j0ProDoc";
const std::string ZYN_TSL_J0STDMST = "j0StdMst";
const std::string ZYN_TSL_J0STDPRT = "j0StdPrt";
const std::string ZYN_TSL_J0BREMMST = "j0BreMMst";
const std::string ZYN_TSL_J0BREPRT = "j0BrePrt";
const std::string ZYN_TSL_J0CCMMST = "j0CCmMst";
const std::string ZYN_TSL_J0CARCMP = "j0CarCmp";
const std::string ZYN_TSL_J0PRDFAC = "j0PrdFac";
const std::string ZYN_TSL_J0RAWPRT = "j0RawPrt";
const std::string ZYN_TSL_J0TRAMI = "j0Trami";

// Other entity types.
const std::string ZYN_TSL_J0NOTE = "j0Note";
const std::string ZYN_TSL_J0DSFETR = "j0DSFetr";
// Differs from the entry above in one letter, "Z" for "S"; the relation types j2DSFPrt and
// j2DZFPrt form the same kind of pair.
const std::string ZYN_TSL_J0DZFETR = "j0DZFetr";
const std::string ZYN_TSL_J0DSPORD = "j0DspOrd";
const std::string ZYN_TSL_J0DESIN = "j0DesIN";
// Begins with "j0Cat" like the document files above but stands among the other entity types, so
// the prefix alone does not tell a file type.
const std::string ZYN_TSL_J0CATLOG = "j0CatLog";
const std::string ZYN_TSL_J0BTBP = "j0BTBP";
const std::string ZYN_TSL_J0BTBS = "j0BTBS";
const std::string ZYN_TSL_I4SCCOL = "I4sccol";
// One letter apart from "I4sccol", so the two are easily mixed up.
const std::string ZYN_TSL_I4SECOL = "I4secol";

// Relation types.
const std::string ZYN_TSL_J2DSFPRT = "j2DSFPrt";
const std::string ZYN_TSL_J2DZFPRT = "j2DZFPrt";
const std::string ZYN_TSL_J2CCPLNK = "j2CCPLnk";
const std::string ZYN_TSL_J2ATTACH = "j2Attach";
const std::string ZYN_TSL_J2CATITM = "j2CatItm";
const std::string ZYN_TSL_ITEMREV = "ItemRev";
// Differs from ZYN_TSL_ITEMREV in the case of one letter; std::string comparison treats them as
// two types, so code that must accept both has to test both.
const std::string ZYN_TSL_ITEMREV_LOWER = "Itemrev";
const std::string ZYN_TSL_ITMTOVIS = "ItmToVis";
const std::string ZYN_TSL_J2PBIDTI = "j2PbiDti";
const std::string ZYN_TSL_J2PPRODC = "j2PProDc";
const std::string ZYN_TSL_J2DINBMI = "j2DINBmi";
const std::string ZYN_TSL_J2DINPRT = "j2DINPrt";
const std::string ZYN_TSL_J2PPRDST = "j2pPrdSt";
const std::string ZYN_TSL_J2DPVREV = "j2DPVRev";
// The same name as ZYN_TSL_J2DPVREV with a capital first letter and the rest in lower case; an
// exact comparison needs both.
const std::string ZYN_TSL_J2DPVREV_LOWER = "J2dpvrev";

// Attribute names in the spelling of the TSL file.
const std::string ZYN_TSL_ATTR_CLASS = "Class";
// "Class" is the beginning of "Class1" and "Class2", so a prefix search for it finds all three.
const std::string ZYN_TSL_ATTR_CLASS1 = "Class1";
const std::string ZYN_TSL_ATTR_CLASS2 = "Class2";
const std::string ZYN_TSL_ATTR_LEFT_R = "Left-r";
const std::string ZYN_TSL_ATTR_RIGHT_R = "Right-r";
const std::string ZYN_TSL_ATTR_OBID = "Obid";
const std::string ZYN_TSL_ATTR_CONTAINEDFILES = "Containedfiles";
const std::string ZYN_TSL_ATTR_RELATIVEPATH = "Relativepath";
const std::string ZYN_TSL_ATTR_WORKINGRELATIVEPATH = "Workingrelativepath";
const std::string ZYN_TSL_ATTR_NOTEDATA = "Notedata";
const std::string ZYN_TSL_ATTR_NOTETITLE = "Notetitle";
const std::string ZYN_TSL_ATTR_J0DESTABACTSTAT = "J0destabactstat";
const std::string ZYN_TSL_ATTR_J0DESTABLIST = "J0destablist";
const std::string ZYN_TSL_ATTR_J0MASTERFILECLASS = "J0masterfileclass";
const std::string ZYN_TSL_ATTR_J0INFLATIONSOURCECLASS = "J0inflationsourceclass";
const std::string ZYN_TSL_ATTR_J0LARGECOMMENT = "J0largecomment";
const std::string ZYN_TSL_ATTR_J0ORIGINALFILENAME = "J0originalfilename";
const std::string ZYN_TSL_ATTR_J0TBSNRLIST = "J0tbsnrlist";
const std::string ZYN_TSL_ATTR_J0CATIAV5UUID = "J0catiav5uuid";
// The attribute "J0note" and the entity type "j0Note" differ only by case and must not be
// exchanged.
const std::string ZYN_TSL_ATTR_J0NOTE = "J0note";
// Unlike the entries before it, this one starts with a lower-case letter and has a capital inside;
// the spelling is not uniform across the list, so a name cannot be derived by a rule.
const std::string ZYN_TSL_ATTR_I4ORIGINALSNR = "i4OriginalSnr";
const std::string ZYN_TSL_ATTR_D4AVEREV = "D4averev";
const std::string ZYN_TSL_ATTR_J0CPREVTEXT = "j0CPRevText";
const std::string ZYN_TSL_ATTR_J0NXMIRRORSOURCE = "j0NXMirrorSource";
const std::string ZYN_TSL_ATTR_J0STANDARDSMATRIX = "j0StandardsMatrix";
const std::string ZYN_TSL_ATTR_J0MATERIALDETAILMATRIX = "j0MaterialDetailMatrix";

// Names of the ISO 10303-28 XML form of the TSL file.
const std::string ZYN_TSL_XML_NS_PREFIX = "osb:";
// Already contains the prefix "osb:", so ZYN_TSL_XML_NS_PREFIX must not be put in front again.
const std::string ZYN_TSL_XML_CTN = "osb:ctn";
const std::string ZYN_TSL_XML_STRING = "osb:string";
const std::string ZYN_TSL_XML_ID = "x-id";

// Internal entity types of the serialised assembly structure.
const std::string ZYN_INTERNAL_ENTITY_TYPE_ASMNODE = "Internal_entity_type_asmnode";
const std::string ZYN_INTERNAL_ENTITY_TYPE_ASMLINK = "Internal_entity_type_asmlink";

// CAD and drawing names.
const std::string ZYN_CAD_V4MODEL_DRAWING = "V4model_drawing";
const std::string ZYN_CAD_VLM_POWFTR_TYPE = "VLM_POWFtr_Type";
const std::string ZYN_CAD_VLM_POWFTR_MINREL = "VLM_POWFtr_MinRel";
const std::string ZYN_CAD_HOLE = "Hole";
// Ends in an underscore, so it is the front part of a longer name.
const std::string ZYN_CAD_FIT_TOLERANCE = "Fit_Tolerance_";
const std::string ZYN_CAD_HIDDEN = "HIDDEN::";

// Placeholders, markers and rulers.
const std::string ZYN_UNDEF = "<undef>";
const std::string ZYN_UNKNOWN_TSL_ENTITY_ID = "<unknown tsl entity ID>";
const std::string ZYN_UNKNOWN_TSL_ENTITY_TYPE = "<unknown tsl entity type>";
const std::string ZYN_UNKNOWN_NODE_TYPE = "<unknown node type>";
const std::string ZYN_UNKNOWN_NODE_FILE_TYPE = "<unknown node file type (missing extension?)>";
const std::string ZYN_PARKED_INCOMING_FILE = "PARKED INCOMING FILE.";
const std::string ZYN_TO_BE_CREATED_INVALID_DUMMY = "TO BE CREATED; INVALID DUMMY.";
// Opens a bracket that ZYN_FEATURE_DATA_TITLE_END closes; with X between them the title reads
// "FeatureData for [X]".
const std::string ZYN_FEATURE_DATA_TITLE_BEGIN = "FeatureData for [";
const std::string ZYN_FEATURE_DATA_TITLE_END = "]";
const std::string ZYN_LOG_RULER =
    "@@ ============================================================================";
const std::string ZYN_RULER =
    "===============================================================================";
