/*
 * Registers classes, and creates, tracks and frees the objects made from them. NewObjectOfClass
 * gives an object a table slot and a serial and files it under its outer or in the outerless list;
 * FreeObject undoes all of that, and CollectGarbage and FreeAllObjects are loops around it.
 * FromIndex tells whether a slot and serial still name the same object, which the pointer types in
 * the header rely on. The lists are shared by the whole program and take no lock.
 */
#include "Object/Object.h"

#include "Core/Log.h"
#include "Core/Str.h"
#include "Object/ClassRegistration.h"
#include "Object/Delegates.h"

#include <algorithm>

namespace
{
struct FObjectSlot
{
    UObject* Object = nullptr;
    uint32 Serial = 0;
};

// Slots are reused after an object is freed; the serial tells a new occupant from the old one.
std::vector<FObjectSlot>& ObjectTable()
{
    static std::vector<FObjectSlot> Table;
    return Table;
}

std::vector<int32>& FreeSlots()
{
    static std::vector<int32> Slots;
    return Slots;
}

std::vector<UObject*>& PendingKill()
{
    static std::vector<UObject*> Objects;
    return Objects;
}

// Objects made without an outer live here until the run ends.
std::vector<UObject*>& OuterlessObjects()
{
    static std::vector<UObject*> Objects;
    return Objects;
}

// A function-local static is built on first use, so classes can register during static
// initialisation in whatever order the source files are initialised.
std::vector<UClass*>& ClassList()
{
    static std::vector<UClass*> Classes;
    return Classes;
}

// Counts from 1 because a cleared slot has serial 0.
uint32 NextSerial = 1;
bool bConstructingDefaultObject = false;
} // namespace

UClass* UObject::StaticClass()
{
    static UClass Class("UObject", nullptr, &VordelObject::Construct<UObject>, false, nullptr, nullptr);
    return &Class;
}
// Registers UObject at start-up; otherwise AllClasses would lack it until something first asked
// for its class.
static UClass* const UObject_Registration = UObject::StaticClass();

UClass::UClass(const char* InName, UClass* InSuper, FFactory InFactory, bool bInAbstract, FReadFields InRead,
               FWriteFields InWrite)
    : Name(InName), Super(InSuper), Factory(InFactory), bAbstract(bInAbstract), Read(InRead), Write(InWrite)
{
    ClassList().push_back(this);
}

// A class counts as a child of itself. A null Other gives false, since the walk ends before null
// is compared.
bool UClass::IsChildOf(const UClass* Other) const
{
    for (const UClass* C = this; C; C = C->Super)
    {
        if (C == Other)
        {
            return true;
        }
    }
    return false;
}

UObject* UClass::GetDefaultObject() const
{
    if (!DefaultObject)
    {
        // NewObjectOfClass copies this flag, so other objects created while it is set, for
        // instance from PostInitProperties, become templates too.
        bConstructingDefaultObject = true;
        DefaultObject = NewObjectOfClass(nullptr, const_cast<UClass*>(this), FName("Default__" + GetName()));
        bConstructingDefaultObject = false;
        DefaultObject->bRooted = true;
    }
    return DefaultObject;
}

void UClass::ReadFields(UObject* Object, const FJsonValue& Json, const char* Context) const
{
    if (Read)
    {
        Read(Object, Json, Context);
    }
}

void UClass::WriteFields(const UObject* Object, FJsonValue& OutObject) const
{
    if (Write)
    {
        Write(Object, OutObject);
    }
    else
    {
        // Without a writer the output is replaced by an empty object, so whatever it held before
        // is dropped.
        OutObject = FJsonValue::MakeObject();
    }
}

const std::vector<UClass*>& UClass::AllClasses()
{
    return ClassList();
}

UClass* UClass::FindClass(const std::string& Name)
{
    for (UClass* C : ClassList())
    {
        if (Str::EqualsIgnoreCase(C->GetName(), Name))
        {
            return C;
        }
    }
    return nullptr;
}

UObject::UObject() = default;

UObject::~UObject() = default;

UWorld* UObject::GetWorld() const
{
    return Outer ? Outer->GetWorld() : nullptr;
}

void UObject::AddToRoot()
{
    bRooted = true;
}

void UObject::RemoveFromRoot()
{
    bRooted = false;
}

// Queues the object once, however often it is called. Objects it owns are not marked, so IsValid
// stays true for them until CollectGarbage frees the owner.
void UObject::MarkAsGarbage()
{
    if (!bPendingKill)
    {
        bPendingKill = true;
        PendingKill().push_back(this);
    }
}

UObject* NewObjectOfClass(UObject* Outer, UClass* Class, FName Name)
{
    check(Class && Class->Factory);
    // The constructor runs before Class, Outer and Name are set. Code that needs them belongs in
    // PostInitProperties, which comes last, when the table can already find the object.
    UObject* Object = Class->Factory();
    Object->Class = Class;
    Object->Outer = Outer;
    // Unnamed objects of one class all share the class's name, so a name does not identify an
    // object.
    Object->Name = Name.IsNone() ? FName(Class->GetName()) : Name;
    Object->bIsDefaultObject = bConstructingDefaultObject;

    auto& Table = ObjectTable();
    if (!FreeSlots().empty())
    {
        Object->ObjectIndex = FreeSlots().back();
        FreeSlots().pop_back();
    }
    else
    {
        Object->ObjectIndex = static_cast<int32>(Table.size());
        Table.emplace_back();
    }
    Object->Serial = NextSerial++;
    Table[Object->ObjectIndex] = {Object, Object->Serial};

    if (Outer)
    {
        Outer->Inners.push_back(Object);
    }
    else
    {
        OuterlessObjects().push_back(Object);
    }
    Object->PostInitProperties();
    return Object;
}

void UObject::FreeObject(UObject* Object)
{
    if (!Object || Object->ObjectIndex < 0)
    {
        return;
    }
    Object->BeginDestroy();
    // Inners first, newest first, so an object never outlives what it made.
    while (!Object->Inners.empty())
    {
        UObject* Inner = Object->Inners.back();
        Object->Inners.pop_back();
        // The entry has already left Inners, so clearing Outer spares the nested call a search for
        // it.
        Inner->Outer = nullptr;
        FreeObject(Inner);
    }
    if (Object->Outer)
    {
        std::erase(Object->Outer->Inners, Object);
    }
    else
    {
        std::erase(OuterlessObjects(), Object);
    }
    std::erase(PendingKill(), Object);
    // The flag alone is not enough, as objects made alongside a default object carry it too. Once
    // the class forgets its default, the next GetDefaultObject builds a new one.
    if (Object->bIsDefaultObject && Object->Class && Object->Class->DefaultObject == Object)
    {
        Object->Class->DefaultObject = nullptr;
    }
    ObjectTable()[Object->ObjectIndex] = {};
    FreeSlots().push_back(Object->ObjectIndex);
    Object->ObjectIndex = -1;
    delete Object;
}

void UObject::FreeAllObjects()
{
    // Everything with an outer goes with the outerless object at the top of its chain.
    while (!OuterlessObjects().empty())
    {
        FreeObject(OuterlessObjects().back());
    }
    PendingKill().clear();
}

void UObject::CollectGarbage()
{
    // FreeObject takes the object and those it owns off this list, so nothing is freed twice, and
    // objects marked by a BeginDestroy on the way are freed in the same call.
    while (!PendingKill().empty())
    {
        FreeObject(PendingKill().back());
    }
}

int32 UObject::NumLiveObjects()
{
    // Ten slots with three free give 7; default objects and objects awaiting collection are
    // included.
    return static_cast<int32>(ObjectTable().size() - FreeSlots().size());
}

UObject* UObject::FromIndex(int32 Index, uint32 Serial)
{
    const auto& Table = ObjectTable();
    if (Index < 0 || Index >= static_cast<int32>(Table.size()))
    {
        return nullptr;
    }
    return Table[Index].Serial == Serial ? Table[Index].Object : nullptr;
}

bool UObject::IsLiveAndValid(int32 Index, uint32 Serial)
{
    const UObject* Object = FromIndex(Index, Serial);
    return Object && !Object->bPendingKill;
}

void UObject::ForEachObject(const std::function<void(UObject*)>& Visit)
{
    // Indexes, not iterators: a visit may create objects.
    auto& Table = ObjectTable();
    // The size is read again on each pass, so objects appended during the walk are visited, while
    // one placed in a reused slot already passed is not.
    for (size_t I = 0; I < Table.size(); ++I)
    {
        if (UObject* Object = Table[I].Object)
        {
            Visit(Object);
        }
    }
}

uint64 VordelDelegates::NextHandleId()
{
    static uint64 Next = 1;
    return Next++;
}

std::vector<std::string> VordelFields::SplitEnumNames(std::string_view Joined)
{
    std::vector<std::string> Names;
    for (const std::string& Piece : Str::Split(Joined, ","))
    {
        // "Red, Green" gives "Red" and "Green", without the space after the comma.
        Names.push_back(Str::Trim(Piece));
    }
    return Names;
}
