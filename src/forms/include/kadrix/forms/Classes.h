// Objects, components and their ownership: an owner frees the components it owns.
#pragma once

#include "kadrix/Export.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {

using WORD = std::uint16_t;

// The root of the form library's classes: what a handler's Sender is.
class KADRIX_API TObject {
public:
    virtual ~TObject() = default;
};

// A notification without arguments but its sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A named object with an owner: the owner frees the components it owns when it goes.
class KADRIX_API TComponent : public TObject {
public:
    // Joins Owner's components (Owner may be null: nobody frees it then).
    explicit TComponent(TComponent* Owner);
    // Frees every owned component, the latest first, then leaves the owner.
    ~TComponent() override;

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // The component that frees this one, or null.
    TComponent* Owner() const { return owner_; }
    // The name a form description gives it ("" by default).
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    // The owned component of that name, or null.
    TComponent* FindComponent(const std::string& name) const;
    // The owned components, in the order they were made.
    const std::vector<TComponent*>& Components() const { return components_; }

    // Frees the owned components, the latest first.
    void DestroyComponents();

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);

    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;
};

}  // namespace forms
