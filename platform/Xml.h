#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An element of a parsed XML document: its name, the character data directly inside it (entities
// resolved, untrimmed) and its child elements in document order. Attributes, comments and
// processing instructions are not kept.
struct XmlElement {
    std::string name;
    std::string text;
    std::vector<XmlElement> children;
};

// The root element of a well-formed document; none when the text is not well-formed XML or has no
// root element.
std::optional<XmlElement> parseXml(std::string_view document);

}
