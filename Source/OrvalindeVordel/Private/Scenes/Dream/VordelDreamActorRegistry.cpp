/*
 * Stores a placement row's extra values as text and turns a row into an actor through one shared
 * table of factories. A caller fills a row, Spawn looks up its Type, and the factory found there
 * gets that same row to read. A factory has to be added before the first Spawn that asks for its
 * name.
 */
#include "Scenes/Dream/VordelDreamActorRegistry.h"

#include "Core/Str.h"
#include "Framework/Actor.h"

void FVordelDreamObjectSpec::SetParam(const std::string& Key, const std::string& Value)
{
    // A key already present keeps its place and spelling: "HP" set after "hp" changes only the
    // value.
    for (auto& [Existing, Text] : Params)
    {
        if (Str::EqualsIgnoreCase(Existing, Key))
        {
            Text = Value;
            return;
        }
    }
    Params.Add(Key, Value);
}

const std::string* FVordelDreamObjectSpec::FindParam(const std::string& Key) const
{
    for (const auto& [Existing, Text] : Params)
    {
        if (Str::EqualsIgnoreCase(Existing, Key))
        {
            return &Text;
        }
    }
    return nullptr;
}

std::string FVordelDreamObjectSpec::GetParam(const FVordelDreamObjectSpec& Row, const std::string& Key,
                                             const std::string& Default)
{
    const std::string* Found = Row.FindParam(Key);
    return Found ? *Found : Default;
}

float FVordelDreamObjectSpec::GetNumber(const FVordelDreamObjectSpec& Row, const std::string& Key,
                                        float Default)
{
    const std::string* Found = Row.FindParam(Key);
    // Empty text falls back to Default here, while GetParam hands the empty text back.
    return Found && !Found->empty() ? Str::ToFloat(*Found) : Default;
}

OrderedMap<FName, VordelDreamActorRegistry::FFactory>& VordelDreamActorRegistry::Get()
{
    // Built on the first call, so a registration that runs during static initialisation finds it
    // ready.
    static OrderedMap<FName, FFactory> Registry;
    return Registry;
}

void VordelDreamActorRegistry::Add(FName Name, FFactory Factory)
{
    Get()[Name] = std::move(Factory);
}

bool VordelDreamActorRegistry::Contains(FName Name)
{
    return Get().Contains(Name);
}

AActor* VordelDreamActorRegistry::Spawn(const UObject* WorldContext, const FVordelDreamObjectSpec& Row)
{
    UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const FFactory* Factory = Get().Find(Row.Type);
    if (!World || !Factory || !*Factory)
    {
        return nullptr;
    }
    return (*Factory)(World, Row);
}
