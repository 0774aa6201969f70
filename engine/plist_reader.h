#pragma once
// Reads the XML that property-list files are written in, as far as the
// particle files use it: elements (with attributes, which are read and
// dropped), text, comments, an XML declaration and other processing
// instructions, one DOCTYPE before the root, the five entities (&lt; &gt;
// &amp; &quot; &apos;) and whitespace. Anything else, or anything that is
// not well formed (a tag left open, a stray '<' or '&', text after the root
// element), refuses the whole text: a damaged file is never half read.
#include <string>
#include <vector>

namespace eng {

struct XmlElement {
    std::string name;
    // The element's own text, its pieces between child elements joined,
    // entities replaced.
    std::string text;
    std::vector<XmlElement> children;

    // The first child of that name, or null.
    const XmlElement* child(const char* name) const;
};

// Elements nest at most this deep; a deeper file is refused rather than
// read by ever deeper calls.
constexpr int kMaxXmlDepth = 64;

// The document's root element; false, with what was wrong and where (a
// byte offset), when the text is not well formed in the subset above.
bool parse_xml(const std::string& text, XmlElement* root, std::string* error = nullptr);

}  // namespace eng
