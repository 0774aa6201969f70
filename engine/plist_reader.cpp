/*
 * Turns XML text into a tree of XmlElement by recursive descent, with one cursor that only moves
 * forward. parse_xml runs the parser, which takes what may stand before the root, the root with
 * its nested elements, then what may follow it, and accepts only if the cursor ends at the end of
 * the text. A step that succeeds leaves the cursor just past what it took. The first failure
 * travels back up through the callers as false, with its message and byte offset.
 */
#include "plist_reader.h"

#include <cstring>
#include <utility>

namespace eng {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The cast matters where char is signed: bytes from 0x80 up would otherwise compare as negative.
// Accepting them lets names in multi-byte UTF-8 through without decoding them.
bool is_name_start(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || u >= 0x80;
}

bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

struct Entity {
    const char* name;
    char text;
};
constexpr Entity kEntities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};

class XmlParser {
public:
    explicit XmlParser(const std::string& text) : s_(text) {}

    bool document(XmlElement* root) {
        if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) at_ = 3;  // a UTF-8 byte order mark
        if (!misc(true)) return false;
        if (!looking_at("<") || at_ + 1 >= s_.size() || !is_name_start(s_[at_ + 1])) return fail("no root element");
        if (!element(root, 1)) return false;
        if (!misc(false)) return false;
        if (at_ != s_.size()) return fail("text after the root element");
        return true;
    }

    const std::string& error() const { return error_; }

private:
    bool fail(const char* what) {
        // Keeps the first message only. The offset is the cursor's at that moment, so a comment
        // left open is reported just after its "<!--".
        if (error_.empty()) error_ = std::string(what) + " at byte " + std::to_string(at_);
        return false;
    }
    // Near the end of the text compare() sees a shorter piece and simply finds no match. It throws
    // if at_ is past the end, so the cursor must never exceed s_.size().
    bool looking_at(const char* word) const { return s_.compare(at_, std::strlen(word), word) == 0; }
    void skip_space() {
        while (at_ < s_.size() && is_space(s_[at_])) ++at_;
    }
    // Moves past the next end, or fails: what lies before it is not read.
    bool skip_past(const char* end, const char* what) {
        const std::size_t found = s_.find(end, at_);
        if (found == std::string::npos) return fail(what);
        at_ = found + std::strlen(end);
        return true;
    }

    // Whitespace, comments and processing instructions around the root; a
    // DOCTYPE only before it.
    bool misc(bool before_root) {
        bool doctype_seen = false;
        while (true) {
            skip_space();
            if (looking_at("<!--")) {
                if (!comment()) return false;
            } else if (looking_at("<?")) {
                if (!skip_past("?>", "a processing instruction left open")) return false;
            } else if (looking_at("<!DOCTYPE")) {
                if (!before_root || doctype_seen) return fail("a DOCTYPE out of place");
                doctype_seen = true;
                if (!doctype()) return false;
            } else {
                return true;
            }
        }
    }

    bool comment() {
        at_ += 4;
        // The first "--" has to be the start of "-->", so a comment ending in "--->" is refused as
        // well.
        const std::size_t end = s_.find("--", at_);
        if (end == std::string::npos) return fail("a comment left open");
        if (s_.compare(end, 3, "-->") != 0) return fail("\"--\" inside a comment");
        at_ = end + 3;
        return true;
    }

    // Up to its closing '>', past quoted words and an internal subset in
    // brackets, which may hold '>' of their own.
    bool doctype() {
        at_ += 9;
        int brackets = 0;
        while (at_ < s_.size()) {
            const char c = s_[at_++];
            // A quoted word is jumped over whole, so a '>' or bracket inside it neither ends the
            // DOCTYPE nor changes the bracket count.
            if (c == '"' || c == '\'') {
                const std::size_t close = s_.find(c, at_);
                if (close == std::string::npos) break;
                at_ = close + 1;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                return true;
            }
        }
        return fail("a DOCTYPE left open");
    }

    bool name(std::string* out) {
        if (at_ >= s_.size() || !is_name_start(s_[at_])) return fail("a name expected");
        const std::size_t start = at_;
        while (at_ < s_.size() && is_name_char(s_[at_])) ++at_;
        out->assign(s_, start, at_ - start);
        return true;
    }

    // "&name;" at the cursor, one of the five, into out.
    bool entity(std::string* out) {
        const std::size_t semicolon = s_.find(';', at_);
        if (semicolon != std::string::npos) {
            // With "&lt;" at byte 10 the semicolon is at 13, the word is the 2 characters from 11,
            // and the cursor moves on to 14. Numeric references such as "&#65;" match no entry and
            // fail.
            const std::string word = s_.substr(at_ + 1, semicolon - at_ - 1);
            for (const Entity& e : kEntities) {
                if (word == e.name) {
                    *out += e.text;
                    at_ = semicolon + 1;
                    return true;
                }
            }
        }
        return fail("an '&' that starts none of &lt; &gt; &amp; &quot; &apos;");
    }

    // Attributes are read to know the tag is sound; their values are not kept.
    bool attributes(bool* empty_element) {
        while (true) {
            const std::size_t before = at_;
            skip_space();
            if (looking_at("/>")) {
                at_ += 2;
                *empty_element = true;
                return true;
            }
            if (looking_at(">")) {
                ++at_;
                *empty_element = false;
                return true;
            }
            // Neither an end of tag nor any space was found, so attributes must be set apart:
            // a="1"b="2" fails at the b.
            if (at_ == before) return fail("a tag that does not close");
            std::string attribute;
            if (!name(&attribute)) return false;
            skip_space();
            if (!looking_at("=")) return fail("an attribute without a value");
            ++at_;
            skip_space();
            if (!quoted_value()) return false;
        }
    }

    bool quoted_value() {
        if (at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\'')) return fail("an attribute value not in quotes");
        const char quote = s_[at_++];
        // Entities in the value are decoded into this string only to check them.
        std::string ignored;
        while (at_ < s_.size() && s_[at_] != quote) {
            if (s_[at_] == '<') return fail("a '<' inside an attribute value");
            if (s_[at_] == '&') {
                if (!entity(&ignored)) return false;
            } else {
                ++at_;
            }
        }
        if (at_ >= s_.size()) return fail("an attribute value left open");
        ++at_;
        return true;
    }

    // Text up to the next markup, entities replaced.
    bool text(std::string* out) {
        // Whitespace is kept, so the indentation between child elements becomes part of the
        // parent's text. Reaching the end of the input is no failure here; content() reports it.
        while (at_ < s_.size() && s_[at_] != '<') {
            if (s_[at_] == '&') {
                if (!entity(out)) return false;
            } else {
                *out += s_[at_++];
            }
        }
        return true;
    }

    bool element(XmlElement* out, int depth) {
        // The root is depth 1, so a chain of 64 elements passes and the 65th is refused. This
        // bounds the recursion between element() and content().
        if (depth > kMaxXmlDepth) return fail("elements nested too deep");
        ++at_;  // '<'
        if (!name(&out->name)) return false;
        bool empty_element = false;
        if (!attributes(&empty_element)) return false;
        if (empty_element) return true;
        return content(out, depth);
    }

    // Text, comments and child elements up to the element's end tag.
    bool content(XmlElement* out, int depth) {
        while (true) {
            if (!text(&out->text)) return false;
            if (at_ >= s_.size()) return fail("an element left open");
            if (looking_at("</")) return end_tag(out->name);
            if (looking_at("<!--")) {
                if (!comment()) return false;
            } else if (looking_at("<?")) {
                if (!skip_past("?>", "a processing instruction left open")) return false;
            } else if (at_ + 1 < s_.size() && is_name_start(s_[at_ + 1])) {
                // The child is parsed in place. The reference to it stays good during the call
                // because deeper calls add only to the child's own list, not to this one.
                out->children.emplace_back();
                if (!element(&out->children.back(), depth + 1)) return false;
            } else {
                // Also reached by "<!" that opens no comment, so CDATA sections are refused.
                return fail("a '<' that starts no tag");
            }
        }
    }

    bool end_tag(const std::string& open_name) {
        at_ += 2;
        std::string closing;
        if (!name(&closing)) return false;
        if (closing != open_name) return fail("an end tag that does not match its element");
        skip_space();
        if (!looking_at(">")) return fail("an end tag that does not close");
        ++at_;
        return true;
    }

    // A reference, not a copy: the text must outlive the parser.
    const std::string& s_;
    std::size_t at_ = 0;
    std::string error_;
};

}  // namespace

// Looks at direct children only. The pointer leads into this element's list, so it holds only
// while the element lives and the list is unchanged.
const XmlElement* XmlElement::child(const char* wanted) const {
    for (const XmlElement& c : children)
        if (c.name == wanted) return &c;
    return nullptr;
}

bool parse_xml(const std::string& text, XmlElement* root, std::string* error) {
    XmlParser parser(text);
    // Parsing into a local leaves *root untouched on failure. Likewise *error is written only on
    // failure; empty text gives "no root element at byte 0".
    XmlElement parsed;
    if (!parser.document(&parsed)) {
        if (error) *error = parser.error();
        return false;
    }
    *root = std::move(parsed);
    return true;
}

}  // namespace eng
