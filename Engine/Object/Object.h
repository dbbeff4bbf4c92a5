// The object system: every game object derives from UObject and has a UClass. Ownership is explicit:
// an object belongs to its outer and dies with it; AddToRoot keeps one for the run.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Name.h"

#include <compare>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class UObject;
class UWorld;
class FJsonValue;

class UClass
{
public:
    using FFactory = UObject* (*)();
    using FReadFields = void (*)(UObject*, const FJsonValue&, const char* Context);
    using FWriteFields = void (*)(const UObject*, FJsonValue& OutObject);

    UClass(const char* InName, UClass* InSuper, FFactory InFactory, bool bInAbstract, FReadFields InRead,
           FWriteFields InWrite);

    FName GetFName() const { return Name; }
    const std::string& GetName() const { return Name.ToString(); }
    UClass* GetSuperClass() const { return Super; }
    bool IsChildOf(const UClass* Other) const;
    bool IsAbstract() const { return bAbstract; }

    // The class default object, made on first use and kept for the run.
    UObject* GetDefaultObject() const;
    template <class T> T* GetDefaultObject() const;

    // Fills the object's reflected fields from a JSON object, or writes them into one.
    void ReadFields(UObject* Object, const FJsonValue& Json, const char* Context) const;
    void WriteFields(const UObject* Object, FJsonValue& OutObject) const;
    bool HasFields() const { return Read != nullptr; }

    // Every registered class, in registration order.
    static const std::vector<UClass*>& AllClasses();
    static UClass* FindClass(const std::string& Name);

private:
    friend UObject* NewObjectOfClass(UObject* Outer, UClass* Class, FName Name);
    friend class UObject;
    FName Name;
    UClass* Super;
    FFactory Factory;
    bool bAbstract;
    FReadFields Read;
    FWriteFields Write;
    mutable UObject* DefaultObject = nullptr;
};

class UObject
{
public:
    using ThisClass = UObject;
    static UClass* StaticClass();

    UObject();
    virtual ~UObject();
    UObject(const UObject&) = delete;
    UObject& operator=(const UObject&) = delete;

    UClass* GetClass() const { return Class; }
    UObject* GetOuter() const { return Outer; }
    FName GetFName() const { return Name; }
    std::string GetName() const { return Name.ToString(); }
    bool IsA(const UClass* Other) const { return Class && Class->IsChildOf(Other); }
    template <class T> bool IsA() const { return IsA(T::StaticClass()); }
    // The first outer (or this) that is a world, or null. Actors and components override it.
    virtual UWorld* GetWorld() const;
    template <class T> T* GetTypedOuter() const;

    void AddToRoot();
    void RemoveFromRoot();
    bool IsRooted() const { return bRooted; }
    bool IsTemplate() const { return bIsDefaultObject; }

    // Marked for destruction: still in memory until the end of the frame, but IsValid answers false.
    bool IsPendingKill() const { return bPendingKill; }
    void MarkAsGarbage();

    // Slot in the object table and its serial; pointers check both, so a freed slot reads as null.
    int32 GetObjectIndex() const { return ObjectIndex; }
    uint32 GetSerial() const { return Serial; }

    // Called once after construction, when class, outer and name are set.
    virtual void PostInitProperties() {}
    // Called just before the object is freed.
    virtual void BeginDestroy() {}

    // Frees every object marked for destruction, with the objects they own.
    static void CollectGarbage();
    // Frees an object and everything it owns at once.
    static void FreeObject(UObject* Object);
    // Frees every object still alive, rooted ones, loaded assets and class default objects included,
    // newest first. The end of the process calls it once the engine has stopped, so nothing is left
    // for a leak checker; caches that hold plain pointers to objects must not be used after it.
    static void FreeAllObjects();
    static int32 NumLiveObjects();
    static UObject* FromIndex(int32 Index, uint32 Serial);
    // The slot still holds the object with that serial (freed objects answer false).
    static bool IsLive(int32 Index, uint32 Serial) { return FromIndex(Index, Serial) != nullptr; }
    // Live and not marked for destruction.
    static bool IsLiveAndValid(int32 Index, uint32 Serial);
    // Every live object, in object-table order (a freed slot is reused, so this is not creation order).
    static void ForEachObject(const std::function<void(UObject*)>& Visit);

private:
    friend UObject* NewObjectOfClass(UObject* Outer, UClass* Class, FName Name);
    friend class UClass;
    UClass* Class = nullptr;
    UObject* Outer = nullptr;
    FName Name;
    std::vector<UObject*> Inners;
    int32 ObjectIndex = -1;
    uint32 Serial = 0;
    bool bRooted = false;
    bool bPendingKill = false;
    bool bIsDefaultObject = false;
};

UObject* NewObjectOfClass(UObject* Outer, UClass* Class, FName Name = NAME_None);

template <class T> T* NewObject(UObject* Outer = nullptr, UClass* Class = nullptr, FName Name = NAME_None)
{
    UClass* Use = Class ? Class : T::StaticClass();
    checkf(Use->IsChildOf(T::StaticClass()), "NewObject: class is not a subclass of the requested type");
    return static_cast<T*>(NewObjectOfClass(Outer, Use, Name));
}

template <class T> T* Cast(UObject* Object)
{
    return Object && Object->IsA(T::StaticClass()) ? static_cast<T*>(Object) : nullptr;
}
template <class T> const T* Cast(const UObject* Object)
{
    return Object && Object->IsA(T::StaticClass()) ? static_cast<const T*>(Object) : nullptr;
}
template <class T> T* CastChecked(UObject* Object)
{
    T* Result = Cast<T>(Object);
    if (!Result)
    {
        LowLevelFatalError("Cast of %s to %s failed",
                           Object ? Object->GetClass()->GetName().c_str() : "nullptr",
                           T::StaticClass()->GetName().c_str());
    }
    return Result;
}

// False for null and for objects marked for destruction.
inline bool IsValid(const UObject* Object)
{
    return Object && !Object->IsPendingKill();
}

template <class T> T* UClass::GetDefaultObject() const
{
    return Cast<T>(GetDefaultObject());
}

template <class T> T* UObject::GetTypedOuter() const
{
    for (UObject* O = Outer; O; O = O->Outer)
    {
        if (T* Typed = Cast<T>(O))
        {
            return Typed;
        }
    }
    return nullptr;
}

// A non-owning pointer to an object; reads null once the object is freed. It keeps the object's
// table slot and serial, so it can be declared with an incomplete type.
template <class T> class TObjectPtr
{
public:
    TObjectPtr() = default;
    TObjectPtr(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>> TObjectPtr(U* Object)
    {
        Assign(Object);
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TObjectPtr(const TObjectPtr<U>& Other)
        : Raw(Other.GetUnchecked()), Index(Other.RawIndex()), Serial(Other.RawSerial())
    {
    }

    T* Get() const { return UObject::IsLive(Index, Serial) ? Raw : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    operator T*() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const TObjectPtr& Other) const { return Get() == Other.Get(); }
    bool operator==(const T* Other) const { return Get() == Other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // Also true for an object marked for destruction (it is still in memory).
    bool IsLiveAndValid() const { return UObject::IsLiveAndValid(Index, Serial); }
    T* GetUnchecked() const { return Raw; }
    int32 RawIndex() const { return Index; }
    uint32 RawSerial() const { return Serial; }

private:
    template <class U> void Assign(U* Object)
    {
        const UObject* Base = Object;
        Raw = Object;
        Index = Base ? Base->GetObjectIndex() : -1;
        Serial = Base ? Base->GetSerial() : 0;
    }
    T* Raw = nullptr;
    int32 Index = -1;
    uint32 Serial = 0;
};

// A weak pointer: null once its object is freed or marked for destruction.
template <class T> class TWeakObjectPtr
{
public:
    TWeakObjectPtr() = default;
    TWeakObjectPtr(std::nullptr_t) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TWeakObjectPtr(U* Object) : Ptr(Object)
    {
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TWeakObjectPtr(const TObjectPtr<U>& Object) : Ptr(Object)
    {
    }

    T* Get() const { return Ptr.IsLiveAndValid() ? Ptr.GetUnchecked() : nullptr; }
    bool IsValid() const { return Get() != nullptr; }
    bool IsStale() const { return Ptr.RawIndex() != -1 && Get() == nullptr; }
    void Reset() { Ptr = nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const TWeakObjectPtr& Other) const { return Get() == Other.Get(); }

private:
    TObjectPtr<T> Ptr;
};

// An object's identity for sets and maps kept across frames: its table slot and serial, so a new
// object made at a freed object's address never matches the old one's key.
struct FObjectKey
{
    FObjectKey() = default;
    explicit FObjectKey(const UObject* Object)
        : Index(Object ? Object->GetObjectIndex() : -1), Serial(Object ? Object->GetSerial() : 0)
    {
    }
    // The object has not been freed.
    bool IsLive() const { return UObject::IsLive(Index, Serial); }
    auto operator<=>(const FObjectKey&) const = default;

    int32 Index = -1;
    uint32 Serial = 0;
};

template <class T> class TSubclassOf
{
public:
    TSubclassOf() = default;
    TSubclassOf(std::nullptr_t) {}
    TSubclassOf(UClass* InClass) : Class(InClass && InClass->IsChildOf(T::StaticClass()) ? InClass : nullptr)
    {
    }
    UClass* Get() const { return Class; }
    operator UClass*() const { return Class; }
    UClass* operator->() const { return Class; }
    explicit operator bool() const { return Class != nullptr; }

private:
    UClass* Class = nullptr;
};

// Every live, valid object of class T (subclasses included), in object-table order.
template <class T> std::vector<T*> GetObjectsOfClass()
{
    std::vector<T*> Result;
    UObject::ForEachObject(
        [&](UObject* Object)
        {
            if (IsValid(Object) && !Object->IsTemplate() && Object->IsA(T::StaticClass()))
            {
                Result.push_back(static_cast<T*>(Object));
            }
        });
    return Result;
}

// In the class body: DECLARE_CLASS(AVordelBoss, AActor). In the class's .cpp, after including
// "Object/ClassRegistration.h": IMPLEMENT_CLASS(AVordelBoss) (or IMPLEMENT_ABSTRACT_CLASS for a base that
// the game never creates itself).
#define DECLARE_CLASS(ClassName, SuperName)                                                                  \
public:                                                                                                      \
    using Super = SuperName;                                                                                 \
    using ThisClass = ClassName;                                                                             \
    static UClass* StaticClass();                                                                            \
                                                                                                             \
private:
