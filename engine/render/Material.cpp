/*
 * Keeps a material's properties in three separate maps, one per kind of value, which share the
 * same write and read helpers. A name set as a float is thus unknown to the colour and offset
 * getters.
 */
#include "engine/render/Material.h"

#include "engine/data/AssetTypeRegistry.h"

namespace Engine
{

TOKIS_ASSET(Material, "Engine.Material");

namespace
{
// Looks the key up as a view first, so a std::string is built only for a new property, not when
// one is overwritten.
template <class M, class V> void Put(M& map, std::string_view key, V value)
{
    if (auto it = map.find(key); it != map.end())
        it->second = value;
    else
        map.emplace(std::string(key), value);
}

// A miss returns the fallback without inserting it, so reading a property never makes HasProperty
// true.
template <class M, class V> V Read(const M& map, std::string_view key, V fallback)
{
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}
} // namespace

void Material::SetFloat(std::string_view property, float value)
{
    Put(floats_, property, value);
}

float Material::GetFloat(std::string_view property) const
{
    return Read(floats_, property, 0.0f);
}

void Material::SetColor(std::string_view property, Color value)
{
    Put(colors_, property, value);
}

Color Material::GetColor(std::string_view property) const
{
    return Read(colors_, property, Color{});
}

void Material::SetTextureOffset(std::string_view property, Vec2 offset)
{
    Put(offsets_, property, offset);
}

Vec2 Material::GetTextureOffset(std::string_view property) const
{
    return Read(offsets_, property, Vec2{});
}

bool Material::HasProperty(std::string_view property) const
{
    return floats_.contains(property) || colors_.contains(property) || offsets_.contains(property);
}

} // namespace Engine
