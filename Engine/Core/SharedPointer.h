// Shared references for plain (non-UObject) types such as Slate widgets and brushes.
#pragma once

#include <memory>

template <class T> using TSharedPtr = std::shared_ptr<T>;
template <class T> using TSharedRef = std::shared_ptr<T>;
template <class T> using TWeakPtr = std::weak_ptr<T>;

template <class T, class... A> TSharedRef<T> MakeShared(A&&... Args)
{
    return std::make_shared<T>(std::forward<A>(Args)...);
}
