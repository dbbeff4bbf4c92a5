/*
 * Keeps CPU-built mip levels in a table beside the textures, found by texture address. SetMips
 * takes the levels over, replacing earlier ones, and FindMips lends them out.
 */
#include "Render/TextureMips.h"

#include "Framework/Assets.h"
#include "Object/Object.h"

#include <map>

namespace
{
struct FEntry
{
    TWeakObjectPtr<const UTexture2D> Texture;
    std::vector<FTexture2DMip> Levels;
};

// Keyed by the texture's address; an entry whose texture died is dropped on the next look-up.
std::map<const UTexture2D*, FEntry>& Entries()
{
    static std::map<const UTexture2D*, FEntry> Map;
    return Map;
}
} // namespace

void TextureMips::SetMips(const UTexture2D* Texture, std::vector<FTexture2DMip> Levels)
{
    if (!Texture)
    {
        return;
    }
    FEntry& Entry = Entries()[Texture];
    Entry.Texture = Texture;
    Entry.Levels = std::move(Levels);
}

const std::vector<FTexture2DMip>* TextureMips::FindMips(const UTexture2D* Texture)
{
    auto It = Entries().find(Texture);
    if (It == Entries().end())
    {
        return nullptr;
    }
    // The weak pointer no longer matches once the texture is dead, so a new texture at the same
    // address does not inherit its levels.
    if (It->second.Texture.Get() != Texture)
    {
        Entries().erase(It);
        return nullptr;
    }
    return &It->second.Levels;
}

int32 TextureMips::GetNumLevels(const UTexture2D* Texture)
{
    if (!Texture)
    {
        return 0;
    }
    const std::vector<FTexture2DMip>* Levels = FindMips(Texture);
    // The top level is not stored, hence the 1: eight stored levels give 9.
    return 1 + (Levels ? static_cast<int32>(Levels->size()) : 0);
}
