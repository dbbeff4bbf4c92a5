/*
 * Reads a JSON table of named art slots on the first lookup and uses it to swap placeholder shapes
 * for finished art. Lookups go through Find, which triggers the load and answers with a pointer
 * into Slots; the public calls then copy the row, dress a component with its mesh or load its
 * asset.
 */
#include "Kit/VordelVisuals.h"

#include "Core/Paths.h"
#include "Core/Str.h"
#include "Framework/Assets.h"
#include "Framework/MeshComponents.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OrvalindeVordel.h"
#include "Json/JsonRecord.h"

IMPLEMENT_CLASS(UVordelVisuals)

UVordelVisuals* UVordelVisuals::Get(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<UVordelVisuals>() : nullptr;
}

void UVordelVisuals::EnsureLoaded()
{
    if (bSlotsLoaded)
    {
        return;
    }
    // Read once for the run, whatever happens below: edits to the file need a restart.
    bSlotsLoaded = true;
    const std::string Path = FPaths::Combine(FPaths::ProjectContentDir(), "Data", "visual_slots.json");
    FJsonValue Root;
    const FJsonValue* Rows = nullptr;
    // FindRequired runs only once Root has been filled. If either step fails, Slots is left empty
    // and each lookup misses.
    if (!FJson::LoadDataFile(Path, EJsonType::Object, "Visual slots", Root) ||
        !(Rows = FJson::FindRequired(Root, "slots", EJsonType::Array, "Visual slots", Path)))
    {
        UE_LOG(LogVordel, Warning, "Visual slots: placeholders stay");
        return;
    }
    const FJsonReadSite Site{Path.c_str(), "slots"};
    for (size_t I = 0; I < Rows->AsArray().size(); ++I)
    {
        const FJsonValue& Row = Rows->AsArray()[I];
        FVordelVisualSlot Slot;
        // A bad row costs only itself: the others are kept in file order, which decides between
        // duplicates in Find.
        if (Row.IsObject() && JsonToRecord(Row, Slot, Path.c_str()) && !Slot.Slot.empty() &&
            !Slot.Asset.empty())
        {
            Slots.push_back(std::move(Slot));
        }
        else
        {
            VordelJson::WarnIgnored(Site.Element(I), "an object with a Slot and an Asset");
        }
    }
    UE_LOG(LogVordel, Log, "Visual slots: loaded %d slots", Num(Slots));
}

// The pointer aims into Slots, so it holds only until that vector changes. Of two rows with the
// same name, the earlier wins.
const FVordelVisualSlot* UVordelVisuals::Find(FName Name)
{
    EnsureLoaded();
    const std::string Wanted = Name.ToString();
    for (const FVordelVisualSlot& Slot : Slots)
    {
        if (Str::EqualsIgnoreCase(Slot.Slot, Wanted))
        {
            return &Slot;
        }
    }
    return nullptr;
}

bool UVordelVisuals::FindSlot(FName Name, FVordelVisualSlot& OutSlot)
{
    const FVordelVisualSlot* Slot = Find(Name);
    if (!Slot)
    {
        return false;
    }
    OutSlot = *Slot;
    return true;
}

bool UVordelVisuals::ApplySlot(UStaticMeshComponent* Component, FName Name)
{
    const FVordelVisualSlot* Slot = Component ? Find(Name) : nullptr;
    if (!Slot)
    {
        return false;
    }
    // The mesh is loaded before the component is touched, so a bad asset path leaves the
    // placeholder whole.
    UStaticMesh* Mesh = LoadObject<UStaticMesh>(nullptr, Slot->Asset);
    if (!Mesh)
    {
        UE_LOG(LogVordel, Warning, "Visual slot %s: %s is not a loadable static mesh", Slot->Slot.c_str(),
               Slot->Asset.c_str());
        return false;
    }
    // The mesh's own materials show, not the placeholder's.
    for (int32 I = 0; I < Component->GetNumMaterials(); ++I)
    {
        Component->SetMaterial(I, nullptr);
    }
    Component->SetStaticMesh(Mesh);
    // Offset, rotation and scale replace the component's relative transform and are not added to
    // it.
    Component->SetRelativeLocationAndRotation(Slot->Offset, Slot->Rotation);
    Component->SetRelativeScale3D(FVector(Slot->Scale));
    return true;
}

UObject* UVordelVisuals::LoadMesh(FName Name)
{
    const FVordelVisualSlot* Slot = Find(Name);
    if (!Slot)
    {
        return nullptr;
    }
    // Loading as plain UObject accepts a mesh or a clip alike, so the caller has to cast the
    // result.
    UObject* Asset = StaticLoadObject(UObject::StaticClass(), nullptr, Slot->Asset);
    if (!Asset)
    {
        UE_LOG(LogVordel, Warning, "Visual slot %s: asset %s failed to load", Slot->Slot.c_str(),
               Slot->Asset.c_str());
    }
    return Asset;
}
