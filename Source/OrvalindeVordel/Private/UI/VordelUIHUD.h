// The painted HUD over the game: the player's health with its recoverable part, the parry streak and
// the moon gauge, the combat popups, the boss bar with its stage marks and parry prompt, the dream
// vignette, a short banner, the screen shake on hits, the first-person crosshair and, under "Show
// hitboxes", the collision shapes outlined in the world. It owns no game state: every paint reads the
// player, his components, the boss and the flow's settings.
#pragma once

#include "Kit/VordelUIKit.h"
#include "Object/Object.h"
#include "Slate/Slate.h"

#include <string>
#include <vector>

class AVordelBoss;
class AVordelPlayerCharacter;
class SVordelUIDialogue;
class UVordelFlowSubsystem;
struct FAttackHit;
struct FVordelKitPainter;
struct FVordelUIPaintContext;
struct FVordelWorldOutlineContext;

// A box in local units that may not have been painted yet.
struct FVordelHUDBox
{
    float MinX = 0.f;
    float MinY = 0.f;
    float MaxX = 0.f;
    float MaxY = 0.f;
    bool bValid = false;
};

// The frames of one looping sprite of the web-style boss bar, read from its "_frames.csv" file.
struct FVordelWebFrames
{
    std::vector<FVordelKitRegion> Frames;
    // Cumulative end time of each frame, seconds.
    std::vector<double> EndTimes;
    double TotalSeconds = 0.0;

    // Frame lines are "number, x, y, width, height, milliseconds"; any other line is skipped.
    static FVordelWebFrames Parse(const std::vector<std::string>& Lines);
    // The table of a sprite of the kit's "hud/web_boss_bar", read once per run.
    static const FVordelWebFrames& Load(const std::string& SpriteName);
    // The frame shown at Clock seconds, looping; false when the table shows nothing.
    static bool Sample(const FVordelWebFrames& Table, double Clock, FVordelKitRegion& OutFrame);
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
    // The boss bar of the game's earlier web version on its 480 x 270 painter; Hud is the HUD's own
    // 384 x 216 painter, under whose health display the bar sits at the top. Answers the bar's box.
    FVordelHUDBox PaintWebBossBar(FVordelKitPainter& Web, const FVordelKitPainter& Hud,
                                  const AVordelBoss& Boss, float Health, bool bAtTop, float Opacity,
                                  double Now, float Dt, bool bOurLettering) const;

    std::string BossName = "VORDEL, THE DRUMEL";
    float BossBarWakeDistance = 3200.f;
    float PopupSeconds = 0.9f;
    // The spoken line's box: a popup moves down below its plate rather than cover it.
    TWeakPtr<SVordelUIDialogue> DialogueBox;
    // Room left between a popup and the plate or the fighters above it, in 1920 x 1080 layout units: the
    // plate, painted after the HUD, may slide down under the rising boss bar by up to 24 in the frame.
    float PopupGap = 30.f;
    int32 HudX = 4;
    int32 HudY = 3;
    int32 BarBottomMargin = 5;
    int32 BarTopGap = 6;
    int32 BarTopY = 5;
    float BarMoveRate = 3.f;
    float BarTopHoldSeconds = 2.5f;
    int32 PerfectStreak = 0;
    // Written by the UI director while the pause screen stands. Its pages put their key hints along the
    // foot of the screen, where the boss bar sits, and their headings along the top, so the bar fades
    // out under it rather than move.
    bool bPauseShown = false;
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
    // The combat popup's word with its band, bars and streaks as last painted, local units; not valid
    // while no word shows (a hit has only its edge flash).
    mutable FVordelHUDBox PopupBox;
    // The web-style bar: its delayed drain and the clock of its sprites.
    mutable float WebDrain = 1.f;
    mutable float WebLastHealth = 1.f;
    mutable double WebDrainHoldUntil = 0.0;
    mutable double WebClockStart = -1.0;
    mutable float WebBarBottom = 0.f;
    mutable bool bBossBarShown = false;
    mutable float PaintScale = 1.f;
    // The hitbox overlay's counts: outlines and attack zones of the last paint, and paints so far that
    // outlined the sword.
    mutable int32 OutlineCount = 0;
    mutable int32 ZoneCount = 0;
    mutable int32 SwordCount = 0;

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
    // The fighters' bodies on the screen, local units: the player and every living boss whose bounds
    // project whole.
    std::vector<FVordelHUDBox> GetFighterBoxes() const;
    // The popup's centre height in the layout: its own place unless that covers the plate, the boss bar
    // or, in the side view, a fighter; then under the plate; then under the fighters' feet.
    double ChoosePopupY(FVector2D Size, double ToLayout, FVector2D Half) const;
    FVector2D ComputeShake(double Now, double WorldTime) const;
    void UpdateBarPlace(const FVordelKitPainter& Painter, const AVordelBoss& Boss, double Now,
                        float Dt) const;
    void PaintBossBar(FVordelKitPainter& Painter, double Now, float Dt) const;
    void PaintParryPrompt(FVordelKitPainter& Painter, const AVordelBoss& Boss, double Now) const;
    void PaintPlainBossBar(FVordelUIPaintContext& Context, double Now, float Dt) const;
    void PaintCrosshair(FVordelUIPaintContext& Context) const;
    void PaintHitboxes(FVordelUIPaintContext& Context) const;
    void PaintSwordBox(FVordelWorldOutlineContext& Outline, bool bSideView) const;
    void PaintBossShapes(FVordelWorldOutlineContext& Outline, const AVordelBoss& Boss, bool bSideView) const;
    void PaintZone(FVordelWorldOutlineContext& Outline, const AVordelBoss& Boss, const FAttackHit& Hit,
                   const FVector& Place, float Clock, bool bFollowsTop, bool bSideView) const;
};
