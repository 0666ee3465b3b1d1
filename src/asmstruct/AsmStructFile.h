#pragma once
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AsmNode;
class AsmStruct;
class ZynTSLEntity;

// The internal structure file: a prepared structure (nodes, links with their placements, the TSL entities
// of both) carried from one run to the next as a TSL exchange file with node and link groups. The object
// owns the entities it has read; they must live as long as the nodes and links that refer to them. The meta
// entity of a group no group can name is read out and dropped as soon as it is read; any other meta entity is
// dropped once its node or link is made, unless a group names it as one of its entities.
class AsmStructFile
{
public:
    static constexpr const char* NAME_PREFIX = "roxlumen_internal_asm.";

    AsmStructFile();
    ~AsmStructFile();
    AsmStructFile(const AsmStructFile&) = delete;
    AsmStructFile& operator=(const AsmStructFile&) = delete;

    // The internal file that belongs to a TSL file: same directory, the prefix before the file-name part.
    static std::string NameFor(const std::string& tslPath);
    // True when the file-name part begins with the prefix (exact case).
    static bool IsInternalFileName(const std::string& path);

    // Writes the structure's roots (or the one given node) with everything below them; the file is replaced
    // only when it was written whole. False, with the reason logged, when it could not be written.
    static bool Write(const std::string& path, AsmStruct& structure, AsmNode* singleRoot = nullptr);
    // The file's text without writing it.
    static std::string WriteToText(const std::string& documentName, AsmStruct& structure,
                                   AsmNode* singleRoot);

    // The envelope of every TSL exchange file the program writes: the 18 header lines (the document name
    // escaped) and the 3 footer lines.
    static void WriteHeader(std::ostream& out, const std::string& documentName);
    static void WriteFooter(std::ostream& out);

    // Reads the file into the structure, which must be empty. False when the file cannot be read or is no
    // well-formed TSL file; the reason is logged. A link whose end is missing ends the run.
    bool Read(const std::string& path, AsmStruct& structure);
    bool ReadText(const std::string& text, AsmStruct& structure);

    const std::vector<std::unique_ptr<ZynTSLEntity>>& GetEntities() const { return mEntities; }

    // What a file's groups may name: the values of the attributes whose names begin with the prefix of the
    // entity kinds, as they stand in the text, sorted, each once. Nothing when a value may read otherwise
    // once parsed (with a reference, a character a line break or an encoding changes, or in a text of
    // two-byte characters); the reader then keeps every meta entity it reads.
    static std::optional<std::vector<std::string_view>> IdsGroupsMayName(std::string_view text);

private:
    std::vector<std::unique_ptr<ZynTSLEntity>> mEntities;
};
