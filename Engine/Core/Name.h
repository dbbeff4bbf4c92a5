// FName: an interned name. Compares without case, prints the first spelling it was made with, and
// is "None" when empty.
#pragma once

#include "Core/CoreTypes.h"

#include <functional>
#include <string>
#include <string_view>

class FName
{
public:
    FName() = default;
    FName(const char* Text);
    FName(std::string_view Text);
    FName(const std::string& Text) : FName(std::string_view(Text)) {}

    bool IsNone() const { return Index == 0; }
    // The first spelling this name was made with, or "None".
    const std::string& ToString() const;
    const char* operator*() const { return ToString().c_str(); }

    bool operator==(const FName& Other) const { return Index == Other.Index; }
    bool operator!=(const FName& Other) const { return Index != Other.Index; }
    // Orders by the lower-case text, so sorted names read alphabetically.
    bool LexicalLess(const FName& Other) const;
    uint32 GetIndex() const { return Index; }

private:
    uint32 Index = 0;
};

inline const FName NAME_None;

template <> struct std::hash<FName>
{
    size_t operator()(const FName& Name) const noexcept { return Name.GetIndex(); }
};
