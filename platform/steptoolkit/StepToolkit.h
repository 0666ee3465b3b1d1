#pragma once
// The STEP toolkit: an in-memory CDA store of SDAI models, the ISO 10303-21 scanner (sc_stp) and
// formatter (fm_stp), the store's CD_ calls and the subset of the SDAI C binding (ISO 10303-24) that the
// STEP data layer calls. Every call reports through the one error state of the session (sdaiErrorQuery)
// or through its int result (CD_ calls, scanner, formatter; 0 = success). Single-threaded.
#include <cstdint>

namespace SDAI_NSP
{
// Instance identifier, 8 bytes: model part (model key << 16, low 16 bits 0) and instance number.
// All zero is the null instance. A model identifier has instance number 0.
struct sdaid_stru
{
    std::uint32_t model;
    std::uint32_t instance;
};
} // namespace SDAI_NSP

using SdaiInstance = SDAI_NSP::sdaid_stru;
using SdaiAppInstance = SDAI_NSP::sdaid_stru;
using SdaiModel = SDAI_NSP::sdaid_stru;
using SdaiInteger = std::int32_t;
using SdaiReal = double;
using SdaiBoolean = std::int32_t; // 0 false, 1 true
using SdaiLogical = std::int32_t; // 0 false, 1 true, 2 unknown
using SdaiString = char*;
using SdaiErrorCode = std::int32_t;
using SdaiSession = std::int32_t; // 0 = none
// Aggregate handle: owner scope in the high word (model key, 0 for temporary lists), list number + 1.
using SdaiAggr = std::uint64_t;
using SdaiNPL = SdaiAggr;
using SdaiEntity = const struct StepEntityDef*;
using SdaiIterator = struct StepIterator*;
using SdaiADB = struct StepADB*;
using SdaiErrorHandler = void (*)(SdaiErrorCode);

// Value-type codes. An int, not an enumeration type, since it stands last before the values of the
// variadic put calls.
using SdaiPrimitiveType = int;
enum : SdaiPrimitiveType
{
    sdaiADB = 0,
    sdaiAGGR = 1,
    sdaiBINARY = 2,
    sdaiBOOLEAN = 3,
    sdaiENUM = 4,
    sdaiINSTANCE = 5,
    sdaiINTEGER = 6,
    sdaiLOGICAL = 7,
    sdaiNUMBER = 8,
    sdaiREAL = 9,
    sdaiSTRING = 10,
};

// SDAI error codes of ISO 10303-24 that the toolkit sets.
enum : SdaiErrorCode
{
    sdaiNO_ERR = 0,
    sdaiSS_OPN = 10,
    sdaiSS_NOPN = 30,
    sdaiSD_NDEF = 120,
    sdaiMO_NEXS = 130,
    sdaiED_NDEF = 210,
    sdaiTY_NDEF = 220,
    sdaiFN_NAVL = 250,
    sdaiEI_NEXS = 260,
    sdaiAT_NDEF = 270,
    sdaiVT_NVLD = 290,
    sdaiAG_NEXS = 300,
    sdaiIR_NEXS = 310,
    sdaiCM_NDEF = 330,
    sdaiAD_NVLD = 340,
    sdaiVA_NSET = 350,
    sdaiIX_NVLD = 360,
    sdaiED_NVLD = 230,
    sdaiVA_NVLD = 440,
    sdaiAT_NVLD = 460,
    sdaiSY_ERR = 1000,
};

// Keys of the CDA store: model keys, instance keys (the instance number of an identifier), header
// instance keys and temporary list keys.
using CD_Key = std::uint32_t;

// Codes of the CD_ calls besides 0.
enum : int
{
    CD_FATAL = -1,
    CD_NO_REFERENCES = 1002,   // CD_081: nothing references the instance
    CD_BAD_MODE = 1003,        // CD_081: a mode other than "o" or "a"
    CD_NO_LIST = 1520,         // no temporary list of that key
    CD_BAD_POSITION = 1523,    // CD_055: position outside the list
    CD_NO_MODEL = 2001,        // no model of that key
    CD_NO_INSTANCE = 2004,     // no instance of that key
    CD_DUPLICATE_MODEL = 2005, // CD_011: the repository holds a model of that name
    CD_NOT_HEADER = 2020,      // a header call while the model is in its data section
    CD_UNKNOWN_SCHEMA = 2021,  // CD_022: a schema the toolkit does not know
    CD_BAD_ATTRIBUTE = 2030,   // an attribute position outside the instance
    CD_BAD_NAME = 2031,        // CD_061 of an entity that is not a header entity; CD_113 of an empty name
    CD_VALUE_UNSET = 2032,     // CD_112 of an attribute without a text
    CD_ALREADY_OPEN = 2103,    // CD_012 of an open model
    CD_ALREADY_CLOSED = 2104,  // CD_013 of a closed model
    CD_LIST_EXISTS = 2214,     // CD_131 of an attribute that already holds a list
    CD_NOT_LIST = 2215,        // CD_134 of an attribute that holds no list
    CD_NOT_AVAILABLE = 9999,   // a call the toolkit does not offer
};

constexpr int CD_TEXT_SIZE = 256;       // text buffers of CD_071 and CD_112: 255 characters and a zero
constexpr int CD_MODEL_TEXT_SIZE = 251; // text buffers of CD_017: 250 characters and a zero

// Scanner codes.
enum : int
{
    SC_OK = 0,
    SC_CANNOT_OPEN = 2,
    SC_ILLEGAL_CHARACTER = 3,
    SC_SYNTAX_ERROR = 4,
    SC_TOO_MANY_UNKNOWN = 5,
    SC_CDA_PROBLEM = 100,
};

// Formatter codes.
enum : int
{
    FM_OK = 0,
    FM_NO_MODEL = 1, // no model of that name in the repository, or the toolkit is not started
    FM_WRITE_FAILED = 2,
};

// Identifiers and keys.
void CD_SplitId(SdaiInstance id, CD_Key* modelKey, CD_Key* instanceKey);
SdaiInstance CD_JoinId(CD_Key modelKey, CD_Key instanceKey);
SdaiModel CD_ModelIdOfKey(CD_Key modelKey);

// Start and stop; the configuration file must be a readable file.
int GN_INI(const char* configPath);
int GN_SHD();

SdaiSession sdaiOpenSession();
void sdaiCloseSession(SdaiSession session);
SdaiErrorCode sdaiErrorQuery();
void sdaiSetErrorHandler(SdaiErrorHandler handler);
SdaiErrorHandler sdaiRestoreErrorHandler();

// The CDA store.
int CD_011(const char* headerName, const char* modelName, const char* repositoryName, CD_Key* modelKey);
int CD_012(const char* mode, const CD_Key* modelKey);
int CD_013(const CD_Key* modelKey, CD_Key* listKey);
int CD_014(const CD_Key* modelKey);
int CD_016(const CD_Key* modelKey, CD_Key* nextKey);
int CD_017(const CD_Key* modelKey, char* repositoryName, char* modelName, char* headerName, char* schemaName,
           int* isOpen, int* modelFlag);
int CD_021(const CD_Key* modelKey);
int CD_022(const CD_Key* modelKey, const char* schema);
int CD_024(const CD_Key* modelKey, CD_Key* listKey);
int CD_052(const CD_Key* listKey);
int CD_053(const CD_Key* listKey, int* length);
int CD_055(const CD_Key* listKey, int position, CD_Key* element);
int CD_061(const CD_Key* modelKey, const char* entityName, const char* mode, const char* text,
           CD_Key* instanceKey);
int CD_062(const CD_Key* modelKey, const CD_Key* instanceKey);
int CD_071(const CD_Key* modelKey, const CD_Key* instanceKey, char* headName, char* entityName, char* text);
int CD_074(const CD_Key* modelKey, const CD_Key* instanceKey, const int* value);
int CD_081(const CD_Key* modelKey, const CD_Key* instanceKey, const char* entityFilter, const char* mode,
           CD_Key* listKey);
int CD_111(const CD_Key* modelKey, const CD_Key* instanceKey, const int* attribute, const char* value);
int CD_112(const CD_Key* modelKey, const CD_Key* instanceKey, const int* attribute, char* value);
int CD_113(const CD_Key* modelKey, const CD_Key* instanceKey, const int* attribute, const int* typePosition,
           const char* typeName);
int CD_131(const CD_Key* modelKey, const CD_Key* instanceKey, const int* attribute);
int CD_134(const CD_Key* modelKey, const CD_Key* instanceKey, const int* attribute, const int* element,
           const char* value);

// ISO 10303-21 files.
int sc_stp(const char* fileName, const char* modelName, const char* headerName);
int fm_stp(const char* modelName, const char* repositoryName, const char* targetPath);

// SDAI.
SdaiEntity sdaiGetEntity(SdaiModel model, const char* entityName);
SdaiBoolean sdaiIsKindOf(SdaiInstance instance, SdaiEntity entity);
SdaiBoolean sdaiIsKindOfBN(SdaiInstance instance, const char* entityName);
SdaiNPL sdaiGetEntityExtent(SdaiModel model, SdaiEntity entity);
SdaiNPL sdaiGetEntityExtentBN(SdaiModel model, const char* entityName);
void sdaiDeleteNPL(SdaiNPL list);
SdaiInteger sdaiGetMemberCount(SdaiAggr aggregate);
SdaiIterator sdaiCreateIterator(SdaiAggr aggregate);
void sdaiBeginning(SdaiIterator iterator);
SdaiBoolean sdaiNext(SdaiIterator iterator);
void* sdaiGetAggrByIterator(SdaiIterator iterator, SdaiPrimitiveType type, void* value);
void sdaiPutAggrByIterator(SdaiIterator iterator, SdaiPrimitiveType type, ...);
void sdaiDeleteIterator(SdaiIterator iterator);
SdaiBoolean sdaiTestAttrBN(SdaiInstance instance, const char* attributeName);
void* sdaiGetAttrBN(SdaiInstance instance, const char* attributeName, SdaiPrimitiveType type, void* value);
void sdaiPutAttrBN(SdaiInstance instance, const char* attributeName, SdaiPrimitiveType type, ...);
void sdaiPutAttr(SdaiInstance instance, const void* attribute, SdaiPrimitiveType type, ...);
SdaiAggr sdaiGetAllAttrs(SdaiInstance instance);
SdaiEntity sdaiGetInstanceType(SdaiInstance instance);
SdaiAppInstance sdaiCreateInstanceBN(SdaiModel model, const char* entityName);
SdaiAppInstance sdaiCreateComplexInstanceBN(SdaiModel model, SdaiInteger count, const char** entityNames);
void sdaiDeleteInstance(SdaiInstance instance);
SdaiAggr sdaiCreateAggrBN(SdaiInstance instance, const char* attributeName);
void sdaiAdd(SdaiAggr aggregate, SdaiPrimitiveType type, ...);
void sdaiAppend(SdaiAggr aggregate, SdaiPrimitiveType type, ...);
void sdaiPutAggrByIndex(SdaiAggr aggregate, SdaiInteger index, SdaiPrimitiveType type, ...);
SdaiAggr sdaiCreateNestedAggrByIndex(SdaiAggr aggregate, SdaiInteger index);
SdaiAggr sdaiCreateAggrTypePathByItr(SdaiIterator iterator);
SdaiPrimitiveType sdaiGetADBType(SdaiADB adb);
void* sdaiGetADBValue(SdaiADB adb, SdaiPrimitiveType type, void* value);
SdaiAggr sdaiGetADBTypePath(SdaiADB adb);
void sdaiDeleteADB(SdaiADB adb);
