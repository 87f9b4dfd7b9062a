/*
 * Turns a tree of form objects into text and compares two such trees, so that a round trip can be
 * checked. The writer goes through the tree depth first, and a nested object is indented two
 * spaces more than its parent. The comparison is recursive too, and the order of properties and
 * children counts.
 */
#include "FormDescriptionWriter.h"

#include <algorithm>

namespace {

// A quote inside the text is doubled: it's becomes 'it''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

std::string ValueText(const forms::FormProperty& property) {
    switch (property.ValueKind) {
    case forms::FormProperty::Kind::Integer: return std::to_string(property.Integer);
    // The stored text is written, not the parsed value, so no digits are lost in formatting.
    case forms::FormProperty::Kind::Number: return property.Text;
    case forms::FormProperty::Kind::String: return Quoted(property.Text);
    case forms::FormProperty::Kind::Identifier: return property.Text;
    case forms::FormProperty::Kind::Set: return "[" + property.Text + "]";
    }
    return {};
}

void WriteObject(const forms::FormObject& object, const std::string& indent, std::string& out) {
    out += indent + "object " + object.Name + ": " + object.ClassName + "\n";
    for (const forms::FormProperty& property : object.Properties)
        out += indent + "  " + property.Name + " = " + ValueText(property) + "\n";
    for (const forms::FormObject& child : object.Children) WriteObject(child, indent + "  ", out);
    out += indent + "end\n";
}

bool SameProperty(const forms::FormProperty& a, const forms::FormProperty& b) {
    return a.Name == b.Name && a.ValueKind == b.ValueKind && a.Text == b.Text && a.Integer == b.Integer &&
           a.Number == b.Number;
}

}  // namespace

std::string WriteFormDescription(const forms::FormObject& root) {
    std::string text;
    WriteObject(root, "", text);
    return text;
}

bool SameTree(const forms::FormObject& a, const forms::FormObject& b) {
    // The four-iterator std::equal gives false for lists of different lengths instead of reading
    // past the shorter one.
    return a.Name == b.Name && a.ClassName == b.ClassName &&
           std::equal(a.Properties.begin(), a.Properties.end(), b.Properties.begin(), b.Properties.end(),
                      SameProperty) &&
           std::equal(a.Children.begin(), a.Children.end(), b.Children.begin(), b.Children.end(), SameTree);
}
