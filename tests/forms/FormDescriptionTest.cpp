// Form descriptions: the parse tree of well-formed texts, the errors of malformed ones, and the
// descriptions the build compiles into a program.
#include "kadrix/forms/FormDescription.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// The tests hand texts to forms::ParseFormDescription and compare what comes back, a tree of
// FormObject nodes holding FormProperty lists, or the FormDescriptionError it throws, with
// expected values. Two of the texts are compiled into the program; these are first checked against
// their files on disk and then parsed like the rest, which are literals. Single values and
// malformed texts are tables whose rows each run as a parameterized test, while whole trees are
// checked through ExpectProperties. Every test parses its own text, so no order among them
// matters.
extern const forms::EmbeddedFormDescription DemoMainFormDescription;
// Both declarations stand outside the unnamed namespace below: inside it they would name new
// objects with internal linkage, and the link to the definitions would fail.
extern const forms::EmbeddedFormDescription AwkwardTextDescription;

namespace {

using forms::FormObject;
using forms::FormProperty;
using Kind = FormProperty::Kind;
using namespace std::string_literals;

// Binary mode keeps line endings as they are on disk, which a byte-for-byte comparison needs. A
// file that can't be opened is recorded as a failure, but the function still goes on and returns
// an empty string, so the caller's comparison runs too.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One expected row for ExpectProperties. A field that doesn't apply to the kind is still compared:
// an integer has an empty Text, and the other kinds have an Integer of 0. The property's Number is
// not part of the row.
struct ExpectedProperty {
    const char* Name;
    Kind ValueKind;
    const char* Text;
    long long Integer;
    int Line;
};

// Compares by position, so the order of the properties counts as well as their content. Each check
// names the object or the property, since a failure is reported at a line here and not at the
// caller's.
void ExpectProperties(const FormObject& object, const std::vector<ExpectedProperty>& expected) {
    // Guards the indexing below. ASSERT leaves only this helper, so on a wrong count the calling
    // test records the failure and carries on with its next statement.
    ASSERT_EQ(object.Properties.size(), expected.size()) << object.Name;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const FormProperty& p = object.Properties[i];
        const ExpectedProperty& e = expected[i];
        EXPECT_EQ(p.Name, e.Name) << object.Name << ", property " << i;
        EXPECT_EQ(p.ValueKind, e.ValueKind) << p.Name;
        EXPECT_EQ(p.Text, e.Text) << p.Name;
        EXPECT_EQ(p.Integer, e.Integer) << p.Name;
        EXPECT_EQ(p.Line, e.Line) << p.Name;
    }
}

// ---------------------------------------------------------------------------------------------------
// Descriptions compiled in by kadrix_add_form_description

TEST(EmbeddedFormDescription, HoldsTheFileByteForByteUnderItsName) {
    // Source is the bare file name without a directory. The tests below pass it to the parser as
    // the name that error messages start with.
    EXPECT_STREQ(DemoMainFormDescription.Source, "DemoMainForm.form");
    EXPECT_EQ(DemoMainFormDescription.Text, ReadFile(DEMO_MAIN_FORM_FILE));
    EXPECT_STREQ(AwkwardTextDescription.Source, "AwkwardText.form");
    EXPECT_EQ(AwkwardTextDescription.Text, ReadFile(AWKWARD_TEXT_FORM_FILE));
}

TEST(EmbeddedFormDescription, KeepsQuotesBackslashesAndUtf8Intact) {
    const FormObject form = forms::ParseFormDescription(AwkwardTextDescription.Text, AwkwardTextDescription.Source);
    ASSERT_EQ(form.Properties.size(), 1u);
    EXPECT_EQ(form.Properties[0].Text, "Zażółć 'gęślą' jaźń: \"\\n\" \\\\ ?\?= %d %s ${x} @x@ ;");
}

TEST(FormDescription, TheDemoFormParsesIntoItsTree) {
    const FormObject form = forms::ParseFormDescription(DemoMainFormDescription.Text, DemoMainFormDescription.Source);
    EXPECT_EQ(form.Name, "Form1");
    EXPECT_EQ(form.ClassName, "TForm1");
    EXPECT_EQ(form.Line, 2);
    // A dotted name such as Font.Color stays one flat property with the dot in its name; no Font
    // object is made. True, False, colour names and event handlers all come back as plain
    // identifiers, so giving them a meaning is left to whoever reads the tree. The empty set of
    // Font.Style has an empty Text and differs from an empty string only by its kind.
    ExpectProperties(form, {
                               {"Left", Kind::Integer, "", 193, 3},
                               {"Top", Kind::Integer, "", 169, 4},
                               {"Width", Kind::Integer, "", 870, 5},
                               {"Height", Kind::Integer, "", 500, 6},
                               {"Caption", Kind::String, "Form1", 0, 7},
                               {"Color", Kind::Identifier, "clBtnFace", 0, 8},
                               {"Font.Charset", Kind::Identifier, "DEFAULT_CHARSET", 0, 9},
                               {"Font.Color", Kind::Identifier, "clWindowText", 0, 10},
                               {"Font.Height", Kind::Integer, "", -11, 11},
                               {"Font.Name", Kind::String, "MS Sans Serif", 0, 12},
                               {"Font.Style", Kind::Set, "", 0, 13},
                               {"KeyPreview", Kind::Identifier, "True", 0, 14},
                               {"OldCreateOrder", Kind::Identifier, "False", 0, 15},
                               {"OnKeyDown", Kind::Identifier, "FormKeyDown", 0, 16},
                               {"PixelsPerInch", Kind::Integer, "", 96, 17},
                               {"TextHeight", Kind::Integer, "", 13, 18},
                           });
    // The count must hold before Children[0] is touched. The reference taken next points into
    // form, which lives until the test ends.
    ASSERT_EQ(form.Children.size(), 1u);
    const FormObject& timer = form.Children[0];
    EXPECT_EQ(timer.Name, "Timer1");
    EXPECT_EQ(timer.ClassName, "TTimer");
    EXPECT_EQ(timer.Line, 19);
    EXPECT_TRUE(timer.Children.empty());
    ExpectProperties(timer, {
                                {"Enabled", Kind::Identifier, "False", 0, 20},
                                {"Interval", Kind::Integer, "", 10, 21},
                                {"OnTimer", Kind::Identifier, "Timer1Timer", 0, 22},
                                {"Left", Kind::Integer, "", 8, 23},
                                {"Top", Kind::Integer, "", 8, 24},
                            });
}

// ---------------------------------------------------------------------------------------------------
// Values and layout of well-formed texts

struct ValueCase {
    // Shown by PrintTo as the row's label in the test output; the parser never sees it.
    const char* What;
    const char* Text;  // the value as written after "X = "
    Kind ValueKind;
    // Strings lose their outer quotes, and each doubled quote becomes one. Set members are joined
    // by commas without spaces. Fractions and exponents keep the spelling of the source, so 2.5e+2
    // is not normalised, and integers leave the text empty.
    const char* ExpectedText;
    // Stays 0 for each kind but Integer, even for a fraction such as 0.5.
    long long ExpectedInteger;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ValueCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.What; }

class FormValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(FormValueTest, ReadsTheValue) {
    const ValueCase& c = GetParam();
    // Wraps the value in the smallest whole form: -11 gives an object line, "  X = -11" and "end".
    // The newline after the value also ends a trailing comment, which would otherwise swallow the
    // "end".
    const std::string text = std::string("object A: TA\n  X = ") + c.Text + "\nend\n";
    const FormObject form = forms::ParseFormDescription(text, "value.form");
    ASSERT_EQ(form.Properties.size(), 1u);
    EXPECT_EQ(form.Properties[0].ValueKind, c.ValueKind);
    EXPECT_EQ(form.Properties[0].Text, c.ExpectedText);
    EXPECT_EQ(form.Properties[0].Integer, c.ExpectedInteger);
}

// Number has a test of its own because ValueCase has no column for it. All three values are exact
// in binary (-2.5E-1 is -0.25), so comparing doubles with EXPECT_EQ needs no tolerance.
TEST(FormDescription, ReadsNumbersAsTheirValues) {
    const FormObject form =
        forms::ParseFormDescription("object A: TA\n  X = 0.5\n  Y = -2.5E-1\n  Z = 3\nend\n", "numbers.form");
    ASSERT_EQ(form.Properties.size(), 3u);
    EXPECT_EQ(form.Properties[0].Number, 0.5);
    EXPECT_EQ(form.Properties[1].Number, -0.25);
    EXPECT_EQ(form.Properties[2].Number, 3.0) << "a whole number has its value as a number too";
}

// The smallest integer is written as -9223372036854775807LL - 1 because C++ applies the minus
// after reading the digits, and 9223372036854775808 alone doesn't fit a long long. In the case of
// four quotes the outer two delimit the string and the inner pair stands for one quote. A number
// sign starts a comment only outside a string.
INSTANTIATE_TEST_SUITE_P(
    Values, FormValueTest,
    testing::Values(
        ValueCase{"zero", "0", Kind::Integer, "", 0}, ValueCase{"negative", "-11", Kind::Integer, "", -11},
        ValueCase{"leading zeros", "007", Kind::Integer, "", 7},
        ValueCase{"largest integer", "9223372036854775807", Kind::Integer, "", 9223372036854775807LL},
        ValueCase{"smallest integer", "-9223372036854775808", Kind::Integer, "", -9223372036854775807LL - 1},
        ValueCase{"fraction", "0.5", Kind::Number, "0.5", 0},
        ValueCase{"negative fraction", "-0.25", Kind::Number, "-0.25", 0},
        ValueCase{"exponent", "1E-3", Kind::Number, "1E-3", 0},
        ValueCase{"fraction and exponent", "2.5e+2", Kind::Number, "2.5e+2", 0},
        ValueCase{"string", "'Form1'", Kind::String, "Form1", 0}, ValueCase{"empty string", "''", Kind::String, "", 0},
        ValueCase{"doubled quotes", "'it''s ''quoted'''", Kind::String, "it's 'quoted'", 0},
        ValueCase{"only a quote", "''''", Kind::String, "'", 0},
        ValueCase{"UTF-8 string", "'Zażółć \xE2\x82\xAC \xF0\x9F\x98\x80'", Kind::String,
                  "Zażółć \xE2\x82\xAC \xF0\x9F\x98\x80", 0},
        ValueCase{"comment sign and brackets inside a string", "'# [not] a comment'", Kind::String, "# [not] a comment",
                  0},
        ValueCase{"identifier", "clBtnFace", Kind::Identifier, "clBtnFace", 0},
        ValueCase{"identifier with digits and underscores", "_Timer1_Timer2", Kind::Identifier, "_Timer1_Timer2", 0},
        ValueCase{"empty set", "[]", Kind::Set, "", 0}, ValueCase{"empty set with a space", "[ ]", Kind::Set, "", 0},
        ValueCase{"one member", "[fsBold]", Kind::Set, "fsBold", 0},
        ValueCase{"members", "[fsBold, fsItalic,fsUnderline]", Kind::Set, "fsBold,fsItalic,fsUnderline", 0},
        ValueCase{"members spaced out", "[ fsBold ,\tfsItalic ]", Kind::Set, "fsBold,fsItalic", 0},
        ValueCase{"comment after a value", "42 # the answer", Kind::Integer, "", 42},
        ValueCase{"comment right after a string", "'a'# note", Kind::String, "a", 0},
        ValueCase{"spaces after a value", "True \t ", Kind::Identifier, "True", 0}));

TEST(FormDescription, AcceptsCommentsBlankLinesTabsCrLfAndAByteOrderMark) {
    const std::string text =
        "\xEF\xBB\xBF# heading\r\n"
        "\r\n"
        "object\tForm1 :TForm1 # the form\r\n"
        "\t# indented comment\r\n"
        "\tFont.Name='Sans'\r\n"
        "   \t\r\n"
        "\tobject Panel1: TPanel\r\n"
        "\t\tobject Button1:TButton\r\n"
        "\t\t\tCaption = 'OK'\r\n"
        "\t\tend\r\n"
        "\tend # Panel1\r\n"
        "end";
    const FormObject form = forms::ParseFormDescription(text, "layout.form");
    EXPECT_EQ(form.Name, "Form1");
    EXPECT_EQ(form.ClassName, "TForm1");
    EXPECT_EQ(form.Line, 3);
    ExpectProperties(form, {{"Font.Name", Kind::String, "Sans", 0, 5}});
    ASSERT_EQ(form.Children.size(), 1u);
    ASSERT_EQ(form.Children[0].Children.size(), 1u);
    // Reached through Panel1, which has no properties of its own. The two counts above have to
    // hold before this double indexing.
    const FormObject& button = form.Children[0].Children[0];
    EXPECT_EQ(button.Name, "Button1");
    EXPECT_EQ(button.ClassName, "TButton");
    EXPECT_EQ(button.Line, 8);
    ExpectProperties(button, {{"Caption", Kind::String, "OK", 0, 9}});
}

TEST(FormDescription, KeepsPropertiesAndChildrenInTheirOrder) {
    const FormObject form = forms::ParseFormDescription(
        "object F: TF\n  B = 1\n  object C1: TC\n  end\n  A = 2\n  object C2: TC\n    A = 3\n  end\nend\n",
        "order.form");
    ExpectProperties(form, {{"B", Kind::Integer, "", 1, 2}, {"A", Kind::Integer, "", 2, 5}});
    ASSERT_EQ(form.Children.size(), 2u);
    EXPECT_EQ(form.Children[0].Name, "C1");
    EXPECT_EQ(form.Children[1].Name, "C2");
    ExpectProperties(form.Children[1], {{"A", Kind::Integer, "", 3, 7}});
}

// ---------------------------------------------------------------------------------------------------
// Malformed texts

struct ErrorCase {
    const char* What;
    // A std::string, not a pointer, because the NUL byte row has a zero inside its text. That
    // row's literal ends in s to keep its full length; a plain C string would stop at the zero.
    std::string Text;
    // Where the error is reported. For a missing "end" that is the last line of the text, and a
    // final newline doesn't open another: three lines ending in a newline give 3, and an empty
    // text gives 1.
    int Line;
    // Only a part of the message, looked for anywhere in it, so rows may quote just the words that
    // matter to them.
    const char* Fragment;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.What; }

class FormErrorTest : public testing::TestWithParam<ErrorCase> {};

// A text that parses without an error is itself a failure. An exception of another type is not
// caught here, and GoogleTest then reports the test as failed.
TEST_P(FormErrorTest, NamesTheLineAndTheProblem) {
    const ErrorCase& c = GetParam();
    try {
        forms::ParseFormDescription(c.Text, "bad.form");
        ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const forms::FormDescriptionError& e) {
        EXPECT_EQ(e.Line(), c.Line) << e.what();
        const std::string what = e.what();
        const std::string prefix = "bad.form:" + std::to_string(c.Line) + ": ";
        EXPECT_EQ(what.substr(0, prefix.size()), prefix) << what;
        EXPECT_NE(what.find(c.Fragment), std::string::npos) << what;
    }
}

// Repeated names are reported at the second occurrence, with the line of the first in the message.
// Object names must be unique in the whole form, so a child may not reuse the form's own name. The
// integer limits are tested one step outside the long long range. A string has to close on its own
// line, and in 'it'' the last two quotes are a doubled quote, so nothing closes it. The bad UTF-8
// rows are a lead byte without its continuation, an overlong slash, the surrogate U+D800 and a
// sequence cut one byte short.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormErrorTest,
    testing::Values(
        ErrorCase{"empty text", "", 1, "describes no object"},
        ErrorCase{"only comments", "# nothing\n\n# here\n", 3, "describes no object"},
        ErrorCase{"missing end", "# form\nobject Form1: TForm1\n  Left = 1\n", 3,
                  "expected 'end' before the end of the text (object Form1 opened on line 2)"},
        ErrorCase{"missing inner end", "object Form1: TForm1\n\n  object Timer1: TTimer\n    Interval = 10\nend\n", 5,
                  "expected 'end' before the end of the text (object Form1 opened on line 1)"},
        ErrorCase{"missing innermost end named", "object Form1: TForm1\n  object Timer1: TTimer\n", 2,
                  "(object Timer1 opened on line 2)"},
        ErrorCase{"end without object", "end\n", 1, "'end' without an open object"},
        ErrorCase{"end after the form closed", "object F: TF\nend\nend\n", 3, "'end' without an open object"},
        ErrorCase{"text after end", "object F: TF\nend F\n", 2, "unexpected text after 'end'"},
        ErrorCase{"second top-level object", "object F: TF\nend\n\nobject G: TG\nend\n", 4,
                  "a second top-level object"},
        ErrorCase{"property before the object", "Left = 1\nobject F: TF\nend\n", 1, "property outside an object"},
        ErrorCase{"property after the object", "object F: TF\nend\nLeft = 1\n", 3, "property outside an object"},
        ErrorCase{"object without a name", "object : TF\nend\n", 1, "expected the object's name after 'object'"},
        ErrorCase{"object without a colon", "object F TF\nend\n", 1, "expected ':'"},
        ErrorCase{"object without a class", "object F:\nend\n", 1, "expected the class name of F"},
        ErrorCase{"text after the class", "object F: TF extra\nend\n", 1, "unexpected text after the class name TF"},
        ErrorCase{"two objects with one name", "object F: TF\n  object T: TT\n  end\n  object T: TT\n  end\nend\n", 4,
                  "a second object named T (the first one is on line 2)"},
        ErrorCase{"the form's name reused", "object F: TF\n  object F: TT\n  end\nend\n", 2, "a second object named F"},
        ErrorCase{"line starting with a symbol", "object F: TF\n  = 1\nend\n", 2, "expected 'object <Name>: <Class>'"},
        ErrorCase{"line starting with a digit", "object F: TF\n  1Left = 1\nend\n", 2, "expected 'object"},
        ErrorCase{"missing equals sign", "object F: TF\n  Left 1\nend\n", 2,
                  "expected '=' after the property name Left"},
        ErrorCase{"missing value", "object F: TF\n  Left =\nend\n", 2, "the value of Left is missing"},
        ErrorCase{"missing value before a comment", "object F: TF\n  Font.Name = # later\nend\n", 2,
                  "the value of Font.Name is missing"},
        ErrorCase{"dangling dot", "object F: TF\n  Font. = 1\nend\n", 2, "expected a name after 'Font.'"},
        ErrorCase{"text after an integer", "object F: TF\n  Left = 1 2\nend\n", 2, "unexpected text after the value"},
        ErrorCase{"letters glued to an integer", "object F: TF\n  Left = 12px\nend\n", 2,
                  "unexpected text after the value"},
        ErrorCase{"text after a string", "object F: TF\n  Caption = 'a' 'b'\nend\n", 2,
                  "unexpected text after the value of Caption"},
        ErrorCase{"text after an identifier", "object F: TF\n  Color = clRed clBlue\nend\n", 2,
                  "unexpected text after the value"},
        ErrorCase{"text after a set", "object F: TF\n  Font.Style = [] x\nend\n", 2, "unexpected text after the value"},
        ErrorCase{"decimal comma", "object F: TF\n  Left = 1,5\nend\n", 2,
                  "the decimal separator in the value of Left is a point"},
        ErrorCase{"point without digits", "object F: TF\n  Left = 1.\nend\n", 2, "expected digits after the point"},
        ErrorCase{"exponent without digits", "object F: TF\n  Left = 1e+\nend\n", 2, "expected the exponent's digits"},
        ErrorCase{"two points", "object F: TF\n  Left = 1.2.3\nend\n", 2, "unexpected text after the value"},
        ErrorCase{"number too large", "object F: TF\n  Left = 1e999\nend\n", 2,
                  "the value of Left is out of range: 1e999"},
        ErrorCase{"integer too large", "object F: TF\n  Left = 9223372036854775808\nend\n", 2,
                  "the value of Left is out of range"},
        ErrorCase{"integer too small", "object F: TF\n  Left = -9223372036854775809\nend\n", 2, "out of range"},
        ErrorCase{"sign without digits", "object F: TF\n  Left = -x\nend\n", 2, "expected digits after '-'"},
        ErrorCase{"plus sign", "object F: TF\n  Left = +1\nend\n", 2, "should be a whole number, a 'string'"},
        ErrorCase{"double-quoted string", "object F: TF\n  Caption = \"x\"\nend\n", 2, "should be a whole number"},
        ErrorCase{"unterminated string", "object F: TF\n  Caption = 'Form1\nend\n", 2, "unterminated string"},
        ErrorCase{"string ending in a doubled quote", "object F: TF\n  Caption = 'it''\nend\n", 2,
                  "unterminated string"},
        ErrorCase{"invalid UTF-8", "object F: TF\n  Caption = '\xC3('\nend\n", 2, "not valid UTF-8"},
        ErrorCase{"overlong UTF-8", "object F: TF\n  Caption = '\xC0\xAF'\nend\n", 2, "not valid UTF-8"},
        ErrorCase{"UTF-8 surrogate", "object F: TF\n  Caption = '\xED\xA0\x80'\nend\n", 2, "not valid UTF-8"},
        ErrorCase{"truncated UTF-8", "object F: TF\n  Caption = '\xE2\x82'\nend\n", 2, "not valid UTF-8"},
        ErrorCase{"unterminated set", "object F: TF\n  Font.Style = [fsBold\nend\n", 2, "expected ',' or ']'"},
        ErrorCase{"empty set member", "object F: TF\n  Font.Style = [fsBold,]\nend\n", 2,
                  "expected an identifier in the set value of Font.Style"},
        ErrorCase{"number in a set", "object F: TF\n  Font.Style = [1]\nend\n", 2, "expected an identifier in the set"},
        ErrorCase{"set member twice", "object F: TF\n  Font.Style = [fsBold, fsBold]\nend\n", 2,
                  "fsBold appears twice in the set value of Font.Style"},
        ErrorCase{"property twice", "object F: TF\n  Left = 1\n  Top = 2\n  Left = 3\nend\n", 4,
                  "Left is given twice in object F (first on line 2)"},
        ErrorCase{"dotted property twice", "object F: TF\n  Font.Name = 'a'\n  Font.Name = 'b'\nend\n", 3,
                  "Font.Name is given twice"},
        ErrorCase{"NUL byte", "object F: TF\n  Caption = 'a\0b'\nend\n"s, 2, "NUL byte"}));

// The counterpart of the repeated property rows above: property names need to be unique only
// within one object, so Left may appear in both F and T with values of their own.
TEST(FormDescription, SamePropertyInDifferentObjectsIsFine) {
    const FormObject form =
        forms::ParseFormDescription("object F: TF\n  Left = 1\n  object T: TT\n    Left = 2\n  end\nend\n", "f.form");
    ASSERT_EQ(form.Children.size(), 1u);
    EXPECT_EQ(form.Properties[0].Integer, 1);
    EXPECT_EQ(form.Children[0].Properties[0].Integer, 2);
}

// Builds the error directly, without the parser, to fix the layout that FormErrorTest relies on:
// source, colon, line, colon, space, problem. The source is kept as given, directory included.
TEST(FormDescriptionError, ReadsSourceLineAndProblem) {
    const forms::FormDescriptionError error("demo/Unit1.form", 17, "unterminated string");
    EXPECT_STREQ(error.what(), "demo/Unit1.form:17: unterminated string");
    EXPECT_EQ(error.Line(), 17);
}

}  // namespace
