// The painted HUD over the game: the player's health with its recoverable part, the parry streak and
// the moon gauge, the combat popups, the boss bar with its stage marks and parry prompt, the dream
// vignette, a short banner, the screen shake on hits and the first-person crosshair. It owns no game
// state: every paint reads the player, his components, the boss and the flow's settings.
#pragma once

#include "Object/Object.h"
#include "Slate/Slate.h"

#include <string>

class AVordelBoss;
class AVordelPlayerCharacter;
class UVordelFlowSubsystem;
struct FVordelKitPainter;
struct FVordelUIPaintContext;

// A box in local units that may not have been painted yet.
struct FVordelHUDBox
{
    float MinX = 0.f;
    float MinY = 0.f;
    float MaxX = 0.f;
    float MaxY = 0.f;
    bool bValid = false;
};

class SVordelUIHUD : public SLeafWidget
{
public:
    explicit SVordelUIHUD(UVordelFlowSubsystem* InFlow);
    // A new player resets what the HUD keeps of the old one: the damage flash and the boss bar.
    void SetPlayer(AVordelPlayerCharacter* InPlayer);
    // The banner under the top edge for 2.2 s; Now is real-clock seconds.
    void ShowPopup(const std::string& Text, double Now);

    FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override { return FVector2D(1920, 1080); }

    // The boss whose bar shows: the first that is neither harmless nor dead. Eases the bar's opacity
    // and trail by Dt; answers whether to paint, with the boss and its health fraction.
    bool FindBoss(float Dt, AVordelBoss*& OutBoss, float& OutHealth) const;

    std::string BossName = "VORDEL, THE DRUMEL";
    float BossBarWakeDistance = 3200.f;
    float PopupSeconds = 0.9f;
    int32 HudX = 4;
    int32 HudY = 3;
    int32 BarBottomMargin = 5;
    int32 BarTopGap = 6;
    int32 BarTopY = 5;
    float BarMoveRate = 3.f;
    float BarTopHoldSeconds = 2.5f;
    int32 PerfectStreak = 0;
    TWeakObjectPtr<AVordelPlayerCharacter> Player;
    TWeakObjectPtr<UVordelFlowSubsystem> Flow;

    // What the paints keep from one to the next.
    mutable double LastPaintSeconds = 0.0;
    mutable float LastSecureHP = -1.f;
    mutable double DamageFlashTime = -1000.0;
    mutable float BarAlpha = 0.f;
    mutable float BarTrail = 1.f;
    mutable float BarTopBlend = 0.f;
    mutable bool bBarAtTop = false;
    mutable double BarTopUntil = -1000.0;
    mutable int32 ShownStreak = 0;
    mutable double StreakGainTime = -1000.0;
    std::string Banner;
    double BannerTime = -1000.0;
    mutable FVordelHUDBox BossBarBox;
    mutable float WebBarBottom = 0.f;
    mutable bool bBossBarShown = false;
    mutable float PaintScale = 1.f;

protected:
    int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
                  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
                  bool bParentEnabled) const override;

private:
    bool IsReduced() const;
    void PaintVignette(FVordelKitPainter& Painter, double Now) const;
    void PaintBanner(FVordelKitPainter& Painter, double Now) const;
    float UpdateDamageFlash(double Now) const;
    void PaintHealth(FVordelKitPainter& Painter, double Now) const;
    void PaintPlainHealth(FVordelUIPaintContext& Context, double Now) const;
    void PaintPopups(FVordelUIPaintContext& Context, double WorldTime) const;
    FVector2D ComputeShake(double Now, double WorldTime) const;
    void UpdateBarPlace(double Now, float Dt) const;
    void PaintBossBar(FVordelKitPainter& Painter, double Now, float Dt) const;
    void PaintParryPrompt(FVordelKitPainter& Painter, const AVordelBoss& Boss, double Now) const;
    void PaintPlainBossBar(FVordelUIPaintContext& Context, double Now, float Dt) const;
    void PaintCrosshair(FVordelUIPaintContext& Context) const;
};
