#pragma once
// Calls into the base tools that the file tools rely on. While a base operation is not built yet,
// a local stand-in with the same result is used; once it is there, the base operation is called.
#include "ZynStringTools.h"
#include "ZynSystemTools.h"
#include <string>
#include <vector>

namespace ZynFilesBridge
{
bool LocalIsLike(const std::string& text, const std::string& pattern, bool ignoreCase);

template <class T = ZynStringTools>
bool Matches(const std::string& text, const std::string& pattern, int type)
{
    if constexpr (requires { T::Matches(text, pattern, type); })
        return T::Matches(text, pattern, type);
    else
    {
        auto lower = [](std::string s)
        {
            for (auto& c : s)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        switch (type)
        {
        case 1:
            return text == pattern;
        case 2:
            return lower(text) == lower(pattern);
        case 3:
            return text.find(pattern) != std::string::npos;
        case 4:
            return lower(text).find(lower(pattern)) != std::string::npos;
        case 5:
            return LocalIsLike(text, pattern, false);
        case 6:
            return LocalIsLike(text, pattern, true);
        default:
            return false;
        }
    }
}
} // namespace ZynFilesBridge
