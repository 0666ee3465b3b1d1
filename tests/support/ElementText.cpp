/*
 * Cuts one-line elements out of a text by plain search and reads single attribute values from such
 * a piece.
 */
#include "ElementText.h"
#include <regex>

std::string Attribute(const std::string& element, const std::string& name)
{
    // The word boundary keeps id from matching inside valid=; the name goes into the pattern
    // unescaped.
    const std::regex pattern("\\b" + name + "=\"([^\"]*)\"");
    std::smatch match;
    return std::regex_search(element, match, pattern) ? match[1].str() : std::string();
}

std::vector<std::string> Elements(const std::string& text, const std::string& tag)
{
    std::vector<std::string> elements;
    for (size_t at = text.find("<" + tag + " "); at != std::string::npos;
         at = text.find("<" + tag + " ", at + 1))
        elements.push_back(text.substr(at, text.find("/>", at) - at));
    return elements;
}
