// The name table. Names are made on the game thread only, so the table needs no lock.
#include "Core/Name.h"

#include "Core/Str.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace
{
char Lower(char C)
{
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

// Hashing and comparing without case, on any text, so a look-up needs no lower-case copy.
struct FCaselessHash
{
    using is_transparent = void;
    size_t operator()(std::string_view Text) const noexcept
    {
        size_t Hash = 14695981039346656037ull;
        for (char C : Text)
        {
            Hash = (Hash ^ static_cast<unsigned char>(Lower(C))) * 1099511628211ull;
        }
        return Hash;
    }
};

struct FCaselessEqual
{
    using is_transparent = void;
    bool operator()(std::string_view A, std::string_view B) const noexcept
    {
        return A.size() == B.size() &&
               std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return Lower(X) == Lower(Y); });
    }
};

struct FNameTable
{
    // A deque keeps every spelling at its address, so ToString's references stay valid as names are added.
    std::deque<std::string> Spellings;
    std::unordered_map<std::string, uint32, FCaselessHash, FCaselessEqual> IndexByText;

    FNameTable()
    {
        Spellings.emplace_back("None");
        IndexByText.emplace("none", 0);
        IndexByText.emplace("", 0);
    }

    // Most names asked for exist already: those are found without allocating.
    uint32 Intern(std::string_view Text)
    {
        if (auto It = IndexByText.find(Text); It != IndexByText.end())
        {
            return It->second;
        }
        const uint32 Index = static_cast<uint32>(Spellings.size());
        Spellings.emplace_back(Text);
        IndexByText.emplace(std::string(Text), Index);
        return Index;
    }
};

// Made on first use: names are built by static objects of other files before main.
FNameTable& GetNameTable()
{
    static FNameTable Table;
    return Table;
}
} // namespace

FName::FName(const char* Text) : FName(std::string_view(Text ? Text : "")) {}

FName::FName(std::string_view Text) : Index(GetNameTable().Intern(Text)) {}

const std::string& FName::ToString() const
{
    return GetNameTable().Spellings[Index];
}

bool FName::LexicalLess(const FName& Other) const
{
    return Str::CompareIgnoreCase(ToString(), Other.ToString()) < 0;
}
