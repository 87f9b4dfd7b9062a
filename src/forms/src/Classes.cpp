/*
 * Keeps the list that ties a component to its owner: construction adds it, destruction frees its
 * own components and then takes it off the owner's list.
 */
#include "kadrix/forms/Classes.h"

#include <algorithm>

namespace forms {

TComponent::TComponent(TComponent* Owner) : owner_(Owner) {
    if (owner_) owner_->Insert(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_) owner_->Remove(this);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    auto found =
        std::find_if(components_.begin(), components_.end(), [&](const TComponent* c) { return c->Name() == name; });
    return found == components_.end() ? nullptr : *found;
}

// The list is read afresh on each pass, since a destructor may free siblings too and shorten it
// further.
void TComponent::DestroyComponents() {
    // Each owned component removes itself from the list in its destructor.
    while (!components_.empty()) delete components_.back();
}

void TComponent::Insert(TComponent* component) { components_.push_back(component); }

void TComponent::Remove(TComponent* component) {
    components_.erase(std::remove(components_.begin(), components_.end(), component), components_.end());
}

}  // namespace forms
