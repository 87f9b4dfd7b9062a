/*
 * Turns the text of a form description into a tree of FormObject values, one line at a time and in
 * a single pass. Parser cuts the text into lines and hands each to a LineCursor, from which the
 * Parser methods take words, punctuation and values from left to right. The first word of a line
 * decides whether it opens an object, closes one or adds a property to the innermost open object.
 * The first problem ends the parse with a FormDescriptionError that carries the current line
 * number, so no partial tree is returned.
 */
#include "kadrix/forms/FormDescription.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace forms {

FormDescriptionError::FormDescriptionError(const std::string& source, int line, const std::string& problem)
    : std::runtime_error(source + ":" + std::to_string(line) + ": " + problem), line_(line) {}

namespace {

// These tests compare against ASCII ranges instead of using the library's classification, so the
// locale has no say and a negative char, as in UTF-8 text, is simply no letter.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierChar(char c) { return IsLetter(c) || IsDigit(c); }
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The length of the UTF-8 sequence that lead starts and the code point bits it carries; nullopt for a
// byte that cannot start a sequence.
struct Utf8Lead {
    std::size_t Length;
    char32_t Bits;
};

// The high bits of the byte give the length and the low bits the payload: 0xE2 matches the
// three-byte pattern and leaves 2. A continuation byte such as 0x82 matches no pattern.
std::optional<Utf8Lead> DecodeUtf8Lead(unsigned char lead) {
    if (lead < 0x80) return Utf8Lead{1, lead};
    if ((lead & 0xE0) == 0xC0) return Utf8Lead{2, lead & 0x1Fu};
    if ((lead & 0xF0) == 0xE0) return Utf8Lead{3, lead & 0x0Fu};
    if ((lead & 0xF8) == 0xF0) return Utf8Lead{4, lead & 0x07u};
    return std::nullopt;
}

// Whether text is well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF. Window titles and fonts take the strings as UTF-8 as they are.
bool IsValidUtf8(std::string_view text) {
    // Indexed by sequence length, entry 0 being a filler. A code below its entry was written
    // longer than needed: C0 80 decodes to 0, below the 0x80 of two-byte sequences, and is
    // refused.
    constexpr char32_t smallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<Utf8Lead> lead = DecodeUtf8Lead(static_cast<unsigned char>(text[i]));
        // The length check comes before the loop below, which would otherwise read past the end
        // when the text stops inside a sequence.
        if (!lead || i + lead->Length > text.size()) return false;
        char32_t code = lead->Bits;
        for (std::size_t k = 1; k < lead->Length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 and then to
            // 0x20AC.
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < smallestOfLength[lead->Length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += lead->Length;
    }
    return true;
}

// The unread rest of one line.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : rest_(text) {}

    void SkipSpaces() {
        while (!rest_.empty() && IsSpace(rest_.front())) rest_.remove_prefix(1);
    }
    // Nothing but spaces and perhaps a comment left.
    bool AtEnd() {
        // The spaces are consumed even when something else follows, so after a false answer the
        // cursor stands on the next visible character.
        SkipSpaces();
        return rest_.empty() || rest_.front() == '#';
    }
    // The NUL returned at the end of the line cannot be mistaken for content, because ParseLine
    // refuses lines that contain one.
    char Next() const { return rest_.empty() ? '\0' : rest_.front(); }
    bool Peek(char c) const { return Next() == c; }
    // Must not be asked for NUL: at the end of the line Peek would match it and remove_prefix
    // would run on an empty view.
    bool Take(char c) {
        if (!Peek(c)) return false;
        rest_.remove_prefix(1);
        return true;
    }
    // The result is a view into the parsed text, not into the cursor, so it stays usable while the
    // cursor moves on.
    std::string_view TakeWhile(bool (*accept)(char)) {
        std::size_t n = 0;
        while (n < rest_.size() && accept(rest_[n])) ++n;
        const std::string_view taken = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return taken;
    }
    // An identifier, or nothing when the rest does not start with one.
    std::string_view TakeIdentifier() {
        if (rest_.empty() || !IsLetter(rest_.front())) return {};
        return TakeWhile(IsIdentifierChar);
    }
    // The string between two quotes, '' standing for one quote; nullopt when the line ends first.
    std::optional<std::string> TakeQuotedText() {
        // The caller has already taken the opening quote. With it''s' left, the doubled quote adds
        // one quote and the last one ends the string, giving it's. A # in here is ordinary text,
        // since AtEnd is not asked until the string is over.
        std::string text;
        for (std::size_t i = 0; i < rest_.size(); ++i) {
            if (rest_[i] != '\'') {
                text += rest_[i];
            } else if (i + 1 < rest_.size() && rest_[i + 1] == '\'') {
                text += '\'';
                // Steps over the second quote of the pair, which would otherwise be seen as the
                // closing one.
                ++i;
            } else {
                rest_.remove_prefix(i + 1);
                return text;
            }
        }
        return std::nullopt;
    }

private:
    std::string_view rest_;
};

// One pass over the lines, keeping the objects still open on a stack; a closed object moves into its
// parent, the outermost one becomes the result.
class Parser {
public:
    Parser(std::string_view text, const std::string& source) : text_(text), source_(source) {}

    FormObject Parse() {
        SkipByteOrderMark();
        while (NextLine()) ParseLine();
        if (!open_.empty()) {
            Fail("expected 'end' before the end of the text (object " + open_.back().Name + " opened on line " +
                 std::to_string(open_.back().Line) + ")");
        }
        if (!root_) {
            lineNumber_ = std::max(lineNumber_, 1);
            Fail("the text describes no object; it should start with 'object <Name>: <Class>'");
        }
        // Moves the result out, so a Parser is good for one Parse call.
        return std::move(*root_);
    }

private:
    [[noreturn]] void Fail(const std::string& problem) const {
        throw FormDescriptionError(source_, lineNumber_, problem);
    }

    void SkipByteOrderMark() {
        // The mark's first byte is no letter, so left in place it would make the first line fail.
        if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
    }

    bool NextLine() {
        if (text_.empty()) return false;
        const std::size_t end = text_.find('\n');
        line_ = text_.substr(0, end);
        // Without a newline the rest of the text is the last line. A newline at the very end
        // starts no further line, so "end\n" counts as one.
        text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
        if (line_.ends_with('\r')) line_.remove_suffix(1);
        ++lineNumber_;
        return true;
    }

    void ParseLine() {
        if (line_.find('\0') != std::string_view::npos) Fail("the line contains a NUL byte");
        LineCursor cursor(line_);
        // Skips blank and comment lines, and for the others consumes the indentation that
        // TakeIdentifier would stop at.
        if (cursor.AtEnd()) return;
        const std::string_view word = cursor.TakeIdentifier();
        if (word.empty()) Fail("expected 'object <Name>: <Class>', 'end' or '<Property> = <value>'");
        // Both keywords are matched by exact case and before properties, so no property name can
        // begin with the whole word object or end.
        if (word == "object") return OpenObject(cursor);
        if (word == "end") return CloseObject(cursor);
        AddProperty(word, cursor);
    }

    void OpenObject(LineCursor& cursor) {
        if (open_.empty() && root_) {
            Fail("a second top-level object: a description holds exactly one, and " + root_->Name + " ended on line " +
                 std::to_string(rootEndLine_));
        }
        FormObject object;
        object.Line = lineNumber_;
        cursor.SkipSpaces();
        object.Name = cursor.TakeIdentifier();
        if (object.Name.empty()) Fail("expected the object's name after 'object'");
        cursor.SkipSpaces();
        if (!cursor.Take(':')) Fail("expected ':' and a class name after 'object " + object.Name + "'");
        cursor.SkipSpaces();
        object.ClassName = cursor.TakeIdentifier();
        if (object.ClassName.empty()) Fail("expected the class name of " + object.Name + " after ':'");
        if (!cursor.AtEnd()) Fail("unexpected text after the class name " + object.ClassName);
        // Names are unique across the whole description, not just among siblings. The check
        // precedes the entry into names_, or each object would clash with itself.
        CheckNameIsNew(object.Name);
        names_.emplace_back(object.Name, object.Line);
        open_.push_back(std::move(object));
    }

    void CheckNameIsNew(const std::string& name) const {
        for (const auto& [known, line] : names_) {
            if (known == name)
                Fail("a second object named " + name + " (the first one is on line " + std::to_string(line) + ")");
        }
    }

    void CloseObject(LineCursor& cursor) {
        if (!cursor.AtEnd()) Fail("unexpected text after 'end'");
        if (open_.empty()) Fail("'end' without an open object");
        // Moved out before the pop, which destroys the stack's element and uncovers the parent.
        // For A holding B and then C, B and C join A's Children in that order as they close, and A
        // then becomes root_.
        FormObject object = std::move(open_.back());
        open_.pop_back();
        if (!open_.empty()) {
            open_.back().Children.push_back(std::move(object));
            return;
        }
        root_ = std::move(object);
        rootEndLine_ = lineNumber_;
    }

    void AddProperty(std::string_view firstName, LineCursor& cursor) {
        if (open_.empty())
            Fail("property outside an object: " + std::string(firstName) +
                 " comes before any "
                 "'object' line or after the last 'end'");
        FormProperty property;
        property.Line = lineNumber_;
        // The dotted name stays one string, as in Font.Color. Spaces are skipped only after it, so
        // a space before a point ends the name and the missing '=' is reported.
        property.Name = ReadPropertyName(firstName, cursor);
        cursor.SkipSpaces();
        if (!cursor.Take('=')) Fail("expected '=' after the property name " + property.Name);
        cursor.SkipSpaces();
        if (cursor.AtEnd()) Fail("the value of " + property.Name + " is missing");
        ReadValue(property, cursor);
        if (!cursor.AtEnd()) Fail("unexpected text after the value of " + property.Name);
        CheckPropertyIsNew(property.Name);
        // The innermost open object gets the property, so one written after a nested object's
        // 'end' belongs to the parent again.
        open_.back().Properties.push_back(std::move(property));
    }

    std::string ReadPropertyName(std::string_view firstName, LineCursor& cursor) const {
        std::string name(firstName);
        while (cursor.Take('.')) {
            const std::string_view part = cursor.TakeIdentifier();
            if (part.empty()) Fail("expected a name after '" + name + ".'");
            name += '.';
            name += part;
        }
        return name;
    }

    void CheckPropertyIsNew(const std::string& name) const {
        // Looks only at the innermost open object; a parent and its child may both give Left.
        for (const FormProperty& p : open_.back().Properties) {
            if (p.Name == name) {
                Fail(name + " is given twice in object " + open_.back().Name + " (first on line " +
                     std::to_string(p.Line) + ")");
            }
        }
    }

    void ReadValue(FormProperty& property, LineCursor& cursor) const {
        if (cursor.Peek('\'')) return ReadString(property, cursor);
        if (cursor.Peek('[')) return ReadSet(property, cursor);
        if (cursor.Peek('-')) return ReadNegativeInteger(property, cursor);
        // The first character picks the kind of value. A leading '+' or '.' fits none, so .5 has
        // to be written 0.5.
        const std::string_view digits = cursor.TakeWhile(IsDigit);
        if (!digits.empty()) return ReadIntegerDigits(property, false, digits, cursor);
        const std::string_view identifier = cursor.TakeIdentifier();
        if (identifier.empty()) {
            Fail("the value of " + property.Name +
                 " should be a whole number, a 'string', an identifier or a "
                 "[set]");
        }
        // The word is kept as written, whether True, a colour or a handler; its meaning is left to
        // whoever reads the property.
        property.ValueKind = FormProperty::Kind::Identifier;
        property.Text = identifier;
    }

    void ReadNegativeInteger(FormProperty& property, LineCursor& cursor) const {
        cursor.Take('-');
        const std::string_view digits = cursor.TakeWhile(IsDigit);
        if (digits.empty()) Fail("expected digits after '-' in the value of " + property.Name);
        ReadIntegerDigits(property, true, digits, cursor);
    }

    void ReadIntegerDigits(FormProperty& property, bool negative, std::string_view digits, LineCursor& cursor) const {
        // The sign goes into the converted text, because the smallest long long has no positive
        // counterpart that could be parsed first and negated.
        std::string text = negative ? "-" : "";
        text += digits;
        if (cursor.Peek(',')) Fail("the decimal separator in the value of " + property.Name + " is a point");
        // A point or an exponent makes the value a Number even when it is whole, so 100.0 and 1E2
        // do not count as Integer.
        if (cursor.Peek('.') || cursor.Peek('E') || cursor.Peek('e')) return ReadNumber(property, text, cursor);
        // Stops forms like 12px and 0x10, where the digits end at a letter.
        if (IsIdentifierChar(cursor.Next())) Fail("unexpected text after the value of " + property.Name);
        long long value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) {
            Fail("the value of " + property.Name + " is out of range: " + text + " is not between " +
                 std::to_string(std::numeric_limits<long long>::min()) + " and " +
                 std::to_string(std::numeric_limits<long long>::max()));
        }
        property.ValueKind = FormProperty::Kind::Integer;
        property.Integer = value;
        // Number is filled in too, so a reader that accepts either kind can use that one field;
        // beyond 2^53 it may be rounded.
        property.Number = static_cast<double>(value);
    }

    // The rest of a number after its whole part: a fraction, an exponent or both (0.5, 1E-3, 2.5e+2).
    void ReadNumber(FormProperty& property, std::string text, LineCursor& cursor) const {
        if (cursor.Take('.')) {
            const std::string_view fraction = cursor.TakeWhile(IsDigit);
            if (fraction.empty()) Fail("expected digits after the point in the value of " + property.Name);
            text += '.';
            text += fraction;
        }
        if (cursor.Peek('E') || cursor.Peek('e')) {
            // Take reports only success, so the character is copied before it is consumed.
            text += cursor.Next();
            cursor.Take(cursor.Next());
            if (cursor.Peek('+') || cursor.Peek('-')) {
                text += cursor.Next();
                cursor.Take(cursor.Next());
            }
            const std::string_view exponent = cursor.TakeWhile(IsDigit);
            if (exponent.empty()) Fail("expected the exponent's digits in the value of " + property.Name);
            text += exponent;
        }
        // Refuses a second point, as in 1.2.3, and letters stuck to the number.
        if (IsIdentifierChar(cursor.Next()) || cursor.Peek('.')) {
            Fail("unexpected text after the value of " + property.Name);
        }
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
            Fail("the value of " + property.Name + " is out of range: " + text);
        }
        property.ValueKind = FormProperty::Kind::Number;
        // Text keeps the spelling and Number the value: 2.5e+2 is stored with Number 250.
        property.Text = std::move(text);
        property.Number = value;
    }

    void ReadString(FormProperty& property, LineCursor& cursor) const {
        cursor.Take('\'');
        std::optional<std::string> text = cursor.TakeQuotedText();
        if (!text) Fail("unterminated string in the value of " + property.Name + ": the closing ' is missing");
        // Checked once the doubled quotes are resolved, so the test covers exactly the bytes that
        // get stored.
        if (!IsValidUtf8(*text)) Fail("the string value of " + property.Name + " is not valid UTF-8");
        property.ValueKind = FormProperty::Kind::String;
        property.Text = std::move(*text);
    }

    void ReadSet(FormProperty& property, LineCursor& cursor) const {
        cursor.Take('[');
        property.ValueKind = FormProperty::Kind::Set;
        std::vector<std::string_view> members;
        cursor.SkipSpaces();
        // An empty set, [] or [ ], returns here with empty Text. Past this point each comma needs
        // a member after it, so [a,] is an error.
        if (cursor.Take(']')) return;
        do {
            cursor.SkipSpaces();
            const std::string_view member = cursor.TakeIdentifier();
            if (member.empty()) Fail("expected an identifier in the set value of " + property.Name);
            for (std::string_view known : members) {
                if (known == member) Fail(std::string(member) + " appears twice in the set value of " + property.Name);
            }
            members.push_back(member);
            cursor.SkipSpaces();
        } while (cursor.Take(','));
        if (!cursor.Take(']')) Fail("expected ',' or ']' in the set value of " + property.Name);
        // Joined without spaces, so [a, b] and [ a,b ] both give a,b.
        for (std::string_view member : members) {
            if (!property.Text.empty()) property.Text += ',';
            property.Text += member;
        }
    }

    // The part of the text not yet split into lines; line_ is a view into the same characters,
    // which must outlive the parser.
    std::string_view text_;
    const std::string& source_;
    std::string_view line_;
    int lineNumber_ = 0;
    // Outermost object first; the last element is the one that properties and closed children go
    // to.
    std::vector<FormObject> open_;
    // Holds closed objects as well, with the line each began on, because the objects themselves
    // move into their parents.
    std::vector<std::pair<std::string, int>> names_;
    // Set when the outermost object closes; from then on only blank and comment lines may follow.
    std::optional<FormObject> root_;
    int rootEndLine_ = 0;
};

}  // namespace

// Parser keeps only a reference to source, which is fine here because the temporary is gone before
// the caller's string can be.
FormObject ParseFormDescription(std::string_view text, const std::string& source) {
    return Parser(text, source).Parse();
}

}  // namespace forms
