// The one registration line of a class, in its .cpp: IMPLEMENT_CLASS(AVordelBoss). Nothing else lists
// classes. A class whose body lists UPROPERTIES gets JSON readers and writers of those fields, which the
// save games and tuning files use.
#pragma once

#include "Object/Object.h"
#include "Json/JsonRecord.h"

namespace VordelObject
{
template <class T> UObject* Construct()
{
    return new T();
}

template <class T> UClass::FReadFields FieldReaderOf()
{
    if constexpr (VordelFields::HasFields<T>)
    {
        return [](UObject* Object, const FJsonValue& Json, const char* Context)
        { JsonToRecord(Json, *static_cast<T*>(Object), Context); };
    }
    else
    {
        return nullptr;
    }
}

template <class T> UClass::FWriteFields FieldWriterOf()
{
    if constexpr (VordelFields::HasFields<T>)
    {
        return [](const UObject* Object, FJsonValue& Out)
        { Out = RecordToJson(*static_cast<const T*>(Object)); };
    }
    else
    {
        return nullptr;
    }
}
} // namespace VordelObject

#define VORDEL_IMPLEMENT_CLASS(ClassName, bAbstract)                                                         \
    UClass* ClassName::StaticClass()                                                                         \
    {                                                                                                        \
        static UClass Class(                                                                                 \
            #ClassName, ClassName::Super::StaticClass(), &VordelObject::Construct<ClassName>, bAbstract,     \
            VordelObject::FieldReaderOf<ClassName>(), VordelObject::FieldWriterOf<ClassName>());             \
        return &Class;                                                                                       \
    }                                                                                                        \
    static UClass* const ClassName##_Registration = ClassName::StaticClass();

#define IMPLEMENT_CLASS(ClassName) VORDEL_IMPLEMENT_CLASS(ClassName, false)
#define IMPLEMENT_ABSTRACT_CLASS(ClassName) VORDEL_IMPLEMENT_CLASS(ClassName, true)
