#pragma once
#include <string>
#include <type_traits>

class ZYNNXObject;

// The call journal. With ZYNNX_STANDIN_JOURNAL=<file> every call the program makes into the library
// appends one line to that file when it returns: "Class::Method(arguments) = result" (no " = " part for
// calls without a result). Texts are quoted, objects given as "#" + tag, null pointers as "null". Calls
// the library makes to itself while it serves a call are not journalled, so that the lines show exactly
// the program's call order. Child runs inherit the variable and append to the same file.
class ZYNNXJournal
{
public:
    explicit ZYNNXJournal(const char* call);
    ~ZYNNXJournal();
    ZYNNXJournal(const ZYNNXJournal&) = delete;
    ZYNNXJournal& operator=(const ZYNNXJournal&) = delete;

    // The arguments; formatted only when this call is journalled.
    template <class... A> void Args(const A&... args)
    {
        if (!mRecording)
            return;
        std::string text;
        ((text += (text.empty() ? "" : ", ") + Format(args)), ...);
        mArgs = std::move(text);
    }
    template <class T> T Result(T value)
    {
        if (mRecording)
            mResult = Format(value);
        return value;
    }

    static std::string Format(int value) { return std::to_string(value); }
    static std::string Format(long value) { return std::to_string(value); }
    static std::string Format(unsigned long value) { return std::to_string(value); }
    static std::string Format(bool value) { return value ? "true" : "false"; }
    static std::string Format(double value);
    static std::string Format(const char* text);
    static std::string Format(char* text) { return Format(static_cast<const char*>(text)); }
    static std::string Format(const std::string& text);
    // A NULL-terminated array of texts.
    static std::string Format(const char** texts);
    static std::string Format(const ZYNNXObject* object);
    template <class T>
    requires std::is_base_of_v<ZYNNXObject, T>
    static std::string Format(T* object) { return Format(static_cast<const ZYNNXObject*>(object)); }

    // The file named by the control is opened on the first journalled call; tests that change the
    // control close it with this.
    static void Reset();

private:
    static void Append(const std::string& line);

    const char* mCall;
    bool mRecording = false;
    std::string mArgs;
    std::string mResult;
};
