#pragma once
// Optional features switched on at build time by build symbols. An enumeration that lists the
// features of one library part (a feature set) carries a FeatureDefineOptionsAttribute, each of its
// values a FeatureSymbolDefinitionAttribute; tooling reads them through the FeatureSet<E> trait,
// which the enumeration's header specialises:
//
//     template <> struct Norvale::Management::FeatureSet<MyFeatures>
//     {
//         static FeatureDefineOptionsAttribute Options() { return {"Features of ...", ""}; }
//         static std::vector<std::pair<MyFeatures, FeatureSymbolDefinitionAttribute>> Values() { ... }
//     };
//
// Switching a feature on for a build means defining its symbol. The run time never reads these.

#include <string>
#include <utility>
#include <vector>

namespace Norvale::Management
{

class FeatureDefineOptionsAttribute final
{
public:
    FeatureDefineOptionsAttribute(std::string tooltip = "", std::string name = "")
        : tooltip_(std::move(tooltip)), name_(std::move(name))
    {
    }
    const std::string& Tooltip() const { return tooltip_; }
    const std::string& Name() const { return name_; }

private:
    std::string tooltip_;
    std::string name_;
};

class FeatureSymbolDefinitionAttribute final
{
public:
    FeatureSymbolDefinitionAttribute(std::string defineSymbol, std::string tooltip = "",
                                     std::string name = "")
        : defineSymbol_(std::move(defineSymbol)), tooltip_(std::move(tooltip)), name_(std::move(name))
    {
    }
    const std::string& DefineSymbol() const { return defineSymbol_; }
    const std::string& Tooltip() const { return tooltip_; }
    const std::string& Name() const { return name_; }

private:
    std::string defineSymbol_;
    std::string tooltip_;
    std::string name_;
};

// Specialised by each feature set; the primary template has no members.
template <class E> struct FeatureSet
{
};

template <class E>
concept IsFeatureSet = requires
{
    FeatureSet<E>::Options();
    FeatureSet<E>::Values();
};

} // namespace Norvale::Management
