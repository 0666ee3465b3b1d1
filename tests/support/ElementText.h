#pragma once
#include <string>
#include <vector>

// Plain-text looks into the one-line XML elements the program writes (internal structure files, TSL files):
// enough for road tests that check what a run wrote, without a parser.

// The value of attribute name in an element's text; empty when it has none.
std::string Attribute(const std::string& element, const std::string& name);
// The texts of the empty elements "<tag .../>" in the file's text, in file order, each without its "/>".
std::vector<std::string> Elements(const std::string& text, const std::string& tag);
