/*
 * Redraws the overlay from the owning pawn on each DrawHUD call and keeps no state of its own
 * between calls. The player's health, reality and combat components supply the left side and the
 * centre messages, each component being checked for null before it is read, and the world's bosses
 * supply a stack of bars on the right. DescribeControls is static and reads only the player's
 * input mappings and cut switch, so the line at the bottom follows whatever keys are mapped.
 */
#include "Game/VordelHUD.h"

#include "Boss/VordelBoss.h"
#include "Core/Algo.h"
#include "Core/Str.h"
#include "Framework/Engine.h"
#include "Input/EnhancedInput.h"
#include "Object/ClassRegistration.h"
#include "Player/VordelPlayerCharacter.h"

IMPLEMENT_CLASS(AVordelHUD)

std::string AVordelHUD::DescribeControls(const AVordelPlayerCharacter& Player)
{
    const UInputMappingContext* Context = Player.MappingContext.Get();
    if (!Context)
    {
        return "Cut: strike the seam";
    }
    // Gathers the keys mapped to one action, each once, and joins them with a slash; an action
    // without keys gives a text the callers test for emptiness.
    auto KeysOf = [Context](const UInputAction* Action)
    {
        std::vector<FKey> Keys;
        for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
        {
            // The second test keeps a null action from matching a mapping whose action is null
            // too.
            if (Mapping.Action.Get() == Action && Action)
            {
                AddUnique(Keys, Mapping.Key);
            }
        }
        return EnhancedInput::DescribeKeys(Keys, "/");
    };
    std::string Line;
    const std::pair<const char*, const UInputAction*> Rows[] = {
        {"Move", Player.MoveAction.Get()},   {"Jump", Player.JumpAction.Get()},
        {"Dash", Player.DashAction.Get()},   {"Attack", Player.AttackAction.Get()},
        {"Parry", Player.ParryAction.Get()}, {"View", Player.ViewAction.Get()},
        {"Super", Player.SuperAction.Get()},
    };
    for (const auto& [Label, Action] : Rows)
    {
        const std::string Keys = KeysOf(Action);
        // An action with no key is left out instead of showing a bare label.
        if (!Keys.empty())
        {
            Line += Str::Printf("%s %s   ", Label, Keys.c_str());
        }
    }
    const std::string CutKeys = Player.bCutKeyEnabled ? KeysOf(Player.CutAction.Get()) : std::string();
    Line +=
        CutKeys.empty() ? "Cut: strike the seam" : Str::Printf("Cut %s or strike the seam", CutKeys.c_str());
    return Line;
}

void AVordelHUD::DrawHUD()
{
    Super::DrawHUD();
    auto* Player = Cast<AVordelPlayerCharacter>(GetOwningPawn());
    if (!Player || !Canvas)
    {
        return;
    }
    const float W = Canvas->SizeX;
    const float H = Canvas->SizeY;
    const FLinearColor White = FLinearColor::White;

    if (const UGhostHealthComponent* Health = Player->Health.Get())
    {
        // At least 1, so a maximum of zero cannot divide by zero below.
        const float Max = FMath::Max(Health->MaxHP, 1.f);
        const float Secure = 380.f * Health->SecureHP / Max;
        DrawRect(FLinearColor(0, 0, 0, 0.6f), 37, 37, 386, 32);
        DrawRect(FLinearColor(0.12f, 0.02f, 0.02f, 1), 40, 40, 380, 26);
        DrawRect(FLinearColor(0.85f, 0.08f, 0.1f, 1), 40, 40, Secure, 26);
        // Ghost health starts where the secure bar ends. With 60 secure and 20 ghost of 100, red
        // is 228 wide and orange runs 76 on from x 268; the dark rest is lasting loss.
        DrawRect(FLinearColor(1, 0.65f, 0.1f, 1), 40 + Secure, 40, 380.f * Health->GhostHP / Max, 26);
        DrawText(Str::Printf("HP %.1f  ghost %.1f  lost %.1f", Health->SecureHP, Health->GhostHP,
                             Health->LastingLoss),
                 White, 40, 72, 1.2f);
    }
    const URealityComponent* Reality = Player->Reality.Get();
    DrawText(Str::Printf("Reality: %s%s", Player->IsIn3D() ? "3D" : "2D side view",
                         Reality && Reality->bSwitching ? "  (CUT)" : ""),
             FLinearColor(0.6f, 0.95f, 1, 1), 40, 96, 1.2f);
    DrawText(DescribeControls(*Player), FLinearColor(0.8f, 0.8f, 0.8f, 1), 40, H - 40, 1.f);

    const UCombatComponent* Combat = Player->Combat.Get();
    // The last outcome stays on screen for 0.9 seconds of world time.
    if (Combat && Combat->GetLastOutcome() != EDefenseOutcome::None &&
        GetWorld()->GetTimeSeconds() - Combat->GetLastOutcomeTime() < 0.9)
    {
        FLinearColor Color(1, 0.2f, 0.2f, 1);
        switch (Combat->GetLastOutcome())
        {
        case EDefenseOutcome::Perfect:
            Color = FLinearColor(0.3f, 1, 1, 1);
            break;
        case EDefenseOutcome::Guarded:
            Color = FLinearColor(0.4f, 0.6f, 1, 1);
            break;
        case EDefenseOutcome::Evaded:
            Color = FLinearColor(0.6f, 1, 0.6f, 1);
            break;
        // Any outcome not listed keeps the red set above.
        default:
            break;
        }
        DrawText(VordelNameOfDefenseOutcome(Combat->GetLastOutcome()), Color, W * 0.5f - 130, H * 0.22f, 3.f);
    }
    if (Player->Health && Player->Health->IsDown())
    {
        DrawText("DEAD", FLinearColor(1, 0.1f, 0.1f, 1), W * 0.5f - 60, H * 0.4f, 4.f);
    }

    // Indexed by the number of the boss's state, so the order must follow that enum; the clamp
    // below keeps the index within these six words.
    static const char* const StateWords[] = {"idle", "WINDUP", "STRIKE", "recovery", "STAGGERED", "defeated"};
    float Y = 40;
    const float X = W - 340;
    for (TActorIterator<AVordelBoss> It(GetWorld()); It; ++It)
    {
        const AVordelBoss* Boss = *It;
        DrawRect(FLinearColor(0, 0, 0, 0.6f), X - 3, Y - 3, 306, 20);
        DrawRect(Boss->bHarmless ? FLinearColor(0.2f, 0.7f, 0.3f, 1) : FLinearColor(0.6f, 0.2f, 0.9f, 1), X,
                 Y, 300.f * Boss->GetHealthFraction(), 14);
        DrawRect(FLinearColor(1, 0.85f, 0.2f, 1), X, Y + 16,
                 300.f * FMath::Clamp(Boss->GetPosture(), 0.f, 1.f), 4);
        DrawText(Str::Printf("%s: %s", Boss->bHarmless ? "Parry dummy" : "Vordel",
                             StateWords[FMath::Clamp(static_cast<int32>(Boss->GetState()), 0, 5)]),
                 White, X, Y + 24, 1.1f);
        // Each boss takes a 60 pixel slot, so a second one starts at y 100.
        Y += 60;
    }
    // The crosshair at the screen's centre is drawn only in 3D.
    if (Player->IsIn3D())
    {
        DrawRect(FLinearColor(1, 1, 1, 0.8f), W / 2 - 1, H / 2 - 7, 2, 14);
        DrawRect(FLinearColor(1, 1, 1, 0.8f), W / 2 - 7, H / 2 - 1, 14, 2);
    }
}
