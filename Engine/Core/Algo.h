// Small container helpers so game code reads close to the design's wording.
#pragma once

#include "Core/CoreTypes.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

template <class C> inline int32 Num(const C& Container)
{
    return static_cast<int32>(Container.size());
}

template <class C> inline bool IsValidIndex(const C& Container, int64 Index)
{
    return Index >= 0 && Index < static_cast<int64>(Container.size());
}

template <class T, class U> inline int32 IndexOf(const std::vector<T>& Items, const U& Item)
{
    for (size_t I = 0; I < Items.size(); ++I)
    {
        if (Items[I] == Item)
        {
            return static_cast<int32>(I);
        }
    }
    return -1;
}

template <class T, class U> inline bool Contains(const std::vector<T>& Items, const U& Item)
{
    return IndexOf(Items, Item) != -1;
}

// Adds the item unless it is there already; answers its index.
template <class T> inline int32 AddUnique(std::vector<T>& Items, const T& Item)
{
    const int32 Found = IndexOf(Items, Item);
    if (Found != -1)
    {
        return Found;
    }
    Items.push_back(Item);
    return Num(Items) - 1;
}

// Removes one element and keeps the order of the rest.
template <class T> inline void RemoveAt(std::vector<T>& Items, int32 Index)
{
    if (IsValidIndex(Items, Index))
    {
        Items.erase(Items.begin() + Index);
    }
}

template <class T, class P> inline T* FindByPredicate(std::vector<T>& Items, P&& Pred)
{
    for (T& Item : Items)
    {
        if (Pred(Item))
        {
            return &Item;
        }
    }
    return nullptr;
}

template <class T, class P> inline const T* FindByPredicate(const std::vector<T>& Items, P&& Pred)
{
    for (const T& Item : Items)
    {
        if (Pred(Item))
        {
            return &Item;
        }
    }
    return nullptr;
}

template <class T, class P> inline void StableSort(std::vector<T>& Items, P&& Less)
{
    std::stable_sort(Items.begin(), Items.end(), std::forward<P>(Less));
}

// The one map type for maps that are iterated: iteration follows insertion order (file order for
// maps read from data files). Look-ups are linear, which suits the small maps the game keeps.
template <class K, class V> class OrderedMap
{
public:
    using Entry = std::pair<K, V>;

    V* Find(const K& Key)
    {
        for (Entry& E : Entries)
        {
            if (E.first == Key)
            {
                return &E.second;
            }
        }
        return nullptr;
    }
    const V* Find(const K& Key) const { return const_cast<OrderedMap*>(this)->Find(Key); }
    bool Contains(const K& Key) const { return Find(Key) != nullptr; }

    // Replaces the value of an existing key in place, or appends a new entry.
    V& Add(const K& Key, V Value)
    {
        if (V* Existing = Find(Key))
        {
            *Existing = std::move(Value);
            return *Existing;
        }
        Entries.emplace_back(Key, std::move(Value));
        return Entries.back().second;
    }
    V& operator[](const K& Key)
    {
        if (V* Existing = Find(Key))
        {
            return *Existing;
        }
        Entries.emplace_back(Key, V{});
        return Entries.back().second;
    }
    bool Remove(const K& Key)
    {
        for (size_t I = 0; I < Entries.size(); ++I)
        {
            if (Entries[I].first == Key)
            {
                Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(I));
                return true;
            }
        }
        return false;
    }
    template <class P> void RemoveIf(P&& Pred)
    {
        std::erase_if(Entries, [&](const Entry& E) { return Pred(E.first, E.second); });
    }
    void Empty() { Entries.clear(); }
    int32 Num() const { return static_cast<int32>(Entries.size()); }
    bool IsEmpty() const { return Entries.empty(); }

    auto begin() { return Entries.begin(); }
    auto end() { return Entries.end(); }
    auto begin() const { return Entries.begin(); }
    auto end() const { return Entries.end(); }

    bool operator==(const OrderedMap& Other) const = default;

private:
    std::vector<Entry> Entries;
};
