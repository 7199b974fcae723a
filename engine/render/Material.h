#pragma once
// Drawing state with no drawing behind it: a material's name, its shader's name and its float,
// colour and texture-offset properties, for code that swaps shaders or scrolls textures and tests
// that look at the result. An unset property reads as its default (0, white, no offset).

#include "engine/core/Math.h"

#include <map>
#include <string>
#include <string_view>

namespace Engine
{

class Material
{
public:
    explicit Material(std::string name, std::string shaderName = {})
        : name_(std::move(name)), shaderName_(std::move(shaderName))
    {
    }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& shaderName() const { return shaderName_; }
    void SetShaderName(std::string shader) { shaderName_ = std::move(shader); }

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vec2 offset);
    Vec2 GetTextureOffset(std::string_view property) const;
    // Set as any kind.
    bool HasProperty(std::string_view property) const;

    // The conventional main colour and main texture.
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }
    Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vec2 offset) { SetTextureOffset("_MainTex", offset); }

private:
    std::string name_;
    std::string shaderName_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Vec2, std::less<>> offsets_;
};

} // namespace Engine
