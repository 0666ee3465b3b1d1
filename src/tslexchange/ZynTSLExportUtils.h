#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

class AsmLink;
class AsmNode;
class ZynTSLEntity;

// What the program writes into TSL exchange files for nodes and links: entity and relation types, the ZGS
// number parts, the integer entity ids, the artificial root, and the envelope of every written file. What the
// writer asks for every node and link is marked hot, as the writer's own functions are.
class ZynTSLExportUtils
{
public:
    ZynTSLExportUtils() = delete;

    // --- envelope; each does nothing without a stream
    // Writes the text and a line end, then flushes.
    static void WriteLine(std::ostream* out, const std::string& text);
    // Sets the run's TSL output encoding to UTF-8 and writes the 18 header lines.
    static void WriteHeader(std::ostream* out, const std::string& documentName);
    static void WriteFooter(std::ostream* out);
    // In a reverse run only: the note that names the CAD parser.
    static void WriteImportNote(std::ostream* out);

    // --- ZGS texts: 0 when split, 1 when the text is no ZGS text
    static int SplitZGS(const std::string& text, std::string& mainPart, std::string& subPart,
                        std::string& rest);
    static std::string GetZGSMainPart(const std::string& text);
    static std::string GetZGSSubPart(const std::string& text);

    // --- types; a set read-from flag ends the run (no caller reads types from nodes or links)
    static std::string GetNodeMasterType(AsmNode* node, int readFromNode, std::string& responsibleDomain);
    static std::string GetNodeVersionType(AsmNode* node, int readFromNode);
    static std::string GetNodeFileType(AsmNode* node, int readFromNode);
    // The same without a read-from flag, as the type's kept text. nxProduct: whether the node is an NX
    // product when the caller asked already (1 or 0), else -1.
    static const char* NodeFileTypeText(AsmNode* node, int nxProduct = -1);
    static std::string GetLinkRelType(AsmLink* link, int readFromLink);
    // True for a link to a component or an assembly of its own (an assembly-structure relation); any other
    // link's relation type is the file relation of the folder write mode.
    static bool IsAssemblyLink(AsmLink* link);
    // A node whose file is no product file but that stands for a product as a CATProduct does: a STEP
    // file with components, or the one node of a structure (a part alone is its own product).
    static bool StandsForProduct(const AsmNode* node);
    static void GetLinkEndTypes(AsmLink* link, std::string& left, std::string& right, int readFromLink);
    static std::string GetRegisteredNodeFileType(AsmNode* node, int keep, int readFromNode);
    static std::string GetRegisteredLinkRelType(AsmLink* link, int keep, int readFromLink);
    static std::string GetJ0dataitemproctype(AsmNode* node, int readFromNode);

    // --- ids: the same key gives the same id for the whole run
    static std::string GetIntTSLID(const std::string& key);
    // What a node's or link's key names: "N<serial>" with "_MstID", "_VsnID", "_1FdID", "_2FdID" or
    // "_FilID", and "L<serial>".
    enum class IdOf
    {
        Master,
        Version,
        PrimFolder,
        SecFolder,
        File,
        Link
    };
    // The id GetIntTSLID gives for that key, without spelling the key.
    static std::string GetIntTSLID(IdOf what, uint64_t serial);
    // The number of that id.
    static int GetIntTSLNumber(IdOf what, uint64_t serial);
    // The id GetIntTSLID gives for the key left + "_" + right.
    static std::string GetIntTSLIDOfPair(const std::string& left, const std::string& right);
    // The number of that id for two ids given by their numbers.
    static int GetIntTSLNumberOfPair(uint64_t left, uint64_t right);
    // The number of an id as this map spells its ids and their pairs read them: digits only, no leading zero
    // but for "0" itself, within 64 bits; false for any other text.
    static bool ParseIdNumber(std::string_view text, uint64_t& number);
    // Puts this id map behind the entity writer's container ids.
    static void RegisterIdMap();

    // --- placement cells
    // Appends a cell of the placement matrix as "%.16f" writes it in the C locale.
    static void AppendPlacementCell(std::string& text, double value);
    // The most a cell takes: the largest double has 309 digits before the point.
    static constexpr std::size_t kPlacementCellRoom = 330;
    // Writes the cell AppendPlacementCell appends at out, which has kPlacementCellRoom characters of room;
    // gives the end of the cell.
    static char* WritePlacementCell(char* out, double value);

    // --- artificial root
    static int KeepArtRootInTslFile();
    static void AddArtRootToTslFile();

    // Forgets the id map and the debug flag; used only by tests.
    // An entity read from a TSL file holds its lists and matrix as references to their containers
    // ("J0destablist-r"="ID2002"). Each reference to a container the reader kept becomes the list or matrix
    // attribute again, so that the written file holds the items and rows under ids of its own; a reference
    // to nothing read stays as it is.
    static void RestoreContainers(ZynTSLEntity& entity);
    static void ResetForTests();
    // True when the id map's steps are traced. Asked for every id: decided once.
    static bool IsDebug() { return sDebugDecided ? sDebug : DecideDebug(); }

private:
    static bool DecideDebug();
    static inline bool sDebugDecided = false;
    static inline bool sDebug = false;
};
