#pragma once
#include "ZynNXWaveQuery.h"
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ZYNNXPart;
class ZynXMLReaderGeneric;

// The NX side of the link tools: the files an NX part references, the health of its WAVE links read from
// the wave query XML of the loaded parts, the named WAVE checks and the mirror information of the loaded
// parts.
class ZynNXMMLTools
{
public:
    // --- linked documents
    // 0 when the file does not exist (lists untouched), -1 when the part cannot be opened, else the size of
    // the from list after appending.
    static int GetLinkedDocuments(const std::string& path, int refType, std::vector<std::string>& fromList,
                                  std::vector<std::string>& toList, std::vector<int>& statusList);
    // The same for a file the caller has just found to exist.
    static int GetLinkedDocumentsOfExistingFile(const std::string& path, int refType,
                                                std::vector<std::string>& fromList,
                                                std::vector<std::string>& toList,
                                                std::vector<int>& statusList);
    // -1 for a null part, else the size of the from list after appending.
    static int GetLinkedDocuments(ZYNNXPart* part, int refType, std::vector<std::string>& fromList,
                                  std::vector<std::string>& toList, std::vector<int>& statusList);

    // --- WAVE link status
    enum
    {
        WAVE_UNDEFINED = -1,
        WAVE_UP_TO_DATE = 0,
        WAVE_OUT_OF_DATE = 1,
        WAVE_BROKEN_UNKNOWN_SRC = 2,
        WAVE_BROKEN_MISSING_SRC = 3,
        WAVE_BROKEN_EXISTING_SRC = 4
    };
    // The worst status over the part's WAVE links of the filter's kind (empty: all); logs the verdict.
    static int GetWaveLinkStatus(ZYNNXPart* part, const std::string& filter);
    static void ResetWaveLinkStatus();
    // Gives the cached document and its records back once no later step asks; a later ask
    // fetches the document again.
    static void ReleaseWaveQuery();
    static std::string GetWaveLinkStatusAsString(int status);
    // Empties the cache and fills it with the given text in place of the one NX would give; used only by
    // tests.
    static void UseWaveQueryXmlForTests(const std::string& xml);

    // --- checks and mirror infos
    // Compares the part's WAVE status with the one at the last check of the same name.
    static void CheckWaveLinkStatus(ZYNNXPart* part, const std::string& checkName);
    // Mirror attributes of every loaded part; with a stream the mirror info lines go there.
    static void AddMirrorLinkInfos(std::ostream* infoFile);

    // Serves the meta-data tools below with the mirror WAVE status and the mirror info line.
    static void RegisterMirrorAccess();

private:
    // Opens the part of an existing file and lists its links.
    static int OpenAndGetLinkedDocuments(const std::string& path, int refType,
                                         std::vector<std::string>& fromList, std::vector<std::string>& toList,
                                         std::vector<int>& statusList);
    // Fetches the wave query XML when nothing is cached; false when no buffer could be had.
    static bool FetchWaveQueryXml();
    static void ParseWaveQueryXml();
    // The records of the generic reader's elements at their places.
    static void TakeWaveElementsOfGenericReader();
    // The part element of the tag, when exactly one has it.
    static const ZynNXWaveQuery::Part* FindPartByTag(int tag);

    // The cached document, as the fetch got it.
    static bool smWaveQueryFetched;
    static std::string smWaveQueryXml;
    static std::unique_ptr<ZynNXWaveQuery> smpWaveQuery;
    // Kept only while the dump of its XML file is asked for.
    static std::unique_ptr<ZynXMLReaderGeneric> smpWaveQueryReader;
};
