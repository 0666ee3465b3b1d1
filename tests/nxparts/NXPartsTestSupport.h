#pragma once
#include "AsmStruct.h"
#include "LogCaptureTest.h"
#include "TempFolder.h"
#include "TestOptionList.h"
#include "ZYNNXControls.h"
#include "ZYNNXLoadOptions.h"
#include "ZYNNXObjectManager.h"
#include "ZYNNXPart.h"
#include "ZYNNXSysUtils.h"
#include "ZYNNXSysUtilsState.h"
#include "ZynNXPDMTools.h"
#include "ZynNXSingleton.h"
#include "ZynOptionList.h"
#include "ZynRoxLumen.h"
#include <functional>
#include <map>
#include <sstream>
#include <string>

// A fresh simulated NX session, a working directory of its own and the captured run log, for every test.
class NXPartsTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        LogCaptureTest::SetUp();
        ZYNNXObjectManager::GetInstance().Cleanup();
        ZYNNXSysUtilsState::ResetForTests();
        ZYNNXLoadOptions::ResetForTests();
        ZYNNXControls::Reload();
        ZYNNXSysUtils_SetLogStream(&mLibraryLog, "", "");
        ZynNXPDMTools::ResetForTests();
        ZynNXSingleton::ResetForTests();
        AsmStruct::GetMainStruct()->Clear();
        gRoxLumen.SetWorkingDir(mFolder.Path());
    }

    void TearDown() override
    {
        // Options go back through the base setter, because the one of this class would add to the
        // map being walked.
        for (const auto& [name, value] : mChangedOptions)
            LogCaptureTest::SetOption(name, value);
        AsmStruct::GetMainStruct()->Clear();
        ZYNNXObjectManager::GetInstance().Cleanup();
        ZYNNXSysUtilsState::ResetForTests();
        LogCaptureTest::TearDown();
    }

    // Sets an option for this test only; its value comes back afterwards.
    void SetOption(const std::string& name, const std::string& value)
    {
        // try_emplace keeps the first value stored, so an option changed from Yes to No and then
        // to All still returns to Yes.
        mChangedOptions.try_emplace(name, ZynOptionList::Text(name));
        LogCaptureTest::SetOption(name, value);
    }

    // The reason an operation ended the run with, without the engine's exit lead; "" when it returned.
    static std::string Aborted(const std::function<void()>& operation)
    {
        const std::string text = AbortText(operation);
        // The reason starts four characters after the match, the length of the separator. Text
        // without the separator is returned whole, which covers the empty text of an operation
        // that returned.
        const size_t lead = text.find("] : ");
        return lead == std::string::npos ? text : text.substr(lead + 4);
    }

    std::string Write(const std::string& name, const std::string& text) const
    {
        return mFolder.Write(name, text);
    }
    std::string Path(const std::string& name) const { return mFolder.File(name); }

    // Writes a part file and opens it in the session.
    ZYNNXPart* OpenNew(const std::string& name, const std::string& kind, const std::string& body = "")
    {
        const std::string path = Write(name, PartText(kind, body));
        return ZYNNXPart::Open(path.c_str(), nullptr, 0, 0, 1, nullptr, 0);
    }

    static std::string PartText(const std::string& kind, const std::string& body = "")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZynNXPart format=\"1\" kind=\"" + kind +
               "\">\n" + body + "</ZynNXPart>\n";
    }
    // The value goes in unescaped, so a caller must escape markup characters itself.
    static std::string Attribute(const std::string& name, const std::string& value, bool locked = false)
    {
        return "<Attribute name=\"" + name + "\"" + (locked ? " locked=\"1\"" : "") + ">" + value +
               "</Attribute>\n";
    }
    // extra lands inside the opening tag and must begin with a space; inner becomes the content of
    // the element, for example Attribute texts.
    static std::string Component(int id, const std::string& file, const std::string& name,
                                 const std::string& extra = "", const std::string& inner = "")
    {
        return "<Component id=\"" + std::to_string(id) + "\" name=\"" + name + "\" file=\"" + file + "\"" +
               extra + ">" + inner + "</Component>\n";
    }

    TempFolder mFolder{"nxparts_"};
    std::map<std::string, std::string> mChangedOptions;
    std::ostringstream mLibraryLog;
};
