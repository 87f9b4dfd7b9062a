// Applies a parsed form description to a form: its window settings, its components and the bindings
// of its events to the handlers that the form's class publishes.
#include "kadrix/forms/Application.h"
#include "kadrix/forms/ExtCtrls.h"
#include "kadrix/forms/Forms.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>

namespace forms {

class FormDescriptionApplier {
public:
    FormDescriptionApplier(TForm& form, const TFormClass* formClass, std::string source)
        : form_(form), class_(formClass), source_(std::move(source)) {}

    void ReadForm(const FormObject& object) {
        const std::string expected = class_ ? class_->ClassName : "TForm";
        if (object.ClassName != expected)
            Fail(object.Line, "the description is of class " + object.ClassName + ", but the form is a " + expected);
        form_.SetName(object.Name);
        int left = form_.Left(), top = form_.Top(), width = form_.Width(), height = form_.Height();
        int designedAt = 0;  // PixelsPerInch: the screen the form was laid out on
        bool scaled = true;
        // A table, one property a line.
        // clang-format off
        for (const FormProperty& p : object.Properties) {
            if (p.Name == "Left") left = Integer(p);
            else if (p.Name == "Top") top = Integer(p);
            else if (p.Name == "Width") width = Integer(p);
            else if (p.Name == "Height") height = Integer(p);
            else if (p.Name == "Caption") form_.caption_ = String(p);
            else if (p.Name == "KeyPreview") Boolean(p);  // keys reach OnKeyDown first anyway
            else if (p.Name == "PixelsPerInch") designedAt = Integer(p, 1);
            else if (p.Name == "Scaled") scaled = Boolean(p);
            else if (p.Name == "OnKeyDown") form_.OnKeyDown = KeyHandler(p);
            else if (const TPublishedProperty* published = FindProperty(p.Name))
                form_.pendingProperties_.emplace_back(published->Write, PublishedValue(*published, p));
            else if (!IsInert(p.Name)) Fail(p.Line, object.ClassName + " has no property " + p.Name);
        }
        // clang-format on
        // Laid out for another resolution than the screen's, the form is scaled to it as the form
        // library of the original platform does: its size, not its place.
        const int screen = Screen->PixelsPerInch();
        if (scaled && designedAt > 0 && designedAt != screen) {
            width = MulDiv(width, screen, designedAt);
            height = MulDiv(height, screen, designedAt);
        }
        form_.SetBounds(left, top, width, height);
        for (const FormObject& child : object.Children) ReadComponent(child);
    }

private:
    // Settings that a form stores for its designer but that change nothing on this window system:
    // the font and colour of a form covered by drawing.
    static bool IsInert(const std::string& name) {
        static const std::set<std::string> inert = {"Color",          "Font.Charset",  "Font.Color",
                                                    "Font.Height",    "Font.Name",     "Font.Style",
                                                    "OldCreateOrder", "TextHeight"};
        return inert.count(name) != 0;
    }

    void ReadComponent(const FormObject& object) {
        if (object.ClassName != "TTimer") Fail(object.Line, "unknown component class " + object.ClassName);
        if (form_.FindComponent(object.Name)) Fail(object.Line, "a second component named " + object.Name);
        auto* timer = new TTimer(&form_);
        timer->SetName(object.Name);
        // A table, one property a line.
        // clang-format off
        for (const FormProperty& p : object.Properties) {
            if (p.Name == "Enabled") timer->SetEnabled(Boolean(p));
            else if (p.Name == "Interval") timer->SetInterval(static_cast<std::uint32_t>(Integer(p, 0)));
            else if (p.Name == "OnTimer") timer->SetOnTimer(NotifyHandler(p));
            else if (p.Name != "Left" && p.Name != "Top") Fail(p.Line, "TTimer has no property " + p.Name);
        }
        // clang-format on
        if (!object.Children.empty()) Fail(object.Children.front().Line, "a TTimer holds no components");
    }

    // What the form's class publishes under that name, or the classes it derives from; null for none.
    template <class Member>
    const typename Member::mapped_type* Published(Member TFormClass::*member, const std::string& name) const {
        for (const TFormClass* c = class_; c != nullptr; c = c->Parent) {
            auto found = (c->*member).find(name);
            if (found != (c->*member).end()) return &found->second;
        }
        return nullptr;
    }

    const TPublishedProperty* FindProperty(const std::string& name) const {
        return Published(&TFormClass::Properties, name);
    }

    TNotifyEvent NotifyHandler(const FormProperty& p) {
        const auto* found = Published(&TFormClass::NotifyHandlers, Identifier(p));
        if (!found) Fail(p.Line, "the form publishes no handler " + p.Text);
        TForm* form = &form_;
        auto handler = *found;
        return [form, handler](TObject* sender) { handler(*form, sender); };
    }

    TKeyEvent KeyHandler(const FormProperty& p) {
        const auto* found = Published(&TFormClass::KeyHandlers, Identifier(p));
        if (!found) Fail(p.Line, "the form publishes no key handler " + p.Text);
        TForm* form = &form_;
        auto handler = *found;
        return [form, handler](TObject* sender, WORD& key, TShiftState shift) { handler(*form, sender, key, shift); };
    }

    double PublishedValue(const TPublishedProperty& property, const FormProperty& p) {
        if (property.Kind == TPublishedProperty::TValueKind::Color) return Color(p);
        if (p.ValueKind != FormProperty::Kind::Integer && p.ValueKind != FormProperty::Kind::Number)
            Fail(p.Line, p.Name + " takes a number");
        if (!(std::fabs(p.Number) <= std::numeric_limits<float>::max()))
            Fail(p.Line, "the value of " + p.Name + " is out of range");
        return p.Number;
    }

    // A colour: red in bits 0-7, green in 8-15, blue in 16-23, written as a whole number of 32 bits or
    // as one of the standard colour names.
    double Color(const FormProperty& p) {
        static const std::map<std::string, std::int32_t> names = {
            {"clBlack", 0x000000},
            {"clMaroon", 0x000080},
            {"clGreen", 0x008000},
            {"clOlive", 0x008080},
            {"clNavy", 0x800000},
            {"clPurple", 0x800080},
            {"clTeal", 0x808000},
            {"clGray", 0x808080},
            {"clSilver", 0xC0C0C0},
            {"clRed", 0x0000FF},
            {"clLime", 0x00FF00},
            {"clYellow", 0x00FFFF},
            {"clBlue", 0xFF0000},
            {"clFuchsia", 0xFF00FF},
            {"clAqua", 0xFFFF00},
            {"clWhite", 0xFFFFFF},
            {"clBtnFace", static_cast<std::int32_t>(0xFF00000Fu)}};
        if (p.ValueKind == FormProperty::Kind::Identifier) {
            auto found = names.find(p.Text);
            if (found == names.end()) Fail(p.Line, "unknown colour " + p.Text + " for " + p.Name);
            return found->second;
        }
        if (p.ValueKind != FormProperty::Kind::Integer)
            Fail(p.Line, p.Name + " takes a colour: a whole number or a name");
        if (p.Integer < std::numeric_limits<std::int32_t>::min() ||
            p.Integer > std::numeric_limits<std::uint32_t>::max())
            Fail(p.Line, "the value of " + p.Name + " is out of range");
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(p.Integer));
    }

    int Integer(const FormProperty& p, long long minimum = -32768) {
        if (p.ValueKind != FormProperty::Kind::Integer) Fail(p.Line, p.Name + " takes a whole number");
        if (p.Integer < minimum || p.Integer > 65535) Fail(p.Line, "the value of " + p.Name + " is out of range");
        return static_cast<int>(p.Integer);
    }

    std::string String(const FormProperty& p) {
        if (p.ValueKind != FormProperty::Kind::String) Fail(p.Line, p.Name + " takes a quoted text");
        return p.Text;
    }

    bool Boolean(const FormProperty& p) {
        if (p.ValueKind == FormProperty::Kind::Identifier && (p.Text == "True" || p.Text == "False"))
            return p.Text == "True";
        Fail(p.Line, p.Name + " takes True or False");
    }

    const std::string& Identifier(const FormProperty& p) {
        if (p.ValueKind != FormProperty::Kind::Identifier) Fail(p.Line, p.Name + " takes the name of a handler");
        return p.Text;
    }

    [[noreturn]] void Fail(int line, const std::string& problem) { throw FormDescriptionError(source_, line, problem); }

    TForm& form_;
    const TFormClass* class_;
    std::string source_;
};

void TForm::ApplyDescription(const EmbeddedFormDescription& description, const TFormClass* formClass) {
    // Both the parser and the applier say "<source>:<line>: <problem>"; the form library raises its own
    // exception class.
    try {
        const FormObject root = ParseFormDescription(description.Text, description.Source);
        FormDescriptionApplier(*this, formClass, description.Source).ReadForm(root);
    } catch (const FormDescriptionError& error) {
        throw Exception(error.what());
    }
}

}  // namespace forms
