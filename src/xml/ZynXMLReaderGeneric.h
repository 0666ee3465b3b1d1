#pragma once
#include "ZynXMLFileGeneric.h"
#include "ZynXMLReader.h"

class ZynXMLEntity;

// Reads any XML document into a tree of XML entities kept in the reader's entity store. Entity pointers
// are valid as long as the reader lives.
class ZynXMLReaderGeneric : public ZynXMLReader
{
public:
    ZynXMLReaderGeneric() = default;
    ~ZynXMLReaderGeneric() override;

    ZynXMLFileGeneric* GetXMLFile() { return &mStore; }
    void Clear() { mStore.Clear(); }
    void LogEntities(int indent) const { mStore.LogEntities(indent); }

    // The local name of the parser's element name, converted by convertToISO8859; valid until the next call.
    std::string_view EntityName(const char* name);
    // A new entity on the store's arena; PushEntity hands it to the store.
    ZynXMLEntity* CreateEntity(std::string_view name);
    // Hangs the entity below the current one (or adds it as a root) and makes it current.
    void PushEntity(ZynXMLEntity* entity);
    // Makes the father of the current entity current and answers it.
    ZynXMLEntity* PopEntity();
    ZynXMLEntity* GetCurrentEntity() const { return mCurrent; }

    // The trace depth is process-wide; brings it back to 0. Used only by tests.
    static void ResetTraceForTests();

protected:
    void SetHandlers(XML_Parser parser) override;
    void SetCheckHandlers(XML_Parser parser) override;

private:
    ZynXMLFileGeneric mStore;
    ZynXMLEntity* mCurrent = nullptr;
    // The converted name of EntityName, when the conversion changes it.
    std::string mConvertedName;
};
