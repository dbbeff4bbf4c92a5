// The name table. Names are made on the game thread only, so the table needs no lock.
#include "Core/Name.h"

#include "Core/Str.h"

#include <deque>
#include <unordered_map>

namespace
{
struct FNameTable
{
    // A deque keeps every spelling at its address, so ToString's references stay valid as names are added.
    std::deque<std::string> Spellings;
    std::unordered_map<std::string, uint32> IndexByLowerText;

    FNameTable()
    {
        Spellings.emplace_back("None");
        IndexByLowerText.emplace("none", 0);
        IndexByLowerText.emplace("", 0);
    }

    uint32 Intern(std::string_view Text)
    {
        auto [It, bAdded] =
            IndexByLowerText.emplace(Str::ToLower(Text), static_cast<uint32>(Spellings.size()));
        if (bAdded)
        {
            Spellings.emplace_back(Text);
        }
        return It->second;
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
