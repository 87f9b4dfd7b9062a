// Objects, components and their ownership: an owner frees the components it owns.
#pragma once

#include "kadrix/Export.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {

using WORD = std::uint16_t;

class KADRIX_API TObject {
public:
    virtual ~TObject() = default;
};

// A notification without arguments but its sender.
using TNotifyEvent = std::function<void(TObject* Sender)>;

class KADRIX_API TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner);
    // Frees every owned component, the latest first, then leaves the owner.
    ~TComponent() override;

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    // The owned component of that name, or null.
    TComponent* FindComponent(const std::string& name) const;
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
