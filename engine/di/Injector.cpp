/*
 * Finds the bound object for one visited field and turns a failure into an error text or, for an
 * optional field bound to an empty component reference, a logged warning.
 */
#include "engine/di/Injector.h"

#include "engine/core/Log.h"
#include "engine/di/BindingError.h"
#include "engine/di/BindingText.h"
#include "engine/di/DiContainer.h"

namespace Engine::DI
{

// Builds the description at the first problem, then clears component_ so that later problems reuse
// the text.
const std::string& Injector::Where()
{
    if (component_)
    {
        where_ = DescribeComponent(*component_);
        component_ = nullptr;
    }
    return where_;
}

void* Injector::Resolve(const FieldView& spec)
{
    auto fail = [&](const std::string& problem)
    {
        errors_->push_back(DescribeField(Where(), spec.Spec()) + ": " + problem);
        return nullptr;
    };
    DiContainer::Lookup found = container_->Find(*spec.bound, spec.id);
    // Competing bindings fail an optional field as well; only a missing binding is let pass.
    if (found.competing) return fail(found.owner->CompetingText(*spec.bound, spec.id));
    if (!found.binding)
    {
        if (spec.required)
            return fail("no binding for " + DescribeKey(*spec.bound->type, std::string(spec.id)) + " in " +
                        container_->ChainText());
        return nullptr; // optional: keeps its constructed value
    }
    void* address = nullptr;
    try
    {
        address = found.owner->AddressOf(*found.binding);
    }
    catch (const BindingError& e)
    {
        // A BindingError becomes this field's error, required or not, and does not leave Resolve,
        // so the remaining fields are still visited.
        return fail(e.what());
    }
    if (!address)
    {
        std::string problem = "the component bound as " +
                              DescribeKey(*spec.bound->type, std::string(spec.id)) + " by '" +
                              found.binding->Source() + "' is missing or destroyed";
        // An optional field goes on to the warning and returns null, which makes Visit leave it
        // unwritten.
        if (spec.required) return fail(problem);
        Log::Warning("{0}: {1}; the field keeps its value", DescribeField(Where(), spec.Spec()), problem);
    }
    return address;
}

} // namespace Engine::DI
