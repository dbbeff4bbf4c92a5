// The developer overlay: health, reality, the last defense outcome and every boss's bars.
#pragma once

#include "Framework/GameFramework.h"

#include <string>

class AVordelPlayerCharacter;

class AVordelHUD : public AHUD
{
    DECLARE_CLASS(AVordelHUD, AHUD)
public:
    void DrawHUD() override;
    // The controls as the player's mappings make them: every action with its keys and buttons.
    static std::string DescribeControls(const AVordelPlayerCharacter& Player);
};
