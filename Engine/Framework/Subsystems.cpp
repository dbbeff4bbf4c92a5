/*
 * Creates, finds and tears down the subsystems of a game instance. Init offers the registered
 * concrete classes to a collection, which returns an instance that already exists or builds one.
 * The same collection goes to Initialize, so a subsystem can have another one created from there.
 */
#include "Framework/Subsystems.h"

#include "Framework/GameFramework.h"
#include "Object/ClassRegistration.h"

IMPLEMENT_ABSTRACT_CLASS(USubsystem)
IMPLEMENT_ABSTRACT_CLASS(UGameInstanceSubsystem)
IMPLEMENT_ABSTRACT_CLASS(UWorldSubsystem)
IMPLEMENT_ABSTRACT_CLASS(UTickableWorldSubsystem)
IMPLEMENT_CLASS(UGameInstance)

UGameInstance* UGameInstanceSubsystem::GetGameInstance() const
{
    return GetTypedOuter<UGameInstance>();
}

UWorld* UGameInstanceSubsystem::GetWorld() const
{
    UGameInstance* GameInstance = GetGameInstance();
    return GameInstance ? GameInstance->GetWorld() : nullptr;
}

bool UWorldSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
    // An outer that is not a world casts to null and gets no subsystem.
    const UWorld* World = Cast<UWorld>(Outer);
    return World && DoesSupportWorldType(World->WorldType);
}

class FGameInstanceSubsystemCollection : public FSubsystemCollectionBase
{
public:
    explicit FGameInstanceSubsystemCollection(UGameInstance* InOwner) : Owner(InOwner) {}

    USubsystem* InitializeDependency(UClass* Class) override
    {
        // A class may already have been made as another's dependency before Init reaches it.
        if (USubsystem* Existing = Owner->FindSubsystem(Class))
        {
            return Existing;
        }
        if (Class->IsAbstract() || !Class->IsChildOf(UGameInstanceSubsystem::StaticClass()))
        {
            return nullptr;
        }
        // The class default object answers, so a refusal costs no instance.
        const USubsystem* Default = Class->GetDefaultObject<USubsystem>();
        if (!Default || !Default->ShouldCreateSubsystem(Owner))
        {
            return nullptr;
        }
        auto* Subsystem = static_cast<UGameInstanceSubsystem*>(NewObjectOfClass(Owner, Class));
        // Listed before Initialize, so two subsystems that ask for each other find the existing
        // entry instead of recursing without end.
        Owner->Subsystems.push_back(Subsystem);
        Subsystem->Initialize(*this);
        return Subsystem;
    }

private:
    UGameInstance* Owner;
};

void UGameInstance::Init()
{
    FGameInstanceSubsystemCollection Collection(this);
    for (UClass* Class : UClass::AllClasses())
    {
        if (Class->IsChildOf(UGameInstanceSubsystem::StaticClass()) && !Class->IsAbstract())
        {
            Collection.InitializeDependency(Class);
        }
    }
}

void UGameInstance::Shutdown()
{
    // Tests before decrementing, so the unsigned index ends cleanly at 0 and an empty list is
    // skipped.
    for (size_t I = Subsystems.size(); I-- > 0;)
    {
        if (UGameInstanceSubsystem* S = Subsystems[I].Get())
        {
            S->Deinitialize();
        }
    }
    Subsystems.clear();
}

USubsystem* UGameInstance::FindSubsystem(UClass* Class) const
{
    for (const auto& S : Subsystems)
    {
        // IsA also accepts derived classes: asking for a base returns the first match in creation
        // order.
        if (S && S->IsA(Class))
        {
            return S.Get();
        }
    }
    return nullptr;
}

APlayerController* UGameInstance::GetFirstLocalPlayerController() const
{
    UWorld* W = World.Get();
    return W ? W->GetFirstPlayerController() : nullptr;
}
